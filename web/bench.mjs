// SPDX-License-Identifier: BSD-2-Clause
// Figures of the web build, after web/build:  node web/bench.mjs [LOADS]
//
// - first prompt: from the start of the navigation to the first prompt
//   painted, the median of LOADS (7) loads of each game's page, served here;
// - Enter to the next prompt painted, median and maximum over a whole
//   transcript, the longest of each game;
// - CPU per transcript: the time the program itself runs in the page (from
//   each line handed over to its next read, after the first prompt), the
//   page's main thread in all
//   (the browser's task time: the terminal's parsing and painting, input
//   events), and the native build's process (user and system time; from
//   build/, when it is there);
// - the size of each game's module and script, raw and gzipped, and of the
//   whole site and the single file.
import { spawnSync } from "node:child_process";
import { existsSync, readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { GamePage, ROOT, SINGLE_FILE, SITE, firstPrompt, games, launch, serve, sites, waitFor } from "./tests/browser.mjs";
import { transcriptsOf } from "./tests/transcript.mjs";

const LOADS = Number(process.argv[2] ?? 7);
const NATIVE_RUNS = 200;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => `${value.toFixed(1)} ms`;
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

// Before the page's scripts: the page's state watched, so that each prompt
// is timed when the frame after it is painted, from the navigation's start
// or from the Enter key that sent the line before it.
function watchPrompts() {
  const timings = { firstPrompt: null, afterEnter: [] };
  let enter = null;
  let state;
  window.addEventListener("keydown", (event) => {
    if (event.key === "Enter") enter = performance.now();
  }, true);
  window.consolegames ??= {};
  Object.defineProperty(window.consolegames, "state", {
    get: () => state,
    set(value) {
      state = value;
      if (value !== "reading") return;
      const sent = enter;
      enter = null;
      requestAnimationFrame(() => {
        const now = performance.now();
        timings.firstPrompt ??= now;
        if (sent !== null) timings.afterEnter.push(now - sent);
      });
    },
  });
  window.promptTimings = timings;
}

// Time the program runs between the line handed to it and its next read.
function timeProgram() {
  const proto = CanonicalTerminal.prototype;
  const { read, serve } = proto;
  window.programTime = 0;
  let resumed = null;
  proto.serve = function (...args) {
    const served = serve.apply(this, args);
    if (served) resumed = performance.now();
    return served;
  };
  proto.read = function (...args) {
    if (resumed !== null) window.programTime += performance.now() - resumed;
    resumed = null;
    return read.apply(this, args);
  };
}

async function firstPrompts(browser, origin) {
  const rows = [];
  for (const { name } of games()) {
    const loads = [];
    for (let i = 0; i < LOADS; i++) {
      const game = await GamePage.open(browser, sites(origin).served.game(name), { setup: watchPrompts });
      await waitFor(game.page, () => window.promptTimings.firstPrompt !== null);
      loads.push(await game.page.evaluate(() => window.promptTimings.firstPrompt));
      await game.close();
    }
    rows.push([name, ms(median(loads)), ms(Math.min(...loads)), ms(Math.max(...loads))]);
  }
  return rows;
}

// The longest transcript of each game, replayed with its answers typed
// as fast as the program asks.
async function transcriptRuns(browser, origin) {
  const programs = games().map((g) => g.name);
  const all = transcriptsOf(ROOT, programs);
  const rows = [];
  for (const program of programs) {
    const transcript = all.filter((t) => t.program === program).sort((a, b) => b.typed.length - a.typed.length)[0];
    const game = await GamePage.open(browser, sites(origin).served.game(program), { clock: transcript.clock, setup: watchPrompts });
    const { page } = game;
    const cdp = await page.createCDPSession();
    await cdp.send("Performance.enable");
    const taskTime = async () =>
      (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value * 1000;
    await firstPrompt(page, program);
    await page.evaluate(timeProgram);
    const before = await taskTime();
    await game.play(transcript);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
    const pageTime = (await taskTime()) - before;
    const { afterEnter } = await page.evaluate(() => window.promptTimings);
    const programTime = await page.evaluate(() => window.programTime);
    rows.push({ program, transcript, afterEnter, programTime, pageTime, native: nativeTime(transcript) });
    await game.close();
  }
  return rows;
}

// The native program's user and system time for the transcript's input,
// per run, or null without a native build.
function nativeTime(transcript) {
  const binary = join(ROOT, "build", transcript.program, transcript.program);
  if (!existsSync(binary)) return null;
  const input = transcript.typed.map((t) => t.text + (t.enter ? "\n" : "")).join("");
  const script = `TIMEFORMAT=%3U+%3S; time (for i in $(seq ${NATIVE_RUNS}); do "$0" >/dev/null <<<"$1" || true; done)`;
  const { stderr } = spawnSync("bash", ["-c", script, binary, input], { encoding: "utf8" });
  const [user, system] = stderr.trim().split("+").map(Number);
  return ((user + system) * 1000) / NATIVE_RUNS;
}

function sizes() {
  const rows = [];
  for (const { name } of games()) {
    const sized = (file) => {
      const bytes = readFileSync(join(SITE, "games", file));
      return [bytes.length, gzipSync(bytes, { level: 9 }).length];
    };
    const [wasm, wasmGz] = sized(`${name}.wasm`);
    const [js, jsGz] = sized(`${name}.js`);
    rows.push([name, kib(wasm), kib(wasmGz), kib(js), kib(jsGz)]);
  }
  const files = (dir) =>
    readdirSync(dir, { withFileTypes: true }).flatMap((e) => (e.isDirectory() ? files(join(dir, e.name)) : [join(dir, e.name)]));
  const total = (list) => list.reduce((sum, f) => sum + statSync(f).size, 0);
  const totalGz = (list) => list.reduce((sum, f) => sum + gzipSync(readFileSync(f), { level: 9 }).length, 0);
  const site = files(SITE);
  return {
    rows,
    site: [kib(total(site)), kib(totalGz(site))],
    single: [kib(total([SINGLE_FILE])), kib(totalGz([SINGLE_FILE]))],
    terminal: [kib(total([join(SITE, "xterm.js")])), kib(totalGz([join(SITE, "xterm.js")]))],
  };
}

function table(header, rows) {
  const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
  const line = (cells) => cells.map((c, i) => String(c).padStart(widths[i])).join("  ");
  return [line(header), ...rows.map(line)].join("\n");
}

const [browser, server] = await Promise.all([launch(), serve()]);
try {
  console.log(`First prompt painted, from the start of the navigation (${LOADS} loads, served locally)`);
  console.log(table(["game", "median", "min", "max"], await firstPrompts(browser, server.origin)));
  console.log();
  const runs = await transcriptRuns(browser, server.origin);
  console.log("Enter to the next prompt painted, and CPU time, over a whole transcript");
  console.log(
    table(
      ["transcript", "lines", "median", "max", "program", "page", "native"],
      runs.map((r) => [
        `${r.program}/${r.transcript.name}`,
        r.afterEnter.length,
        ms(median(r.afterEnter)),
        ms(Math.max(...r.afterEnter)),
        ms(r.programTime),
        ms(r.pageTime),
        r.native === null ? "-" : ms(r.native),
      ]),
    ),
  );
  console.log();
  const { rows, site, single, terminal } = sizes();
  console.log("Sizes, raw and gzipped");
  console.log(table(["game", "wasm", "gzip", "js", "gzip"], rows));
  console.log(`terminal emulator (xterm.js): ${terminal.join(", gzipped ")}`);
  console.log(`whole site: ${site.join(", gzipped ")}; single file: ${single.join(", gzipped ")}`);
} finally {
  await browser.close();
  server.close();
}
