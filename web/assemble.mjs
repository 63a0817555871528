// SPDX-License-Identifier: BSD-2-Clause
// Assembles the static site from the games built to WebAssembly:
//
//   node web/assemble.mjs GAMES_DIR SITE_DIR SINGLE_FILE PROGRAM...
//
// SITE_DIR gets the start page (index.html), the game page (play.html), the
// terminal emulator from node_modules, each game's script and module from
// GAMES_DIR, and what makes the site installable and playable offline: its
// manifest and its service worker (sw.js), which names its cache by a hash
// of every other file. SINGLE_FILE is the same site as one page that needs
// no server and no worker: every script inline, every module in base64. A
// game's line on the start page is the summary of its record,
// <program>/program.json.
import { createHash } from "node:crypto";
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { shown, transcriptsOf } from "./tests/transcript.mjs";

const WEB = dirname(fileURLToPath(import.meta.url));
const ROOT = dirname(WEB);
const XTERM = join(WEB, "node_modules", "@xterm", "xterm");
const [gamesDir, siteDir, singleFile, ...programs] = process.argv.slice(2);
if (!singleFile || programs.length === 0) {
  console.error("usage: node assemble.mjs GAMES_DIR SITE_DIR SINGLE_FILE PROGRAM...");
  process.exit(2);
}

const read = (path) => readFileSync(path, "utf8");
const escapeHtml = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
// Text inside a <script> element must not close it or open a comment.
const scriptText = (text) => text.replace(/<\/script/gi, "<\\/script").replace(/<!--/g, "<\\!--");

const summaryOf = (program) => JSON.parse(read(join(ROOT, program, "program.json"))).summary;

// The widest line of the game's transcripts: the page fits its type to it.
function columnsOf(program) {
  const lines = transcriptsOf(ROOT, [program]).flatMap((t) => shown(t, t.typed.length).split("\n"));
  return Math.max(...lines.map((line) => line.length));
}

const GAMES = programs.map((name) => ({ name, summary: summaryOf(name), columns: columnsOf(name) }));
const XTERM_NOTICE = read(join(XTERM, "LICENSE"));
// The page's own scripts, in the order they run.
const SCRIPTS = ["terminal.js", "input.js", "resume.js", "page.js"];

// What a run of the page depends on, the games and the scripts, named by
// their content: a record of a run is resumed only by the same build.
function buildOf() {
  const hash = createHash("sha256");
  for (const { name } of GAMES) {
    for (const file of [`${name}.js`, `${name}.wasm`]) hash.update(readFileSync(join(gamesDir, file)));
  }
  for (const script of SCRIPTS) hash.update(read(join(WEB, "site", script)));
  return hash.digest("hex").slice(0, 16);
}
const BUILD = buildOf();

const TITLE = "Console games";
// Light and dark, as the site's style sheet paints them.
const THEME = { light: "#f5f2ea", dark: "#15181c" };

function page({ head, body }) {
  return `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<meta name="theme-color" media="(prefers-color-scheme: light)" content="${THEME.light}">
<meta name="theme-color" media="(prefers-color-scheme: dark)" content="${THEME.dark}">
<title>${TITLE}</title>
${head}
</head>
<body>
${body}
</body>
</html>
`;
}

// The list of games; `served`, the start page of the served site, which
// also plays offline.
function listView(link, served) {
  const items = GAMES.map(
    (g) =>
      `  <li><a href="${link(g.name)}"><span class="name">${g.name}</span> <span class="summary">${escapeHtml(g.summary)}</span></a></li>`,
  ).join("\n");
  const offline = served
    ? "\n<p>Once you have opened this site, its games play without the network too.</p>"
    : "";
  return `<main data-view="list" class="start"${served ? "" : " hidden"}>
<header class="masthead">
<h1>${TITLE}</h1>
<p>Small games for a text terminal, played here in a terminal in the page.</p>
</header>
<ul class="games">
${items}
</ul>
<section class="how" aria-labelledby="how">
<h2 id="how">How to play</h2>
<p>Each game asks its questions line by line: type the answer and press
<kbd>Enter</kbd>. <span class="key-hints"><kbd>Ctrl</kbd>+<kbd>C</kbd> stops a game;
<kbd>Ctrl</kbd>+<kbd>D</kbd> on an empty line ends its input.</span>
<span class="touch-hints">The Stop button under a game stops it; End input, on an empty line, ends its input.</span></p>${offline}
</section>
</main>`;
}

function playView(back) {
  return `<main data-view="play" id="play" data-build="${BUILD}" hidden>
<header class="bar">
<a id="back" class="button" href="${back}">All games</a>
<h1 id="title"></h1>
<p id="summary"></p>
</header>
<p id="resumed" hidden><span id="resumed-text"></span> <button id="afresh" type="button">Start afresh</button></p>
<div id="terminal"></div>
<div id="spoken" class="visually-hidden" role="log"></div>
<div id="notice" class="visually-hidden" role="status"></div>
<p id="controls"><button id="interrupt" type="button">Stop</button><button id="end-input" type="button">End input</button></p>
<p id="after" hidden><button id="again" class="button primary" type="button">Play again</button><a class="button" href="${back}">Pick another game</a></p>
<p id="keys">Type your answer and press <kbd>Enter</kbd>. <kbd>Ctrl</kbd>+<kbd>C</kbd> or Stop stops the game;
<kbd>Ctrl</kbd>+<kbd>D</kbd> or End input on an empty line ends its input. With text selected,
<kbd>Ctrl</kbd>+<kbd>C</kbd> copies it, as <kbd>Ctrl</kbd>+<kbd>Shift</kbd>+<kbd>C</kbd> does.
<kbd>Esc</kbd> and then <kbd>Tab</kbd> leaves the terminal. <kbd>F1</kbd> reads out these keys.</p>
</main>
<script id="games" type="application/json">${scriptText(JSON.stringify(GAMES))}</script>`;
}

const inlineScript = (text) => `<script>\n${scriptText(text)}\n</script>`;

const MANIFEST = {
  name: TITLE,
  short_name: TITLE,
  description: "Small games for a text terminal, played in a terminal in the page.",
  start_url: "index.html",
  scope: "./",
  display: "standalone",
  background_color: THEME.dark,
  theme_color: THEME.dark,
  icons: [{ src: "icon.svg", sizes: "any", type: "image/svg+xml", purpose: "any" }],
};

// Every file under `dir`, as paths relative to it, in a fixed order.
const filesOf = (dir) =>
  readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(dir, join(entry.parentPath, entry.name)))
    .sort();

// The worker, told the site's files and a name for their cache that
// changes whenever any of them does.
function writeWorker() {
  const files = filesOf(siteDir);
  const hash = createHash("sha256");
  for (const file of files) hash.update(`${file}\0`).update(readFileSync(join(siteDir, file))).update("\0");
  const site = { build: hash.digest("hex").slice(0, 16), files };
  writeFileSync(join(siteDir, "sw.js"), `const SITE = ${JSON.stringify(site)};\n${read(join(WEB, "site", "worker.js"))}`);
}

function writeSite() {
  rmSync(siteDir, { recursive: true, force: true });
  mkdirSync(join(siteDir, "games"), { recursive: true });
  const head = [
    '<link rel="icon" href="icon.svg" type="image/svg+xml">',
    '<link rel="manifest" href="manifest.webmanifest">',
    '<link rel="stylesheet" href="xterm.css">',
    '<link rel="stylesheet" href="style.css">',
    '<script src="offline.js" defer></script>',
  ].join("\n");
  writeFileSync(join(siteDir, "index.html"), page({ head, body: listView((name) => `play.html#${name}`, true) }));
  writeFileSync(
    join(siteDir, "play.html"),
    page({
      head,
      body: [playView("index.html"), ...["xterm.js", ...SCRIPTS].map((s) => `<script src="${s}"></script>`)].join(
        "\n",
      ),
    }),
  );
  copyFileSync(join(XTERM, "lib", "xterm.js"), join(siteDir, "xterm.js"));
  copyFileSync(join(XTERM, "css", "xterm.css"), join(siteDir, "xterm.css"));
  writeFileSync(join(siteDir, "xterm.LICENSE"), XTERM_NOTICE);
  for (const file of ["style.css", ...SCRIPTS, "offline.js", "icon.svg"]) {
    copyFileSync(join(WEB, "site", file), join(siteDir, file));
  }
  writeFileSync(join(siteDir, "manifest.webmanifest"), `${JSON.stringify(MANIFEST, null, 2)}\n`);
  for (const { name } of GAMES) {
    for (const file of [`${name}.js`, `${name}.wasm`]) copyFileSync(join(gamesDir, file), join(siteDir, "games", file));
  }
  writeWorker();
}

function writeSingleFile() {
  const icon = `data:image/svg+xml,${encodeURIComponent(read(join(WEB, "site", "icon.svg")))}`;
  const head = [
    `<link rel="icon" href="${icon}" type="image/svg+xml">`,
    `<style>\n${read(join(XTERM, "css", "xterm.css"))}\n${read(join(WEB, "site", "style.css"))}</style>`,
  ].join("\n");
  const modules = GAMES.map(
    ({ name }) =>
      `<script type="application/octet-stream" id="${name}.wasm">${readFileSync(join(gamesDir, `${name}.wasm`)).toString("base64")}</script>`,
  );
  const scripts = [
    inlineScript(`/*\n${XTERM_NOTICE}*/\n${read(join(XTERM, "lib", "xterm.js"))}`),
    ...GAMES.map(({ name }) => inlineScript(read(join(gamesDir, `${name}.js`)))),
    ...SCRIPTS.map((script) => inlineScript(read(join(WEB, "site", script)))),
  ];
  const body = [listView((name) => `#${name}`, false), playView("#"), ...modules, ...scripts].join("\n");
  mkdirSync(dirname(singleFile), { recursive: true });
  writeFileSync(singleFile, page({ head, body }));
}

writeSite();
writeSingleFile();
