// SPDX-License-Identifier: BSD-2-Clause
// The served site as an installed web app and without the network: the
// browser finds its manifest whole, after one visit every game plays
// with the browser offline and the server gone, and a new build of the
// site takes the place of the one kept, whose cache is deleted. A test
// that stops or changes the site assembles one of its own, in a directory
// of its own, for the other tests go on with the built one.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFileSync, copyFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { ENGINE, GamePage, ROOT, TYPES, byRole, firstPrompt, games, launch, openPage, sample, serve } from "./browser.mjs";

const GAMES = join(ROOT, "build-web", "games");
const programs = games().map((game) => game.name);

// A site assembled from a copy of the built games, in a new directory.
class Site {
  constructor() {
    this.dir = mkdtempSync(join(tmpdir(), "consolegames-site-"));
    this.games = join(this.dir, "games");
    cpSync(GAMES, this.games, { recursive: true });
    this.assemble();
  }

  assemble() {
    execFileSync("node", [join(ROOT, "web", "assemble.mjs"), this.games, join(this.dir, "site"),
      join(this.dir, "consolegames.html"), ...programs]);
  }

  async serve(server = serve) {
    this.server = await server(join(this.dir, "site"));
    return this.server.origin;
  }

  // The game `name` is now the game `other` in this site: a module that
  // the script of the old build cannot run.
  replace(name, other) {
    const script = readFileSync(join(GAMES, `${other}.js`), "utf8").replaceAll(other, name);
    writeFileSync(join(this.games, `${name}.js`), script);
    copyFileSync(join(GAMES, `${other}.wasm`), join(this.games, `${name}.wasm`));
  }

  close() {
    this.server?.close();
    rmSync(this.dir, { recursive: true, force: true });
  }
}

// A server that lets the browser keep every file for an hour, as many
// static hosts do: a new build must not be kept from what the browser
// kept of the old one.
function serveKeptAnHour(dir) {
  const server = createServer((request, response) => {
    const path = new URL(request.url, "http://localhost").pathname;
    const file = join(dir, path.endsWith("/") ? `${path}index.html` : path);
    readFile(file).then(
      (body) => {
        response.writeHead(200, { "content-type": TYPES[extname(file)] ?? "text/plain", "cache-control": "max-age=3600" });
        response.end(body);
      },
      () => response.writeHead(404).end(),
    );
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => resolve({
      origin: `http://127.0.0.1:${server.address().port}`,
      close() {
        server.close();
        server.closeAllConnections();
      },
    }));
  });
}

// The page once the site's worker is active, and so every file kept;
// `setup` runs in it before the page's own scripts.
async function visit(context, url, setup = null) {
  const page = await openPage(context);
  page.on("dialog", (dialog) => dialog.accept());  // a reload leaves the game in play
  if (setup) await page.evaluateOnNewDocument(setup);
  await page.goto(url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  return page;
}

const kept = (page) => page.evaluate(() => caches.keys());

describe("offline", () => {
  let browser;
  before(async () => {
    browser = await launch();
  });
  after(() => browser?.close());

  it("is a web app the browser can install", async () => {
    const context = await browser.createBrowserContext();
    const server = await serve();
    try {
      const page = await visit(context, `${server.origin}/index.html`);
      // the manifest the page names, whole, and its icons there
      const manifest = await page.evaluate(async () => {
        const response = await fetch(document.querySelector('link[rel="manifest"]').href);
        const body = await response.json();
        const icons = await Promise.all(body.icons.map(async (icon) => (await fetch(new URL(icon.src, response.url))).ok));
        return { type: response.headers.get("content-type"), body, icons };
      });
      assert.equal(manifest.type, "application/manifest+json");
      for (const field of ["name", "short_name", "start_url", "display", "icons"]) assert.ok(manifest.body[field], field);
      assert.deepEqual(manifest.icons, manifest.body.icons.map(() => true));
      assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready), "a worker");
      if (ENGINE === "chromium") {
        // Chromium's own verdict, which it alone gives
        const cdp = await page.createCDPSession();
        const { errors } = await cdp.send("Page.getAppManifest");
        assert.deepEqual(errors, []);
        // the tests' browser contexts are private windows, where none installs
        const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
        assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== "in-incognito"), []);
      }
    } finally {
      await context.close();
      server.close();
    }
  });

  it("plays every game after one visit to the site's address, offline and with the server gone", async () => {
    const site = new Site();
    const context = await browser.createBrowserContext();
    try {
      const origin = await site.serve();
      const start = await visit(context, `${origin}/`);
      await start.setOfflineMode(true);
      site.server.close();
      await start.reload();
      assert.equal((await start.$$(byRole("link"))).length, programs.length);
      for (const program of programs) {
        const game = new GamePage(context, await openPage(context), []);
        await game.page.setOfflineMode(true);
        game.page.on("pageerror", (error) => game.errors.push(error));
        await game.page.goto(`${origin}/play.html#${program}`);
        assert.equal(await game.next(), "reading", program);
        await game.press("Control+C");
        assert.equal(await game.next(), "ended", program);
        assert.equal(await game.exitStatus(), 255, program);
        assert.deepEqual(game.errors, [], program);
        await game.page.close();
      }
    } finally {
      await context.close();
      site.close();
    }
  });

  it("keeps an unchanged build, and replaces a changed build and its cache", async () => {
    const site = new Site();
    const context = await browser.createBrowserContext();
    // The page taken over by another worker, which has then done all it
    // does on taking over: the page changes hands first.
    const newWorker = () => {
      const taken = new Promise((resolve) =>
        navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
      window.newWorker = taken.then(() => {
        const worker = navigator.serviceWorker.controller;
        return worker.state === "activated"
          || new Promise((resolve) => worker.addEventListener("statechange", () => worker.state === "activated" && resolve()));
      });
    };
    try {
      const origin = await site.serve(serveKeptAnHour);
      const page = await visit(context, `${origin}/play.html#lobshot`, newWorker);
      const first = await kept(page);
      site.assemble();
      const update = () => page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        return registration.installing === null && registration.waiting === null;
      });
      assert.equal(await update(), true, "the same build is no new worker");
      assert.deepEqual(await kept(page), first);

      appendFileSync(join(site.games, "hitstand.js"), "\n// a new build\n");
      site.assemble();
      await page.reload();
      await page.evaluate(() => window.newWorker);
      const now = await kept(page);
      assert.equal(now.length, 1, `${first} then ${now.join(", ")}`);
      assert.notEqual(now[0], first[0]);
      await page.setOfflineMode(true);
      site.server.close();
      const script = await page.evaluate(() => fetch("games/hitstand.js").then((response) => response.text()));
      assert.ok(script.endsWith("// a new build\n"), "the new build's game is kept");
    } finally {
      await context.close();
      site.close();
    }
  });

  it("plays again in a page of the old build once a new build has taken over from another tab", async () => {
    const site = new Site();
    const context = await browser.createBrowserContext();
    try {
      const origin = await site.serve();
      const old = await visit(context, `${origin}/play.html#lobshot`);
      await old.reload();  // now a page the old build's worker serves
      const game = new GamePage(context, old, []);
      old.on("pageerror", (error) => game.errors.push(error));
      assert.equal(await game.next(), "reading");
      await game.press("Control+D");
      assert.equal(await game.next(), "ended");
      await old.evaluate(() => {
        window.takenOver = new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve));
      });
      site.replace("lobshot", "hitstand");
      site.assemble();
      const other = await visit(context, `${origin}/index.html`);
      await old.evaluate(() => window.takenOver);
      await other.close();  // the old page in front again: a page behind draws no frames
      await old.locator(byRole("button", "Play again")).click();
      await firstPrompt(old, "lobshot");
      // the screen's text leaves out the empty row below the question
      assert.equal(await game.text(), sample("hitstand", "quit_at_once").opening.replace(/\n$/, ""), "the new build's game");
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
      site.close();
    }
  });
});
