// SPDX-License-Identifier: BSD-2-Clause
// The page as a player meets it, served and from the single file: the
// terminal's line editing, the end of input and the interrupt from the
// keyboard, the stop, playing again, leaving a game, the start page and
// what the page loads. The game's texts come from lobshot's transcripts.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { join } from "node:path";
import { describe, it } from "node:test";
import { GamePage, ROOT, byRole, firstPrompt, games, openPage, sample, sites, statusLine, waitFor, watchModules,
  withBrowser } from "./browser.mjs";
import { assertShown, shown } from "./transcript.mjs";

// One target: its angles overshoot, fall short and hit.
const { transcript: SAMPLE, opening: OPENING, replyTo } = sample("lobshot", "sample_target");
const transcript = (name) => sample("lobshot", name).transcript;

const shared = withBrowser();

async function lobshot(site, clock = SAMPLE.clock) {
  const game = await GamePage.open(shared.browser, sites(shared.server.origin)[site].game("lobshot"), { clock });
  assert.equal(await game.next(), "reading");
  return game;
}

async function playing(site, body, clock) {
  const game = await lobshot(site, clock);
  try {
    await body(game);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
}

// The native program's output for the typed lines of a transcript, from
// a pipe; ./play builds it first if need be.
function native(program, transcript) {
  return new Promise((resolve, reject) => {
    const child = spawn(join(ROOT, "play"), [program], { stdio: ["pipe", "pipe", "pipe"] });
    let output = "";
    let errors = "";
    child.stdout.on("data", (chunk) => (output += chunk));
    child.stderr.on("data", (chunk) => (errors += chunk));
    child.on("error", reject);
    child.on("close", (code) => {
      if (code === transcript.exit) resolve(output);
      else reject(new Error(`./play ${program} ended with ${code}, not ${transcript.exit}:\n${errors}`));
    });
    child.stdin.end(transcript.typed.map((t) => t.text + (t.enter ? "\n" : "")).join(""));
  });
}

// Keys pressed at the first angle question, what the terminal shows then,
// and the sample's typed line that the program takes the result for.
const EDITING = [
  { keys: ["1", "x", "Backspace", "0"], echo: "10", as: "10" },
  { keys: [..."123", ...Array(4).fill("Backspace"), "4"], echo: "4", as: "4" },
  { keys: ["9", "9", "Control+U", "4"], echo: "4", as: "4" },
  // past the end of the row and back: the answer fills the row's 68 columns
  { keys: [..."4".padEnd(68), "x", "Backspace", "Backspace"], echo: "4".padEnd(67), as: "4" },
];

for (const site of ["served", "file"]) {
  describe(`${site}:`, { concurrency: 4 }, () => {
    it("echoes what is typed, and Backspace and Ctrl-U rub it out", async () => {
      for (const { keys, echo, as } of EDITING) {
        await playing(site, async (game) => {
          for (const key of keys) await game.press(key);
          assert.equal(await game.text(), OPENING + echo, `keys ${keys.join(" ")}`);
          await game.press("Enter");
          assert.equal(await game.next(), "reading");
          assert.equal(await game.text(), `${OPENING}${echo}\n${replyTo(as)}`);
        });
      }
    });

    it("sends the line without a line end on Ctrl-D after text", async () => {
      await playing(site, async (game) => {
        await game.page.keyboard.type("10");
        await game.press("Control+D");
        // the number is read; the rest of its line is still to come
        assert.equal(await game.next(), "reading");
        await game.typeLine(" degrees");
        assert.equal(await game.next(), "reading");
        assert.equal(await game.text(), `${OPENING}10 degrees\n${replyTo("10")}`);
      });
    });

    it("interrupts with Ctrl-C: status 255, the output so far on the screen", async () => {
      await playing(site, async (game) => {
        await game.typeLine("10");
        assert.equal(await game.next(), "reading");
        await game.page.keyboard.type("4");
        await game.press("Control+C");
        assert.equal(await game.next(), "ended");
        assert.equal(await game.exitStatus(), 255);
        assert.equal(await game.text(), `${OPENING}10\n${replyTo("10")}4^C${statusLine(255)}`);
      });
    });

    it("stops at a malformed number with the stop message the native program gives", async () => {
      const malformed = transcript("malformed_angle");
      await playing(site, async (game) => {
        assert.equal(await game.play(malformed), malformed.typed.length);
        assert.equal(await game.exitStatus(), malformed.exit);
        const text = await game.text();
        assertShown(text, shown(malformed, malformed.typed.length) + statusLine(malformed.exit));
        const stop = (output) => /Runtime error \d+ at \S+/.exec(output)?.[0];
        assert.equal(stop(text), stop(await native("lobshot", malformed)), "the stop names the place the native build names");
      }, malformed.clock);
    });

    it("fits a small window: the lines wrap at its edge and the prompt stays in sight", async () => {
      await playing(site, async (game) => {
        await game.page.setViewport({ width: 375, height: 400 });
        await game.typeLine("10");
        assert.equal(await game.next(), "reading");
        assert.equal(await game.text(), `${OPENING}10\n${replyTo("10")}`);
        const { page, cursor, window } = await game.page.evaluate(() => {
          const { terminal } = window.consolegames;
          const cells = terminal.element.querySelector(".xterm-screen").getBoundingClientRect();
          return {
            page: document.documentElement.scrollWidth,
            cursor: cells.top + ((terminal.buffer.active.cursorY + 1) * cells.height) / terminal.rows,
            window: { width: document.documentElement.clientWidth, height: innerHeight },
          };
        });
        assert.ok(page <= window.width, `the page is ${page} pixels wide in a window of ${window.width}`);
        assert.ok(cursor <= window.height, `the prompt's row ends ${cursor} pixels down a window of ${window.height}`);
      });
    });

    it("keeps the final screen: keys typed after the end are not echoed and start no new run", async () => {
      const ending = transcript("end_of_input_at_an_angle");
      await playing(site, async (game) => {
        assert.equal(await game.play(ending), ending.typed.length);
        const final = shown(ending, ending.typed.length) + statusLine(ending.exit);
        assertShown(await game.text(), final);
        await game.page.keyboard.type("abc");
        await game.press("Enter");
        assertShown(await game.text(), final);
        assert.deepEqual(await game.page.evaluate(() => [window.consolegames.run, window.consolegames.state]), [1, "ended"]);
      }, ending.clock);
    });

    it("keeps the final screen when Enter, held down through the last answer, repeats", async () => {
      const malformed = transcript("malformed_angle");
      await playing(site, async (game) => {
        await game.page.keyboard.type(malformed.typed[0].text);
        await game.page.keyboard.down("Enter");
        assert.equal(await game.next(), "ended");
        await game.page.keyboard.down("Enter");  // the key's repeat
        await game.page.keyboard.up("Enter");
        assert.deepEqual(await game.page.evaluate(() => [window.consolegames.run, window.consolegames.state]), [1, "ended"]);
        assertShown(await game.text(), shown(malformed, 1) + statusLine(malformed.exit));
      }, malformed.clock);
    });

    it("plays again from the start in a fresh run", async () => {
      await playing(site, async (game) => {
        await game.typeLine("10");
        await game.next();
        await game.press("Control+D");
        assert.equal(await game.next(), "ended");
        await game.playAgain();
        assert.equal(await game.next(), "reading");
        assert.equal(await game.text(), OPENING);
        await game.typeLine("4");
        assert.equal(await game.next(), "reading");
        assert.equal(await game.text(), `${OPENING}4\n${replyTo("4")}`);
      });
    });

    it("gives up a game left in play: the next game runs alone and the old module can go", async () => {
      const url = sites(shared.server.origin)[site].game("lobshot");
      const game = await GamePage.open(shared.browser, url, { clock: SAMPLE.clock, setup: watchModules });
      game.page.on("dialog", (dialog) => dialog.accept());  // leaving the game in play
      try {
        assert.equal(await game.next(), "reading");
        await game.page.evaluate(() => (location.hash = "hitstand"));
        await firstPrompt(game.page, "hitstand");
        assert.equal(await game.page.evaluate(() => window.consolegames.run), 2);
        assert.ok(await collected(game, 1), "the module of the run left is still held after 50 collections");
        assert.deepEqual(game.errors, []);
      } finally {
        await game.close();
      }
    });

    it("shows a run that gives no exit status as an error", async () => {
      // a module of another build than its script, as it ends
      const noStatus = () => {
        let factory;
        Object.defineProperty(window, "lobshotGame", {
          set: (value) => (factory = value),
          get: () => factory && (async (options) => ({ ...(await factory(options)), ccall: async () => undefined })),
        });
      };
      const url = sites(shared.server.origin)[site].game("lobshot");
      const game = await GamePage.open(shared.browser, url, { setup: noStatus });
      try {
        await waitFor(game.page, () => window.consolegames.state === "failed");
        assert.match(await game.text(), /\[the game ended without an exit status \(undefined\)\]$/);
        assert.doesNotMatch(await game.text(), /exit status undefined/);
      } finally {
        await game.close();
      }
    });

    it("lists every game on the start page, each a line that leads to its game", async () => {
      const page = await openPage(shared.browser);
      const all = games();
      // a link's name is its text: the game's name and its summary
      const link = ({ name, summary }) => page.locator(byRole("link", `${name} ${summary}`));
      page.on("dialog", (dialog) => dialog.accept());  // leaving the game in play, in the served site
      try {
        await page.goto(sites(shared.server.origin)[site].start);
        const items = await Promise.all((await page.$$(byRole("listitem"))).map((item) => item.evaluate((e) => e.innerText)));
        for (const { name, summary } of all) {
          assert.deepEqual(items.filter((text) => text.includes(name)), [`${name} ${summary}`]);
        }
        await link(all[0]).click();
        await firstPrompt(page, all[0].name);
        assert.equal(await page.$(byRole("link", "Pick another game")), null, "no link to another game during play");
        await page.locator(byRole("link", "All games")).click();
        if (site === "file") {
          // the list is in the same page, once the player has said to leave the
          // game: the game left is no run of it now
          await waitFor(page, () => window.consolegames.state === "idle");
          assert.deepEqual(await page.evaluate(() => [window.consolegames.game, window.consolegames.state]), [null, "idle"]);
        }
        await link(all.at(-1)).click();
        await firstPrompt(page, all.at(-1).name);
        const headings = await page.$$eval("h1", (all) => all.filter((h) => h.checkVisibility()).map((h) => h.innerText));
        assert.match(headings.join("\n"), new RegExp(all.at(-1).name));
      } finally {
        await page.close();
      }
    });

    it("loads everything from the site itself, the modules as application/wasm", async () => {
      // a context of its own: where another test's page has installed the
      // worker, which fetches every file, the module can come from the
      // HTTP cache, revalidated by a 304 that names no type
      const context = await shared.browser.createBrowserContext();
      const page = await openPage(context);
      const requests = [];
      page.on("response", (response) => requests.push({ url: response.url(), type: response.headers()["content-type"] }));
      try {
        await page.goto(sites(shared.server.origin)[site].game("hitstand"));
        await firstPrompt(page, "hitstand");
        const own = site === "served" ? `${shared.server.origin}/` : "file://";
        for (const { url } of requests) assert.ok(url.startsWith(own) || url.startsWith("data:"), url);
        const modules = requests.filter(({ url }) => url.endsWith(".wasm"));
        assert.deepEqual(modules.map(({ type }) => type), site === "served" ? ["application/wasm"] : []);
      } finally {
        await context.close();
      }
    });
  });
}

// Whether the module of run `run` is collected within 50 rounds of
// garbage, each enough for the engine to collect: no engine lets a page
// ask for a collection itself.
async function collected(game, run) {
  for (let round = 0; round < 50; round++) {
    // the registry's callbacks run in a task of their own
    const taken = (run) => {
      let garbage = [];
      for (let i = 0; i < 32; i++) garbage.push(new ArrayBuffer(1 << 20), Array.from({ length: 1 << 14 }, () => ({})));
      garbage = null;
      return new Promise((resolve) => setTimeout(() => resolve(window.collected.includes(run))));
    };
    if (await game.page.evaluate(taken, run)) return true;
  }
  return false;
}
