// SPDX-License-Identifier: BSD-2-Clause
// Pictures of the site, after web/build:  node web/screenshots.mjs
//
// Writes into build-web/screenshots/ the start page, a game in play and a
// game's end, each in the light and the dark scheme, the start page and a
// game on a phone (390 by 844, touch) and on a small one (320 by 568), and
// the start and game pages at 200 % zoom, taken by
// the tests' Chromium from the served site.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { ROOT, launch, openPage, press, serve, sites, waitFor as until } from "./tests/browser.mjs";

const OUT = join(ROOT, "build-web", "screenshots");
const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const SMALL_PHONE = { ...PHONE, width: 320, height: 568 };
// 200 % zoom of a 1280 by 800 window: half the CSS pixels, each drawn twice.
const ZOOM = { width: 640, height: 400, deviceScaleFactor: 2 };

// The enemy 215 feet away, as in the page's own tests.
function fixedClock() {
  window.consolegames = { clock: () => new Date(2000, 0, 1, 12, 34, 56, 780) };
}

const waitFor = (page, state) => until(page, (s) => window.consolegames?.state === s, state);

async function shoot(browser, name, viewport, url, play = async () => {}) {
  const context = await browser.createBrowserContext();
  const page = await openPage(context);
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(fixedClock);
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
  await until(page, (n) => ["reading", "ended"].includes(window.consolegames.state)
    && (window.consolegames.reads > n || window.consolegames.state === "ended"), reads);
}

async function inPlay(page) {
  await waitFor(page, "reading");
  for (const angle of ["10", "4", "5", "y", "30"]) await answer(page, angle);
}

async function atEnd(page) {
  await inPlay(page);
  await press(page, "Control+D");
  await waitFor(page, "ended");
}

mkdirSync(OUT, { recursive: true });
const [browser, server] = await Promise.all([launch(), serve()]);
try {
  const site = sites(server.origin).served;
  for (const colorScheme of ["light", "dark"]) {
    const schemed = await launch({ colorScheme });
    try {
      await shoot(schemed, `start-${colorScheme}`, DESKTOP, site.start);
      await shoot(schemed, `play-${colorScheme}`, DESKTOP, site.game("lobshot"), inPlay);
      await shoot(schemed, `end-${colorScheme}`, DESKTOP, site.game("lobshot"), atEnd);
    } finally {
      await schemed.close();
    }
  }
  await shoot(browser, "phone-start", PHONE, site.start);
  await shoot(browser, "phone-play", PHONE, site.game("lobshot"), inPlay);
  await shoot(browser, "small-phone-start", SMALL_PHONE, site.start);
  await shoot(browser, "small-phone-play", SMALL_PHONE, site.game("lobshot"), inPlay);
  await shoot(browser, "zoom-start", ZOOM, site.start);
  await shoot(browser, "zoom-end", ZOOM, site.game("lobshot"), atEnd);
} finally {
  await browser.close();
  server.close();
}
