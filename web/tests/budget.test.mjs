// SPDX-License-Identifier: BSD-2-Clause
// The sizes of the built site against their budgets: every byte is fetched
// before a game can start, and the single file carries it all, base64'd.
// A budget is the size it was given at, with a little room; a change that
// needs more raises the figure, in the same commit, for a reason. Each
// game's module has its budget in the game's record (program.json); the
// rest stand here.
import assert from "node:assert/strict";
import { existsSync, readFileSync, readdirSync, statSync } from "node:fs";
import { join, relative } from "node:path";
import { describe, it } from "node:test";
import { fileURLToPath } from "node:url";

import { ROOT, games } from "./browser.mjs";

const BUILD = fileURLToPath(new URL("../../build-web", import.meta.url));
const SITE = join(BUILD, "site");

// Bytes at most, by the path in the site.
const GAME_SCRIPT = 20_000; // the loader emscripten writes for each game
const SCRIPTS = {
  "page.js": 16_400,
  "terminal.js": 9_400,
  "resume.js": 6_600,
  "input.js": 1_900,
  "offline.js": 800,
  "sw.js": 2_750,
  "xterm.js": 500_000,
};
// The whole site and the single file (consolegames.html, each module in
// base64): what all games share, and then each game's module and script.
const SHARED_SITE = 563_500;
const SHARED_SINGLE_FILE = 548_000;

function moduleBudgets() {
  return Object.fromEntries(games().map(({ name }) => {
    const record = JSON.parse(readFileSync(join(ROOT, name, "program.json"), "utf8"));
    return [`games/${name}.wasm`, record.budget?.module];
  }));
}

function filesOf(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? filesOf(join(folder, entry.name)) : [join(folder, entry.name)],
  );
}

function budgetOf(path, modules) {
  if (path.endsWith(".wasm")) return modules[path];
  if (/^games\/[^/]+\.js$/.test(path)) return GAME_SCRIPT;
  return SCRIPTS[path];
}

describe("the web build's sizes", { skip: !existsSync(SITE) && "no build-web/site: web/build makes it" }, () => {
  const sizes = existsSync(SITE)
    ? Object.fromEntries(filesOf(SITE).map((file) => [relative(SITE, file), statSync(file).size]))
    : {};
  const modules = existsSync(SITE) ? moduleBudgets() : {};
  const games = Object.values(modules);

  it("keeps every module and script within its budget", () => {
    const measured = Object.keys(sizes).filter((path) => /\.(wasm|m?js)$/.test(path));
    assert.deepEqual(
      Object.keys(modules).filter((path) => !(path in sizes)),
      [],
      "a module with a budget was not built",
    );
    for (const path of measured) {
      const budget = budgetOf(path, modules);
      assert.ok(budget !== undefined, `${path} (${sizes[path]} bytes) has no budget: state one here`);
      assert.ok(sizes[path] <= budget, `${path}: ${sizes[path]} bytes, budget ${budget}`);
    }
  });

  it("keeps the whole site and the single file within theirs", () => {
    const total = Object.values(sizes).reduce((sum, size) => sum + size, 0);
    const siteBudget = games.reduce((sum, module) => sum + module + GAME_SCRIPT, SHARED_SITE);
    assert.ok(total <= siteBudget, `the site: ${total} bytes, budget ${siteBudget}`);
    const single = statSync(join(BUILD, "consolegames.html")).size;
    const singleBudget = games.reduce((sum, module) => sum + Math.ceil((module * 4) / 3) + GAME_SCRIPT,
      SHARED_SINGLE_FILE);
    assert.ok(single <= singleBudget, `consolegames.html: ${single} bytes, budget ${singleBudget}`);
  });
});
