// SPDX-License-Identifier: BSD-2-Clause
// Assembles the static site from the games built to WebAssembly:
//
//   node web/assemble.mjs GAMES_DIR SITE_DIR SINGLE_FILE PROGRAM...
//
// SITE_DIR gets the start page (index.html), the game page (play.html), the
// terminal emulator from node_modules and each game's script and module
// from GAMES_DIR. SINGLE_FILE is the same site as one page that needs no
// server: every script inline, every module in base64. A game's line on the
// start page is the summary of its record, <program>/program.json.
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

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

const GAMES = programs.map((name) => ({ name, summary: summaryOf(name) }));
const XTERM_NOTICE = read(join(XTERM, "LICENSE"));

function page({ title, head, body }) {
  return `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="icon" href="data:,">
<title>${escapeHtml(title)}</title>
${head}
</head>
<body>
${body}
</body>
</html>
`;
}

function listView(link, hidden) {
  const items = GAMES.map(
    (g) => `  <li><a href="${link(g.name)}">${g.name}</a> ${escapeHtml(g.summary)}</li>`,
  ).join("\n");
  return `<main data-view="list"${hidden ? " hidden" : ""}>
<h1>Console games</h1>
<p>Small games for a text terminal, played here in a terminal in the page.
Each asks its questions line by line: type the answer and press <kbd>Enter</kbd>.
<kbd>Ctrl</kbd>+<kbd>C</kbd> stops a game; <kbd>Ctrl</kbd>+<kbd>D</kbd> on an
empty line ends its input.</p>
<ul class="games">
${items}
</ul>
</main>`;
}

function playView(back) {
  return `<main data-view="play" id="play" hidden>
<header>
<a id="back" href="${back}">All games</a>
<h1 id="title"></h1>
<p id="summary"></p>
</header>
<div id="terminal"></div>
<p id="after" hidden><button id="again" type="button">Play again</button><a href="${back}">Pick another game</a></p>
</main>
<script id="games" type="application/json">${scriptText(JSON.stringify(GAMES))}</script>`;
}

const inlineScript = (text) => `<script>\n${scriptText(text)}\n</script>`;

function writeSite() {
  rmSync(siteDir, { recursive: true, force: true });
  mkdirSync(join(siteDir, "games"), { recursive: true });
  const styles = '<link rel="stylesheet" href="xterm.css">\n<link rel="stylesheet" href="style.css">';
  writeFileSync(
    join(siteDir, "index.html"),
    page({ title: "Console games", head: styles, body: listView((name) => `play.html#${name}`, false) }),
  );
  writeFileSync(
    join(siteDir, "play.html"),
    page({
      title: "Console games",
      head: styles,
      body: [playView("index.html"), ...["xterm.js", "terminal.js", "page.js"].map((s) => `<script src="${s}"></script>`)].join(
        "\n",
      ),
    }),
  );
  copyFileSync(join(XTERM, "lib", "xterm.js"), join(siteDir, "xterm.js"));
  copyFileSync(join(XTERM, "css", "xterm.css"), join(siteDir, "xterm.css"));
  writeFileSync(join(siteDir, "xterm.LICENSE"), XTERM_NOTICE);
  for (const file of ["style.css", "terminal.js", "page.js"]) copyFileSync(join(WEB, "site", file), join(siteDir, file));
  for (const { name } of GAMES) {
    for (const file of [`${name}.js`, `${name}.wasm`]) copyFileSync(join(gamesDir, file), join(siteDir, "games", file));
  }
}

function writeSingleFile() {
  const styles = `<style>\n${read(join(XTERM, "css", "xterm.css"))}\n${read(join(WEB, "site", "style.css"))}</style>`;
  const modules = GAMES.map(
    ({ name }) =>
      `<script type="application/octet-stream" id="${name}.wasm">${readFileSync(join(gamesDir, `${name}.wasm`)).toString("base64")}</script>`,
  );
  const scripts = [
    inlineScript(`/*\n${XTERM_NOTICE}*/\n${read(join(XTERM, "lib", "xterm.js"))}`),
    ...GAMES.map(({ name }) => inlineScript(read(join(gamesDir, `${name}.js`)))),
    inlineScript(read(join(WEB, "site", "terminal.js"))),
    inlineScript(read(join(WEB, "site", "page.js"))),
  ];
  const body = [listView((name) => `#${name}`, true), playView("#"), ...modules, ...scripts].join("\n");
  mkdirSync(dirname(singleFile), { recursive: true });
  writeFileSync(singleFile, page({ title: "Console games", head: styles, body }));
}

writeSite();
writeSingleFile();
