// SPDX-License-Identifier: BSD-2-Clause
// The sizes of the built site against their budgets: every byte is fetched
// before a game can start, and the single file carries it all, base64'd.
// A budget is the size it was given at, with a little room; a change that
// needs more raises the figure here, in the same commit, for a reason.
import assert from "node:assert/strict";
import { existsSync, readdirSync, statSync } from "node:fs";
import { join, relative } from "node:path";
import { describe, it } from "node:test";
import { fileURLToPath } from "node:url";

const BUILD = fileURLToPath(new URL("../../build-web", import.meta.url));
const SITE = join(BUILD, "site");

// Bytes at most: each game's module and each script, by its path in the site.
const MODULES = {
  "games/lobshot.wasm": 61_500,
  "games/hitstand.wasm": 42_500,
  "games/dicepair.wasm": 36_500,
  "games/horsedice.wasm": 35_500,
  "games/triodice.wasm": 34_500,
  "games/radixquiz.wasm": 31_000,
};
const GAME_SCRIPT = 20_000; // the loader emscripten writes for each game
const SCRIPTS = {
  "page.js": 11_200,
  "terminal.js": 6_200,
  "offline.js": 400,
  "sw.js": 2_750,
  "xterm.js": 500_000,
};
const SITE_TOTAL = 925_000;
const SINGLE_FILE = 990_000; // consolegames.html

function filesOf(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? filesOf(join(folder, entry.name)) : [join(folder, entry.name)],
  );
}

function budgetOf(path) {
  if (path.endsWith(".wasm")) return MODULES[path];
  if (/^games\/[^/]+\.js$/.test(path)) return GAME_SCRIPT;
  return SCRIPTS[path];
}

describe("the web build's sizes", { skip: !existsSync(SITE) && "no build-web/site: web/build makes it" }, () => {
  const sizes = existsSync(SITE)
    ? Object.fromEntries(filesOf(SITE).map((file) => [relative(SITE, file), statSync(file).size]))
    : {};

  it("keeps every module and script within its budget", () => {
    const measured = Object.keys(sizes).filter((path) => /\.(wasm|m?js)$/.test(path));
    assert.deepEqual(
      Object.keys(MODULES).filter((path) => !(path in sizes)),
      [],
      "a module with a budget was not built",
    );
    for (const path of measured) {
      const budget = budgetOf(path);
      assert.ok(budget !== undefined, `${path} (${sizes[path]} bytes) has no budget: state one here`);
      assert.ok(sizes[path] <= budget, `${path}: ${sizes[path]} bytes, budget ${budget}`);
    }
  });

  it("keeps the whole site and the single file within theirs", () => {
    const total = Object.values(sizes).reduce((sum, size) => sum + size, 0);
    assert.ok(total <= SITE_TOTAL, `the site: ${total} bytes, budget ${SITE_TOTAL}`);
    const single = statSync(join(BUILD, "consolegames.html")).size;
    assert.ok(single <= SINGLE_FILE, `consolegames.html: ${single} bytes, budget ${SINGLE_FILE}`);
  });
});
