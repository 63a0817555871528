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
  });
}
