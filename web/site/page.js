// SPDX-License-Identifier: BSD-2-Clause
// The game page: a game in its terminal, and in the single-file build the
// list of games too.
//
// A game runs in a fresh instance of its WebAssembly module for every run;
// the module's factory is defined by the game's script, games/<name>.js,
// loaded when the game is first played (in the single-file build every
// script is in the page and every module's code stands beside it, in
// base64). The page's state is kept on window.consolegames for whoever
// drives the page: `run` (the runs started so far, the one on the screen
// last), `game` (its name), `state` ("loading", "running", "reading",
// "ended", "failed"; "idle" when no game is on the screen), `reads` (the
// reads of the run that have waited so far), `exitStatus` and `terminal`
// (the xterm.js screen). `clock` gives the local time for each reading of
// the program: the browser's, unless a driver has put its own in first.
"use strict";

const consolegames = (window.consolegames ??= {});
consolegames.clock ??= () => new Date();
consolegames.run = 0;

const GAMES = JSON.parse(document.getElementById("games").textContent);

function show(view) {
  for (const section of document.querySelectorAll("[data-view]")) {
    section.hidden = section.dataset.view !== view;
  }
}

function loadScript(source) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = source;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`cannot load ${source}`));
    document.head.append(script);
  });
}

// The module's code: given in the page, or fetched by the module itself.
function moduleOptions(name) {
  const inline = document.getElementById(`${name}.wasm`);
  if (!inline) return { locateFile: (file) => `games/${file}` };
  const text = atob(inline.textContent.trim());
  const wasmBinary = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) wasmBinary[i] = text.charCodeAt(i);
  return { wasmBinary };
}

async function factoryOf(name) {
  const factory = `${name}Game`;
  if (!window[factory]) await loadScript(`games/${name}.js`);
  return window[factory];
}

let screen = null;
let session = null;  // the run on the screen; a new run, or leaving the game, ends its turn

function setState(state) {
  consolegames.state = state;
  document.getElementById("play").dataset.state = state;
}

// A terminal's 80 columns and 24 rows, fewer where the window has no room
// for them: a narrow window wraps the lines as a narrow terminal does, and a
// low one keeps the prompt in sight, instead of past the window's edge.
const COLUMNS = 80;
const ROWS = 24;

function fitScreen() {
  const box = document.getElementById("terminal");
  const style = getComputedStyle(box);
  const px = (property) => parseFloat(style[property]);
  const width = box.clientWidth - px("paddingLeft") - px("paddingRight");
  const top = box.getBoundingClientRect().top + scrollY;
  const height = innerHeight - top - px("paddingTop") - px("paddingBottom") - px("marginBottom");
  const cells = screen.element.querySelector(".xterm-screen").getBoundingClientRect();
  const columns = Math.min(COLUMNS, Math.floor(width / (cells.width / screen.cols)));
  const rows = Math.min(ROWS, Math.floor(height / (cells.height / screen.rows)));
  if (columns > 0 && rows > 0 && (columns !== screen.cols || rows !== screen.rows)) screen.resize(columns, rows);
}

function openScreen() {
  if (screen) return screen;
  screen = new Terminal({ convertEol: true, scrollback: 100000, cursorBlink: true, cols: COLUMNS, rows: ROWS });
  screen.open(document.getElementById("terminal"));
  // Once the program has ended, nothing reads the keys: they are not echoed.
  screen.onData((data) => session?.over === false && session.terminal.type(data));
  window.addEventListener("resize", fitScreen);
  consolegames.terminal = screen;
  return screen;
}

// The run on the screen, if any, is given up: its program is hung up on
// and the page forgets it.
function leave() {
  session?.terminal.close();
  session = null;
  consolegames.game = null;
  setState("idle");
}

async function run(name) {
  const own = { over: false };
  session = own;
  consolegames.run++;
  consolegames.game = name;
  setState("loading");
  consolegames.reads = 0;
  consolegames.exitStatus = undefined;
  document.getElementById("after").hidden = true;
  const term = openScreen();
  fitScreen();  // each game's heading takes its own room
  term.reset();
  term.write("\x1b[?45h");  // Backspace at the start of a row goes back over the row above
  term.focus();
  own.terminal = new CanonicalTerminal(term, (waiting) => {
    if (session !== own) return;
    if (waiting && ++consolegames.reads === 1) performance.mark("first prompt");
    setState(waiting ? "reading" : "running");
  });
  const factory = await factoryOf(name);
  const program = await factory({
    terminal: own.terminal,
    clock: () => consolegames.clock(),
    ...moduleOptions(name),
  });
  if (session !== own) return;
  setState("running");
  const status = await program.ccall("play", "number", [], [], { async: true });
  own.over = true;
  if (session !== own) return;
  own.terminal.write(`\n[exit status ${status}]\n\x1b[?25l`);  // the cursor hidden
  own.terminal.flush(() => {
    if (session !== own) return;
    consolegames.exitStatus = status;
    setState("ended");
    document.getElementById("after").hidden = false;
    document.getElementById("again").focus();
  });
}

// The game named after "#" in the address; else the list of games, which
// in the served site is a page of its own.
function route() {
  leave();
  const name = decodeURIComponent(location.hash.slice(1));
  const game = GAMES.find((g) => g.name === name);
  if (!game) {
    if (document.querySelector('[data-view="list"]')) show("list");
    else location.replace(document.getElementById("back").href);
    return;
  }
  document.title = `${game.name}: ${game.summary}`;
  document.getElementById("title").textContent = game.name;
  document.getElementById("summary").textContent = game.summary;
  show("play");
  run(game.name).catch((error) => {
    setState("failed");
    screen?.write(`\n[${error.message}]\n`);
  });
}

document.getElementById("again").addEventListener("click", route);
// Enter held down through a game's last answer repeats on the button: the
// repeat must not start a new run over the screen the player came to read.
document.getElementById("again").addEventListener("keydown", (event) => event.repeat && event.preventDefault());
window.addEventListener("hashchange", route);
route();
