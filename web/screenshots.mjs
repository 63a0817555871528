// SPDX-License-Identifier: BSD-2-Clause
// Pictures of the site, after web/build:  node web/screenshots.mjs
//
// Writes into build-web/screenshots/ the start page, a game in play and a
// game's end, each in the light and the dark scheme, a game on a phone
// (390 by 844, touch) and the start and game pages at 200 % zoom, taken by
// the tests' Chromium from the served site.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { ROOT, launch, serve, sites } from "./tests/browser.mjs";

const OUT = join(ROOT, "build-web", "screenshots");
const DESKTOP = { viewport: { width: 1280, height: 800 } };
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// 200 % zoom of a 1280 by 800 window: half the CSS pixels, each drawn twice.
const ZOOM = { viewport: { width: 640, height: 400 }, deviceScaleFactor: 2 };

// The enemy 215 feet away, as in the page's own tests.
function fixedClock() {
  window.consolegames = { clock: () => new Date(2000, 0, 1, 12, 34, 56, 780) };
}

const waitFor = (page, state) => page.waitForFunction((s) => window.consolegames?.state === s, state);

async function shoot(browser, name, options, url, play = async () => {}) {
  const context = await browser.newContext(options);
  await context.addInitScript(fixedClock);
  const page = await context.newPage();
  try {
    await page.goto(url);
    await play(page);
    await page.screenshot({ path: join(OUT, `${name}.png`), fullPage: true });
  } finally {
    await context.close();
  }
  console.log(join(OUT, `${name}.png`));
}

async function answer(page, line) {
  const reads = await page.evaluate(() => window.consolegames.reads);
  await page.keyboard.type(line);
  await page.keyboard.press("Enter");
  await page.waitForFunction((n) => ["reading", "ended"].includes(window.consolegames.state)
    && (window.consolegames.reads > n || window.consolegames.state === "ended"), reads);
}

async function inPlay(page) {
  await waitFor(page, "reading");
  for (const angle of ["10", "4", "5", "y", "30"]) await answer(page, angle);
}

async function atEnd(page) {
  await inPlay(page);
  await page.keyboard.press("Control+D");
  await waitFor(page, "ended");
}

mkdirSync(OUT, { recursive: true });
const [browser, server] = await Promise.all([launch(), serve()]);
try {
  const site = sites(server.origin).served;
  for (const colorScheme of ["light", "dark"]) {
    const options = { ...DESKTOP, colorScheme };
    await shoot(browser, `start-${colorScheme}`, options, site.start);
    await shoot(browser, `play-${colorScheme}`, options, site.game("lobshot"), inPlay);
    await shoot(browser, `end-${colorScheme}`, options, site.game("lobshot"), atEnd);
  }
  await shoot(browser, "phone-start", PHONE, site.start);
  await shoot(browser, "phone-play", PHONE, site.game("lobshot"), inPlay);
  await shoot(browser, "zoom-start", ZOOM, site.start);
  await shoot(browser, "zoom-end", ZOOM, site.game("lobshot"), atEnd);
} finally {
  await browser.close();
  server.close();
}
