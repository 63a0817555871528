// SPDX-License-Identifier: BSD-2-Clause
// The site's accessibility as axe-core audits it, and its look where a
// fault is easy to miss by eye: the start page, a game in play and a
// game's end, in the light and the dark scheme and at 200 % zoom, served
// and from the single file; the terminal in high contrast and for whoever
// asks for less motion.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import axe from "axe-core";
import { GamePage, openPage, sites, withBrowser } from "./browser.mjs";

// A browser for each scheme: Firefox takes it at its start.
const schemes = { light: withBrowser({ colorScheme: "light" }), dark: withBrowser({ colorScheme: "dark" }) };
const highContrast = withBrowser({ forcedColors: true, reducedMotion: true });

// The views a player meets, each reached from a fresh page.
const VIEWS = {
  start: async (browser, site, options) => {
    const context = await browser.createBrowserContext();
    const page = await openPage(context);
    if (options.viewport) await page.setViewport(options.viewport);
    await page.goto(site.start);
    return { page, close: () => context.close() };
  },
  play: async (browser, site, options) => {
    const game = await openGame(browser, site, options);
    await game.typeLine("10");
    assert.equal(await game.next(), "reading");
    return game;
  },
  end: async (browser, site, options) => {
    const game = await openGame(browser, site, options);
    await game.press("Control+D");
    assert.equal(await game.next(), "ended");
    return game;
  },
};

async function openGame(browser, site, { viewport }) {
  const game = await GamePage.open(browser, site.game("lobshot"), { device: viewport });
  assert.equal(await game.next(), "reading");
  return game;
}

async function audit(page) {
  await page.evaluate(axe.source);
  return page.evaluate(() => window.axe.run());
}

const serious = (violations) =>
  violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);

for (const where of ["served", "file"]) {
  describe(`${where}:`, { concurrency: 4 }, () => {
    for (const [colorScheme, shared] of Object.entries(schemes)) {
      for (const [view, open] of Object.entries(VIEWS)) {
        it(`${view}, ${colorScheme}: no serious or critical accessibility violation`, async () => {
          const shown = await open(shared.browser, sites(shared.server.origin)[where], {});
          try {
            const { violations } = await audit(shown.page);
            assert.deepEqual(serious(violations), []);
          } finally {
            await shown.close();
          }
        });
      }
    }

    it("fits 200 % zoom: no view is wider than the window", async () => {
      // a window of 1280 by 800 at 200 %
      const options = { viewport: { width: 640, height: 400 } };
      const shared = schemes.light;
      for (const [view, open] of Object.entries(VIEWS)) {
        const shown = await open(shared.browser, sites(shared.server.origin)[where], options);
        try {
          const { page, window } = await shown.page.evaluate(() => ({
            page: document.documentElement.scrollWidth,
            window: document.documentElement.clientWidth,
          }));
          assert.ok(page <= window, `${view}: ${page} pixels wide in a window of ${window}`);
        } finally {
          await shown.close();
        }
      }
    });

    it("frames the terminal around its columns, the scroll bar beside them", async () => {
      const shared = schemes.light;
      const game = await VIEWS.play(shared.browser, sites(shared.server.origin)[where], {});
      try {
        const box = await game.page.evaluate(() => {
          const rect = (selector) => document.querySelector(`#terminal ${selector}`).getBoundingClientRect().toJSON();
          return { frame: rect(".xterm"), columns: rect(".xterm-screen"), bar: rect(".scrollbar.vertical") };
        });
        assert.equal(await game.page.evaluate(() => window.consolegames.terminal.cols), 80);
        assert.ok(box.bar.left >= box.columns.right - 0.5, `the bar at ${box.bar.left}, the columns to ${box.columns.right}`);
        assert.ok(box.frame.right - box.columns.right <= box.bar.width + 0.5,
          `the frame ends ${box.frame.right - box.columns.right} pixels after the columns`);
      } finally {
        await game.close();
      }
    });

    it("shows the cursor, the selection and the frame in high contrast, and blinks not", async () => {
      const game = await VIEWS.play(highContrast.browser, sites(highContrast.server.origin)[where], {});
      try {
        const look = await game.page.evaluate(async () => {
          const { terminal } = window.consolegames;
          terminal.selectLines(0, 0);
          // the selection is drawn with the next frame
          await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
          const style = (selector) => getComputedStyle(document.querySelector(`#terminal ${selector}`));
          const cursor = document.querySelector("#terminal .xterm-cursor");
          // a part keeps its own colours only where it is not adjusted to the system's
          const kept = (style) => style.forcedColorAdjust === "none" && style.backgroundColor !== "rgba(0, 0, 0, 0)";
          return {
            forced: matchMedia("(forced-colors: active)").matches,
            cursor: kept(getComputedStyle(cursor)),
            selection: kept(style(".xterm-selection div")),
            frame: style(".xterm").outlineStyle,
            blinking: terminal.options.cursorBlink || cursor.getAnimations().length > 0,
          };
        });
        assert.ok(look.forced, "forced colours");
        assert.ok(look.cursor, "the cursor takes the system's background");
        assert.ok(look.selection, "the selection takes the system's background");
        assert.notEqual(look.frame, "none", "the frame");
        assert.equal(look.blinking, false, "the cursor blinks");
      } finally {
        await game.close();
      }
    });
  });
}
