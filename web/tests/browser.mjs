// SPDX-License-Identifier: BSD-2-Clause
// The browser side of the tests: Chromium as installed on the machine,
// driven by playwright-core, the site served by python3's http.server and
// the single-file build opened from disk, and a game page to play.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { accessSync, constants, readFileSync } from "node:fs";
import { delimiter, dirname, join } from "node:path";
import { after, before } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { shown, transcriptsOf } from "./transcript.mjs";

export const ROOT = dirname(dirname(dirname(fileURLToPath(import.meta.url))));
const BUILD = join(ROOT, "build-web");
export const SITE = join(BUILD, "site");
export const SINGLE_FILE = join(BUILD, "consolegames.html");

// The games of the site, as the game page lists them.
export function games() {
  const page = readFileSync(join(SITE, "play.html"), "utf8");
  return JSON.parse(/<script id="games" type="application\/json">(.*?)<\/script>/s.exec(page)[1]);
}

// The browser's own services reach out to the network at start; the
// machine may have none.
const QUIET = ["--disable-gpu", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--no-first-run"];

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(delimiter)) {
    const candidate = join(dir, "chromium");
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error("chromium not found on PATH (or set CHROMIUM)");
}

export function launch() {
  return chromium.launch({ executablePath: chromiumPath(), args: QUIET });
}

// python3 -m http.server on a free port of the loopback, serving the site.
export function serve(dir = SITE) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", ["-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", dir, "0"],
      { stdio: ["ignore", "pipe", "ignore"] });
    server.on("error", reject);
    let said = "";
    server.stdout.on("data", (chunk) => {
      said += chunk;
      const port = /port (\d+)/.exec(said);
      if (port) resolve({ origin: `http://127.0.0.1:${port[1]}`, close: () => server.kill() });
    });
    server.on("exit", (code) => reject(new Error(`http.server ended with ${code}`)));
  });
}

// The browser and the served site for the tests of one file, there from
// its first test to its last.
export function withBrowser() {
  const shared = {};
  before(async () => {
    [shared.browser, shared.server] = await Promise.all([launch(), serve()]);
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
  });
  return shared;
}

// The two ways of opening the site: served, and the single file from disk;
// the start page and the page of a game in each.
export function sites(origin) {
  const file = pathToFileURL(SINGLE_FILE).href;
  return {
    served: { start: `${origin}/index.html`, game: (program) => `${origin}/play.html#${program}` },
    file: { start: file, game: (program) => `${file}#${program}` },
  };
}

// A game page in a browser context of its own. The program's clock gives
// `clock` in turn ([hours, minutes, seconds, hundredths]; the last is kept);
// `setup`, a function or a list of them, runs in the page before the
// page's own scripts;
// `device` holds the context's options (viewport, touch).
export class GamePage {
  static async open(browser, url, { clock = [[0, 0, 0, 0]], setup = null, device = {} } = {}) {
    const context = await browser.newContext(device);
    await context.addInitScript((readings) => {
      let taken = 0;
      window.consolegames = {
        clock() {
          const [hours, minutes, seconds, hundredths] = readings[Math.min(taken++, readings.length - 1)];
          return new Date(2000, 0, 1, hours, minutes, seconds, hundredths * 10);
        },
      };
    }, clock);
    for (const script of [setup ?? []].flat()) await context.addInitScript(script);
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error));
    await page.goto(url);
    return new GamePage(context, page, errors);
  }

  constructor(context, page, errors) {
    this.context = context;
    this.page = page;
    this.errors = errors;
    this.run = 1;  // the run the page's load starts
    this.reads = 0;
    this.state = undefined;  // as next() found it last
  }

  close() {
    return this.context.close();
  }

  // Waits until the program of this run waits for a line it has not yet
  // been given, or has ended: "reading" or "ended".
  async next() {
    const handle = await this.page.waitForFunction(
      ({ run, reads }) => {
        const { run: now, state, reads: read } = window.consolegames;
        return now === run && (state === "ended" || (state === "reading" && read > reads)) && state;
      },
      { run: this.run, reads: this.reads },
    );
    this.state = await handle.jsonValue();
    this.reads = await this.page.evaluate(() => window.consolegames.reads);
    return this.state;
  }

  // Starts the next run with the page's "Play again"; next() then waits
  // for that run.
  async playAgain() {
    this.run = (await this.page.evaluate(() => window.consolegames.run)) + 1;
    this.reads = 0;
    this.state = undefined;
    await this.page.getByRole("button", { name: "Play again" }).click();
  }

  // Plays a transcript from the run's first read on (which next() may
  // have waited for already): each typed line is typed when the program
  // waits for it, and Ctrl-D ends the input once they are used up. Gives
  // the number of typed lines the program read; `inputEnd` is then the
  // screen's text where the program waited for the line that ended the
  // input, if it did.
  async play(transcript) {
    const { typed } = transcript;
    let read = 0;
    this.inputEnd = undefined;
    const first = this.state ?? (await this.next());
    for (let state = first; state === "reading"; state = await this.next()) {
      if (read > typed.length) throw new Error("the program reads on after the end of its input");
      const line = typed[read++];
      if (line) await this.page.keyboard.type(line.text);
      else this.inputEnd = await this.text();
      await this.press(line?.enter ? "Enter" : "Control+D");
    }
    return Math.min(read, typed.length);
  }

  async typeLine(text) {
    await this.page.keyboard.type(text);
    await this.page.keyboard.press("Enter");
  }

  press(key) {
    return this.page.keyboard.press(key);
  }

  exitStatus() {
    return this.page.evaluate(() => window.consolegames.exitStatus);
  }

  // The lines the page's live region holds, as a screen reader finds it.
  async spoken() {
    const region = this.page.getByRole("log", { name: "Game" });
    assert.equal(await region.getAttribute("aria-live") ?? "polite", "polite");
    return (await region.locator("p").allTextContents()).join("\n");
  }

  // The terminal's text once all written to it is shown: its rows, a row
  // the terminal wrapped joined to the one before, the empty rows below the
  // last written one left out.
  text() {
    return this.page.evaluate(async () => {
      const { terminal } = window.consolegames;
      await new Promise((resolve) => terminal.write("", resolve));
      const buffer = terminal.buffer.active;
      const rows = [];
      for (let y = 0; y < buffer.length; y++) {
        const line = buffer.getLine(y);
        const text = line.translateToString(true);
        if (line.isWrapped) rows[rows.length - 1] += text;
        else rows.push(text);
      }
      while (rows.length > 0 && rows.at(-1) === "") rows.pop();
      return rows.join("\n");
    });
  }
}

// Waits until the game `name` waits for its first line: in a page that
// showed another game before, only the new run can give that.
export function firstPrompt(page, name) {
  return page.waitForFunction(
    (name) => {
      const { game, state } = window.consolegames ?? {};
      return game === name && state === "reading";
    },
    name,
  );
}

// What the program wrote in a transcript, in the parts the typed lines
// part: before the first typed line, then after each of the first `read`.
export function writtenParts(transcript, read = transcript.typed.length) {
  const parts = [];
  let from = 0;
  for (let line = 0; line <= read; line++) {
    const screen = shown(transcript, line);
    parts.push(screen.slice(from));
    const typed = transcript.typed[line];
    if (typed) from = screen.length + typed.text.length + (typed.enter ? 1 : 0);
  }
  return parts;
}

// A transcript of `program` by its name, and what its program wrote:
// `opening` before the first typed line, `replyTo(text)` after the typed
// line `text` up to the next read.
export function sample(program, name) {
  const transcript = transcriptsOf(ROOT, [program]).find((t) => t.name === name);
  const parts = writtenParts(transcript);
  const replyTo = (text) => parts[transcript.typed.findIndex((t) => t.text === text) + 1];
  return { transcript, opening: parts[0], replyTo };
}

// Before the page's scripts, a setup for GamePage.open: the modules of the
// game named in the address are watched. Each is noted in
// window.collected with its run's number once the garbage collector has
// taken it; while window.held is a promise, none is made before it settles.
export function watchModules() {
  window.collected = [];
  const registry = new FinalizationRegistry((run) => window.collected.push(run));
  let factory;
  Object.defineProperty(window, `${decodeURIComponent(location.hash.slice(1))}Game`, {
    configurable: true,
    set: (value) => (factory = value),
    get: () =>
      factory &&
      (async (options) => {
        const run = window.consolegames.run;
        await window.held;
        const module = await factory(options);
        registry.register(module, run);
        return module;
      }),
  });
}

// The status line the page adds below the program's output.
export const statusLine = (code) => `\n[exit status ${code}]`;
