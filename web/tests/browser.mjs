// SPDX-License-Identifier: BSD-2-Clause
// The browser side of the tests: Chromium or Firefox as installed on the
// machine (WEB_BROWSER=chromium, the default, or firefox), driven by
// puppeteer-core, Chromium over its DevTools protocol and Firefox over
// WebDriver BiDi; the site served by python3's http.server and the
// single-file build opened from disk, and a game page to play.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { accessSync, constants, readFileSync } from "node:fs";
import { delimiter, dirname, join } from "node:path";
import { after, before } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";
import { shown, transcriptsOf } from "./transcript.mjs";

export const ROOT = dirname(dirname(dirname(fileURLToPath(import.meta.url))));
const BUILD = join(ROOT, "build-web");
export const SITE = join(BUILD, "site");
export const SINGLE_FILE = join(BUILD, "consolegames.html");
export const ENGINE = process.env.WEB_BROWSER ?? "chromium";
if (!["chromium", "firefox"].includes(ENGINE)) throw new Error(`WEB_BROWSER is chromium or firefox, not ${ENGINE}`);

// The games of the site, as the game page lists them.
export function games() {
  const page = readFileSync(join(SITE, "play.html"), "utf8");
  return JSON.parse(/<script id="games" type="application\/json">(.*?)<\/script>/s.exec(page)[1]);
}

// The browser's own services reach out to the network at start; the
// machine may have none.
const QUIET = ["--disable-gpu", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--no-first-run"];
export const QUIET_PREFS = {
  "app.normandy.enabled": false,
  "app.update.disabledForTesting": true,
  "browser.safebrowsing.malware.enabled": false,
  "browser.safebrowsing.phishing.enabled": false,
  "datareporting.policy.dataSubmissionEnabled": false,
  "extensions.update.enabled": false,
  "network.captive-portal-service.enabled": false,
  "network.connectivity-service.enabled": false,
};

function onPath(name) {
  for (const dir of (process.env.PATH ?? "").split(delimiter)) {
    const candidate = join(dir, name);
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  return null;
}

export function chromiumPath() {
  const path = process.env.CHROMIUM ?? onPath("chromium");
  if (!path) throw new Error("chromium not found on PATH (or set CHROMIUM)");
  return path;
}

export function firefoxPath() {
  const path = process.env.FIREFOX ?? onPath("firefox-esr") ?? onPath("firefox");
  if (!path) throw new Error("firefox-esr not found on PATH (or set FIREFOX)");
  return path;
}

// What the pages of a browser are to find in their media queries:
// `colorScheme` ("light", "dark"), `forcedColors`, `reducedMotion`.
// Firefox takes them as preferences at its start, Chromium as an
// emulation of each page (openPage). `touch`, a touch screen without
// hover, is Firefox's alone: Chromium emulates it with a page's viewport.
const mediaOf = new WeakMap();

function firefoxMedia({ colorScheme, forcedColors, reducedMotion, touch }) {
  return {
    ...(touch && { "ui.primaryPointerCapabilities": 1, "ui.allPointerCapabilities": 1 }),
    ...(colorScheme && { "layout.css.prefers-color-scheme.content-override": colorScheme === "dark" ? 0 : 1 }),
    ...(forcedColors && { "browser.display.document_color_use": 2 }),
    ...(reducedMotion && { "ui.prefersReducedMotion": 1 }),
  };
}

// A window of a laptop's size.
const VIEWPORT = { width: 1280, height: 720 };

export async function launch(media = {}) {
  const browser = ENGINE === "firefox"
    ? await puppeteer.launch({ browser: "firefox", executablePath: firefoxPath(), headless: true,
      defaultViewport: VIEWPORT, extraPrefsFirefox: { ...QUIET_PREFS, ...firefoxMedia(media) } })
    : await puppeteer.launch({ browser: "chrome", executablePath: chromiumPath(), headless: true,
      defaultViewport: VIEWPORT, args: [...QUIET, ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])] });
  mediaOf.set(browser, media);
  return browser;
}

// Firefox, busy, may give up a tab it is making while its first document
// is replaced ("DiscardedBrowsingContextError"): that tab is made again.
async function newTab(context) {
  for (let tries = 1; ; tries++) {
    try {
      return await context.newPage();
    } catch (error) {
      if (tries === 3 || !/DiscardedBrowsingContextError/.test(error.message)) throw error;
    }
  }
}

// A new page of `context` (a browser context, or the browser itself), its
// media as the browser was launched for.
export async function openPage(context) {
  const page = await newTab(context);
  const { colorScheme, forcedColors, reducedMotion } = mediaOf.get(context.browser?.() ?? context) ?? {};
  const features = [
    ...(colorScheme ? [{ name: "prefers-color-scheme", value: colorScheme }] : []),
    ...(forcedColors ? [{ name: "forced-colors", value: "active" }] : []),
    ...(reducedMotion ? [{ name: "prefers-reduced-motion", value: "reduce" }] : []),
  ];
  if (ENGINE === "chromium" && features.length > 0) {
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setEmulatedMedia", { features });
  }
  return page;
}

// The element of `role` named `name` (any name if none), as assistive
// technology finds it in the page's accessibility tree.
export function byRole(role, name) {
  return `::-p-aria([role="${role}"]${name === undefined ? "" : `[name="${name}"]`})`;
}

// Presses a key, or a chord such as "Control+Shift+C".
export async function press(page, chord) {
  const keys = chord.split("+");
  for (const key of keys.slice(0, -1)) await page.keyboard.down(key);
  await page.keyboard.press(keys.at(-1));
  for (const key of keys.slice(0, -1).reverse()) await page.keyboard.up(key);
}

// The content types of the site's files, for a server of a test's own.
export const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json" };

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
// its first test to its last; `media` as launch() takes it.
export function withBrowser(media = {}) {
  const shared = {};
  before(async () => {
    [shared.browser, shared.server] = await Promise.all([launch(media), serve()]);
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

// Waits until `condition`, run in the page with `args`, gives a true
// value, and gives that value: the page is asked again every few
// milliseconds, for a minute at most.
export async function waitFor(page, condition, ...args) {
  const handle = await page.waitForFunction(condition, { polling: 20, timeout: 60_000 }, ...args);
  return handle.jsonValue();
}

// A game page in a browser context of its own. The program's clock gives
// `clock` in turn ([hours, minutes, seconds, hundredths]; the last is kept);
// `setup`, a function or a list of them, runs in the page before the
// page's own scripts;
// `device` holds the page's viewport (width, height, isMobile, hasTouch,
// deviceScaleFactor).
export class GamePage {
  static async open(browser, url, { clock = [[0, 0, 0, 0]], setup = null, device = null } = {}) {
    const context = await browser.createBrowserContext();
    const page = await openPage(context);
    if (device) await page.setViewport(device);
    await page.evaluateOnNewDocument((readings) => {
      let taken = 0;
      window.consolegames = {
        clock() {
          const [hours, minutes, seconds, hundredths] = readings[Math.min(taken++, readings.length - 1)];
          return new Date(2000, 0, 1, hours, minutes, seconds, hundredths * 10);
        },
      };
    }, clock);
    for (const script of [setup ?? []].flat()) await page.evaluateOnNewDocument(script);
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
    this.state = await waitFor(this.page,
      ({ run, reads }) => {
        const { run: now, state, reads: read } = window.consolegames;
        return now === run && (state === "ended" || (state === "reading" && read > reads)) && state;
      },
      { run: this.run, reads: this.reads },
    );
    this.reads = await this.page.evaluate(() => window.consolegames.reads);
    return this.state;
  }

  // Starts the next run with the page's "Play again"; next() then waits
  // for that run.
  async playAgain() {
    this.run = (await this.page.evaluate(() => window.consolegames.run)) + 1;
    this.reads = 0;
    this.state = undefined;
    await this.page.locator(byRole("button", "Play again")).click();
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
    return press(this.page, key);
  }

  exitStatus() {
    return this.page.evaluate(() => window.consolegames.exitStatus);
  }

  // The lines the page's live region holds, as a screen reader finds it.
  async spoken() {
    const region = await this.page.$(byRole("log"));
    const live = await region.evaluate((element) => element.getAttribute("aria-live"));
    assert.equal(live ?? "polite", "polite");
    return (await region.$$eval("p", (lines) => lines.map((line) => line.textContent))).join("\n");
  }

  // The terminal's text once all written to it is shown: its rows, a row
  // the terminal wrapped joined to the one before, the empty rows below the
  // last written one left out. Of a row that the next continues, the empty
  // cells before the blanks at its end are no text: the page leaves them
  // to start a word on the next row.
  text() {
    return this.page.evaluate(async () => {
      const { terminal } = window.consolegames;
      await new Promise((resolve) => terminal.write("", resolve));
      const buffer = terminal.buffer.active;
      const textOf = (line, continued) => {
        if (!continued) return line.translateToString(true);
        let blanks = line.length;
        while (blanks > 0 && line.getCell(blanks - 1).getChars() === " ") blanks--;
        let gap = blanks;
        while (gap > 0 && line.getCell(gap - 1).getChars() === "") gap--;
        return line.translateToString(false, 0, gap) + line.translateToString(false, blanks);
      };
      const rows = [];
      for (let y = 0; y < buffer.length; y++) {
        const line = buffer.getLine(y);
        const text = textOf(line, buffer.getLine(y + 1)?.isWrapped);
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
  return waitFor(page, (name) => {
    const { game, state } = window.consolegames ?? {};
    return game === name && state === "reading";
  }, name);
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
