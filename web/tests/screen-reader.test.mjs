// SPDX-License-Identifier: BSD-2-Clause
// The game page as a blind player meets it: Orca reads Chromium and
// Firefox on a desktop of their own, the keys come from the X server as a
// keyboard's do, and what Orca had spoken whole is what the player heard.
// Each turn's output is to be heard once, whole and in order, the first
// question soon after the page opens, and each answer is to reach the
// game, after "Play again" too.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { QUIET_PREFS, SITE, TYPES, chromiumPath, firefoxPath, sample, statusLine, writtenParts } from "./browser.mjs";
import { Desktop, Unavailable, missingTool } from "./desktop.mjs";

// A game's first words are heard within this many seconds of the name of
// its window. Orca's own words come between (the page loading, or its
// summary once loaded, the landmark, the input and its mode: 3 to 12
// seconds of speech); the keys read out there once took 17 more.
const FIRST_QUESTION = 15;

// The site, its game page given the clock of a transcript: the readings
// stand in the address (?clock=h,m,s,hundredths;...), as a driver's setup
// would put them in.
function serveSite() {
  const clock = `<script>(() => {
  const readings = new URLSearchParams(location.search).get("clock").split(";").map((r) => r.split(",").map(Number));
  let taken = 0;
  window.consolegames = { clock() {
    const [h, m, s, c] = readings[Math.min(taken++, readings.length - 1)];
    return new Date(2000, 0, 1, h, m, s, c * 10);
  } };
})();</script>`;
  const server = createServer((request, response) => {
    const path = new URL(request.url, "http://localhost").pathname;
    let body;
    try {
      body = readFileSync(join(SITE, path === "/" ? "index.html" : path));
    } catch {
      response.writeHead(404).end();
      return;
    }
    if (path === "/play.html") body = body.toString().replace("<script", `${clock}\n<script`);
    response.writeHead(200, { "content-type": TYPES[extname(path)] ?? "text/plain" });
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    origin: `http://127.0.0.1:${server.address().port}`,
    close: () => server.close(),
  })));
}

// The browsers, each started by the player with the game's address in a
// profile of its own, as quiet on the network as it can be.
const FIREFOX_PREFS = {
  ...QUIET_PREFS,
  "browser.shell.checkDefaultBrowser": false,
  "browser.startup.homepage_override.mstone": "ignore",
  "browser.aboutwelcome.enabled": false,
  "toolkit.telemetry.reportingpolicy.firstRun": false,
  "browser.sessionstore.resume_from_crash": false,
};

const BROWSERS = {
  chromium: (profile, url) => [chromiumPath(), [
    ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
    `--user-data-dir=${profile}`, "--force-renderer-accessibility", "--no-first-run", "--no-default-browser-check",
    "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--password-store=basic", "--window-position=0,0", "--window-size=1280,1024", url]],
  firefox: (profile, url) => {
    writeFileSync(join(profile, "user.js"),
      Object.entries(FIREFOX_PREFS).map(([key, value]) => `user_pref(${JSON.stringify(key)}, ${JSON.stringify(value)});\n`).join(""));
    return [firefoxPath(), ["--no-remote", "--profile", profile, "--width", "1280", "--height", "1024", url]];
  },
};

// Words as the player hears them: blanks do not count, nor a mark of
// punctuation standing alone, which speech at times adds (a "." after a
// question).
const words = (text) => text.split(/\s+/).filter((word) => /[\p{L}\p{N}]/u.test(word));

// Whether `part` stands in `whole` as a run of its words.
function within(part, whole) {
  for (let at = 0; at + part.length <= whole.length; at++) {
    if (part.every((word, i) => whole[at + i] === word)) return true;
  }
  return false;
}

class Player {
  constructor(desktop, browser) {
    this.desktop = desktop;
    this.speech = desktop.speech;
    this.browser = browser;
    this.quietCount = 0;
    this.faults = [];  // what went wrong, turn by turn: all of them are told
  }

  async open(origin, transcript) {
    this.profile = mkdtempSync(join(tmpdir(), `consolegames-${this.browser}-`));
    const clock = transcript.clock.map((reading) => reading.join(",")).join(";");
    const url = `${origin}/play.html?clock=${clock}#${transcript.program}`;
    const [command, args] = BROWSERS[this.browser](this.profile, url);
    this.from = this.speech.utterances.length;
    this.process = this.desktop.spawn(command, args);
  }

  close() {
    try {
      process.kill(-this.process.pid, "SIGKILL");
    } catch {}
    rmSync(this.profile, { recursive: true, force: true });
  }

  // Waits until speech is quiet: a word of ours, queued behind all Orca
  // has queued, has been spoken whole.
  async quiet() {
    const mark = `quiet ${++this.quietCount}`;
    const from = this.speech.utterances.length;
    const said = spawn("spd-say", ["-P", "message", mark], { env: this.desktop.env, stdio: "ignore" });
    await new Promise((resolve) => said.on("exit", resolve));
    await this.speech.heard((u) => u.text === mark, `the mark "${mark}"`, from);
  }

  // Types `answer` a key at a time, the next once Orca has echoed the one
  // before. Orca takes keys in a queue of its own: a mark queued after the
  // last key came before its echo on a loaded machine, so that the echo
  // went unheard or was heard with the game's reply.
  async typeEchoed(answer) {
    for (const key of answer) {
      const from = this.speech.utterances.length;
      await this.desktop.type(key);
      await this.speech.heard((u) => u.text === key, `the echo of "${key}"`, from);
    }
  }

  // The utterances since `from`, without our marks.
  heardSince(from) {
    return this.speech.utterances.slice(from).filter((u) => !/^quiet \d+$/.test(u.text));
  }

  // Types `answer` and presses `keys` (Return), then checks that what the
  // program wrote after it, `written`, was heard: each word once, in order,
  // in utterances spoken whole among whatever else was said. The answer's
  // echo, heard before the keys, does not count. Waits for the
  // utterance of the last line, then for quiet.
  // With `then`, those keys are pressed once the first of the output is
  // heard, as a player who ends the input at the question.
  async turn(what, written, answer = "", keys = ["Return"], { soon = Infinity, then = [] } = {}) {
    let from = this.from;  // the page's opening: all since the browser started
    if (keys.length > 0) {
      await this.typeEchoed(answer);
      await this.quiet();
      from = this.speech.utterances.length;
      await this.desktop.key(...keys);
    }
    const expected = words(written);
    if (then.length > 0) {
      await this.speech.heard((u) => within(words(u.text), expected), `${what}: its start`, from);
      await this.desktop.key(...then);
    }
    const last = words(written.trimEnd().split("\n").at(-1));
    await this.speech.heard((u) => words(u.text).slice(-last.length).join(" ") === last.join(" "),
      `${what}: "${last.join(" ")}"`, from);
    await this.quiet();
    const heard = this.heardSince(from);
    const game = heard.filter((u) => words(u.text).length > 0 && within(words(u.text), expected));
    const cut = game.filter((u) => u.end === null).map((u) => u.text);
    const show = (list) => list.map((u) => `  ${(u.begin - heard[0].begin).toFixed(1)} s ${u.end === null ? "(cut) " : ""}${u.text}`).join("\n");
    // the game's first words, after the window's name
    const delay = (game[0]?.begin ?? Infinity) - heard[0].end;
    if (delay > soon) this.faults.push(`${what}: the game heard ${delay.toFixed(1)} s after the window's name; heard:\n${show(heard)}`);
    if (cut.length > 0) this.faults.push(`${what}: speech cut off; heard:\n${show(heard)}`);
    if (game.flatMap((u) => words(u.text)).join(" ") !== expected.join(" ")) {
      this.faults.push(`${what}: not heard once, whole and in order; heard:\n${show(heard)}`);
    }
  }
}

// The desktop, or why there can be none here.
async function desktopOrReason() {
  const missing = await missingTool();
  if (missing) return { skip: missing };
  try {
    return { desktop: await Desktop.start() };
  } catch (error) {
    if (error instanceof Unavailable) return { skip: `no display or sound server: ${error.message}` };
    throw error;
  }
}

const { desktop, skip } = await desktopOrReason();

describe("a screen reader", { skip: skip ?? false, concurrency: 1 }, () => {
  let server;
  before(async () => {
    server = await serveSite();
  });
  after(async () => {
    server?.close();
    await desktop?.close();
  });

  for (const browser of Object.keys(BROWSERS)) {
    describe(browser, { concurrency: 1 }, () => {
      // Plays, then tells what was heard, each utterance at its second.
      async function playing(t, transcript, body) {
        const player = new Player(desktop, browser);
        try {
          await player.open(server.origin, transcript);
          await body(player);
        } catch (error) {
          player.faults.push(error.message);
        } finally {
          player.close();
        }
        const heard = player.heardSince(player.from);
        for (const u of heard) t.diagnostic(`${(u.begin - heard[0].begin).toFixed(1)} s ${u.end === null ? "(cut) " : ""}${u.text}`);
        assert.ok(player.faults.length === 0, player.faults.join("\n\n"));
      }

      it("reads radixquiz's menu in order, its first question soon, and the rest after Ctrl-D", async (t) => {
        const { transcript, opening, replyTo } = sample("radixquiz", "end_in_drill");
        await playing(t, transcript, async (player) => {
          await player.turn("the menu", opening, "", [], { soon: FIRST_QUESTION });
          await player.turn("the drill", replyTo("1"), "1");
          await player.turn("the end of the input", replyTo("13") + statusLine(transcript.exit), "13", ["Return"], { then: ["ctrl+d"] });
        });
      });

      it("takes triodice's answers, a refusal's, and those after Play again", async (t) => {
        const { transcript } = sample("triodice", "sample_round");
        const parts = writtenParts(transcript);
        const [instructions, bet, pick, again] = transcript.typed.map((t) => t.text);
        const refused = sample("triodice", "ranges_and_ruin");
        await playing(t, transcript, async (player) => {
          await player.turn("the opening", parts[0], "", [], { soon: FIRST_QUESTION });
          await player.turn("the first bet", parts[1], instructions);
          await player.turn("a bet refused", refused.replyTo("0"), "0");
          await player.turn("the pick", parts[2], bet);
          await player.turn("the dice", parts[3], pick);
          await player.turn("the end", parts[4] + statusLine(transcript.exit), again);
          await player.quiet();
          const from = player.speech.utterances.length;
          await player.desktop.key("Tab");
          await player.speech.heard((u) => /Play again/.test(u.text), '"Play again"', from);
          await player.turn("the opening again", parts[0]);
          await player.turn("the answer after Play again", parts[1], instructions);
          // digits, which in browse mode would go to headings
          await player.turn("the bet after Play again", parts[2], bet);
        });
      });

      it("keeps lobshot's question across Escape-Tab and back, and hears Ctrl-C's end", async (t) => {
        const { transcript, opening, replyTo } = sample("lobshot", "sample_target");
        await playing(t, transcript, async (player) => {
          await player.turn("the opening", opening, "", [], { soon: FIRST_QUESTION });
          await player.quiet();
          let from = player.speech.utterances.length;
          await player.desktop.key("Escape", "Tab");
          await player.speech.heard((u) => /Stop/.test(u.text), '"Stop"', from);
          await player.quiet();
          from = player.speech.utterances.length;
          await player.desktop.key("shift+Tab");
          const question = words(opening.split("\n").at(-1)).join(" ");
          await player.speech.heard((u) => words(u.text).join(" ").includes(question), `"${question}" on coming back`, from);
          await player.turn("the reply", replyTo("10"), "10");
          await player.turn("the interrupt", statusLine(255), "", ["ctrl+c"]);
        });
      });
    });
  }
});

if (skip) console.log(`# screen reader tests skipped: ${skip}`);
