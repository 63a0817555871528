// SPDX-License-Identifier: BSD-2-Clause
// The page as a player meets it, served and from the single file: the
// terminal's line editing, the end of input and the interrupt from the
// keyboard, the stop, playing again, the start page and what the page loads.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { describe, it } from "node:test";
import { GamePage, ROOT, games, sites, statusLine, withBrowser } from "./browser.mjs";

// lobshot at this reading puts its first enemy 215 feet away: 10 degrees
// overshoots by 210, 4 falls 42 short.
const CLOCK = [[12, 34, 56, 78]];
const OPENING = `Welcome to artillery

You are in the middle of a war (depressing, no?) and are being
charged by thousands of enemies.
Your job is to destroy their ouytposts. You have at your disposal
a cannon, which you can shoot at any angle.  As this is war,
supplies are short, so you only have 10 per target.

*******************************************
The enemy is 215 feet away!!!
What angle? `;

const shared = withBrowser();

async function lobshot(site) {
  const game = await GamePage.open(shared.browser, sites(shared.server.origin)[site].game("lobshot"), CLOCK);
  assert.equal(await game.next(), "reading");
  return game;
}

async function playing(site, body) {
  const game = await lobshot(site);
  try {
    await body(game);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
}

// Keys pressed at the first angle question, what the terminal shows then,
// and after Enter what the program made of the line.
const EDITING = [
  { keys: ["1", "x", "Backspace", "0"], echo: "10", answer: "You overshot by 210" },
  { keys: [..."123", ...Array(4).fill("Backspace"), "4"], echo: "4", answer: "You under shot by 42" },
  { keys: ["9", "9", "Control+U", "4"], echo: "4", answer: "You under shot by 42" },
  // past the end of the row and back: the answer fills the row's 68 columns
  { keys: [..."4".padEnd(68), "x", "Backspace", "Backspace"], echo: "4".padEnd(67), answer: "You under shot by 42" },
];

for (const site of ["served", "file"]) {
  describe(`${site}:`, { concurrency: 4 }, () => {
    it("echoes what is typed, and Backspace and Ctrl-U rub it out", async () => {
      for (const { keys, echo, answer } of EDITING) {
        await playing(site, async (game) => {
          for (const key of keys) await game.press(key);
          assert.equal(await game.text(), OPENING + echo, `keys ${keys.join(" ")}`);
          await game.press("Enter");
          assert.equal(await game.next(), "reading");
          assert.equal(await game.text(), `${OPENING}${echo}\n${answer}\nWhat angle? `);
        });
      }
    });

    it("ends the input with Ctrl-D on an empty line: the program ends in order", async () => {
      await playing(site, async (game) => {
        await game.press("Control+D");
        assert.equal(await game.next(), "ended");
        assert.equal(await game.exitStatus(), 0);
        assert.match(await game.text(), /You killed 0 of the enemy\.\n\n\[exit status 0\]$/);
        // the screen takes no more keys
        await game.page.locator("#terminal").click();
        await game.page.keyboard.type("abc");
        await game.press("Enter");
        assert.match(await game.text(), /\[exit status 0\]$/);
      });
    });

    it("sends the line without a line end on Ctrl-D after text", async () => {
      await playing(site, async (game) => {
        await game.page.keyboard.type("10");
        await game.press("Control+D");
        // the number is read; the rest of its line is still to come
        assert.equal(await game.next(), "reading");
        await game.typeLine(" degrees");
        assert.equal(await game.next(), "reading");
        assert.equal(await game.text(), `${OPENING}10 degrees\nYou overshot by 210\nWhat angle? `);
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
        assert.equal(await game.text(), `${OPENING}10\nYou overshot by 210\nWhat angle? 4^C${statusLine(255)}`);
      });
    });

    it("stops at a malformed number with the stop message and status 106", async () => {
      await playing(site, async (game) => {
        await game.typeLine("abc");
        assert.equal(await game.next(), "ended");
        assert.equal(await game.exitStatus(), 106);
        const text = await game.text();
        assert.match(text, /What angle\? abc\nRuntime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\.\n\n\[exit status 106\]$/);
        const native = join(ROOT, "build", "lobshot", "lobshot");
        if (existsSync(native)) {
          const stop = (output) => /Runtime error 106 at \S+/.exec(output)[0];
          const nativeOutput = execFileSync("sh", ["-c", `printf 'abc\\n' | "${native}"; true`], { encoding: "utf8" });
          assert.equal(stop(text), stop(nativeOutput), "the stop names the place the native build names");
        }
      });
    });

    it("fits a small window: the lines wrap at its edge and the prompt stays in sight", async () => {
      await playing(site, async (game) => {
        await game.page.setViewportSize({ width: 375, height: 400 });
        await game.typeLine("10");
        assert.equal(await game.next(), "reading");
        assert.equal(await game.text(), `${OPENING}10\nYou overshot by 210\nWhat angle? `);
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

    it("keeps the last screen when Enter, held down through the last answer, repeats", async () => {
      await playing(site, async (game) => {
        await game.page.keyboard.type("abc");
        await game.page.keyboard.down("Enter");
        assert.equal(await game.next(), "ended");
        await game.page.keyboard.down("Enter");  // the key's repeat, on the focused Play again
        await game.page.keyboard.up("Enter");
        assert.equal(await game.page.evaluate(() => window.consolegames.state), "ended");
        assert.match(await game.text(), /\[exit status 106\]$/);
      });
    });

    it("plays again from the start in a fresh run", async () => {
      await playing(site, async (game) => {
        await game.typeLine("10");
        await game.next();
        await game.press("Control+D");
        assert.equal(await game.next(), "ended");
        await game.page.getByRole("button", { name: "Play again" }).click();
        game.reads = 0;
        assert.equal(await game.next(), "reading");
        assert.equal(await game.text(), OPENING);
        await game.typeLine("4");
        assert.equal(await game.next(), "reading");
        assert.equal(await game.text(), `${OPENING}4\nYou under shot by 42\nWhat angle? `);
      });
    });

    it("lists every game on the start page, each a line that leads to its game", async () => {
      const page = await shared.browser.newPage();
      try {
        const all = games();
        await page.goto(sites(shared.server.origin)[site].start);
        for (const { name, summary } of all) {
          assert.equal(await page.getByRole("listitem").filter({ hasText: name }).innerText(), `${name} ${summary}`);
        }
        await page.getByRole("link", { name: "lobshot" }).click();
        await page.waitForFunction(() => window.consolegames?.state === "reading");
        assert.equal(await page.getByRole("link", { name: "Pick another game" }).isVisible(), false);
        await page.getByRole("link", { name: "All games" }).click();
        await page.getByRole("link", { name: all.at(-1).name }).click();
        await page.waitForFunction(() => window.consolegames?.state === "reading");
        assert.match(await page.locator("h1").filter({ visible: true }).innerText(), new RegExp(all.at(-1).name));
      } finally {
        await page.close();
      }
    });

    it("loads everything from the site itself, the modules as application/wasm", async () => {
      const page = await shared.browser.newPage();
      const requests = [];
      page.on("response", (response) => requests.push({ url: response.url(), type: response.headers()["content-type"] }));
      try {
        await page.goto(sites(shared.server.origin)[site].game("hitstand"));
        await page.waitForFunction(() => window.consolegames?.state === "reading");
        const own = site === "served" ? `${shared.server.origin}/` : "file://";
        for (const { url } of requests) assert.ok(url.startsWith(own) || url.startsWith("data:"), url);
        const modules = requests.filter(({ url }) => url.endsWith(".wasm"));
        assert.deepEqual(modules.map(({ type }) => type), site === "served" ? ["application/wasm"] : []);
      } finally {
        await page.close();
      }
    });
  });
}
