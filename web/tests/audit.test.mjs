// SPDX-License-Identifier: BSD-2-Clause
// The site's accessibility as axe-core audits it, and its look where a
// fault is easy to miss by eye: the start page, a game in play and a
// game's end, in the light and the dark scheme and at 200 % zoom, served
// and from the single file.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { AxeBuilder } from "@axe-core/playwright";
import { GamePage, sites, withBrowser } from "./browser.mjs";

const shared = withBrowser();

// The views a player meets, each reached from a fresh page.
const VIEWS = {
  start: async (browser, site, options) => {
    const context = await browser.newContext(options);
    const page = await context.newPage();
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

async function openGame(browser, site, { colorScheme, viewport }) {
  const game = await GamePage.open(browser, site.game("lobshot"));
  if (viewport) await game.page.setViewportSize(viewport);
  await game.page.emulateMedia({ colorScheme });
  assert.equal(await game.next(), "reading");
  return game;
}

const serious = (violations) =>
  violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);

for (const where of ["served", "file"]) {
  describe(`${where}:`, { concurrency: 4 }, () => {
    for (const colorScheme of ["light", "dark"]) {
      for (const [view, open] of Object.entries(VIEWS)) {
        it(`${view}, ${colorScheme}: no serious or critical accessibility violation`, async () => {
          const shown = await open(shared.browser, sites(shared.server.origin)[where], { colorScheme });
          try {
            const { violations } = await new AxeBuilder({ page: shown.page }).analyze();
            assert.deepEqual(serious(violations), []);
          } finally {
            await shown.close();
          }
        });
      }
    }

    it("fits 200 % zoom: no view is wider than the window", async () => {
      // a window of 1280 by 800 at 200 %
      const options = { colorScheme: "light", viewport: { width: 640, height: 400 } };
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
      const game = await VIEWS.play(shared.browser, sites(shared.server.origin)[where], { colorScheme: "light" });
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
  });
}
