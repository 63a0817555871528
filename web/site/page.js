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
const BUILD = document.getElementById("play").dataset.build;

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

// The live region a screen reader reads the game from: what the program
// wrote between two of its reads, as one paragraph as it reaches the
// screen, and the status with the last of it. A screen reader speaks a
// paragraph as one utterance; paragraphs added at once reach it in no
// fixed order, and it may drop all but the last of them. The lines stand
// apart in the paragraph, for review line by line. What the player types
// is not in it: a screen reader speaks that already as it is typed.
class Spoken {
  constructor(region) {
    this.region = region;
    this.clear();
  }

  clear() {
    this.region.replaceChildren();
    this.decoder = new TextDecoder();
    this.turn = "";
  }

  add(bytes) {
    this.turn += this.decoder.decode(bytes, { stream: true });
  }

  addLine(text) {
    this.turn += `\n${text}`;
  }

  // The paragraph of what was added, if anything was; gives its last line.
  say() {
    const lines = this.turn.split("\n").filter((line) => line);
    this.turn = "";
    if (lines.length === 0) return;
    const paragraph = document.createElement("p");
    lines.forEach((line, i) => {
      if (i > 0) paragraph.append("\n", document.createElement("br"));
      paragraph.append(line);
    });
    this.region.append(paragraph);
    return lines.at(-1);
  }
}

// What the page itself tells a screen reader, apart from the game's
// output: the keys on F1, and the question waiting when the player comes
// back to the terminal.
function notify(text) {
  const line = document.createElement("p");
  line.textContent = text;
  document.getElementById("notice").replaceChildren(line);
}

let screen = null;
let wrap = null;  // the screen, the program's words kept whole
let session = null;  // the run on the screen; a new run, or leaving the game, ends its turn
const spoken = new Spoken(document.getElementById("spoken"));
let question = "";  // the last line of the output, while the program waits

function setState(state) {
  consolegames.state = state;
  document.getElementById("play").dataset.state = state;
}

// A terminal's 80 columns and 24 rows, fewer where the window has no room
// for them: a narrow window wraps the lines as a narrow terminal does, and a
// low one keeps the prompt in sight, instead of past the window's edge.
// Where the game's widest line does not fit at the usual type size, the
// type shrinks until it does, but not below a size still easy to read;
// narrower than that, the lines wrap.
const COLUMNS = 80;
const ROWS = 24;
const TYPE = 15;
const SMALLEST_TYPE = 11;
const TYPE_STEP = 0.25;

function cellWidth() {
  return screen.element.querySelector(".xterm-screen").getBoundingClientRect().width / screen.cols;
}

function setType(size) {
  if (screen.options.fontSize !== size) screen.options.fontSize = size;
  return cellWidth();
}

function fitScreen() {
  const box = document.getElementById("terminal");
  const style = getComputedStyle(box);
  const px = (property) => parseFloat(style[property]);
  const width = box.clientWidth - px("paddingLeft") - px("paddingRight");
  const widest = Math.min(COLUMNS, GAMES.find((g) => g.name === consolegames.game)?.columns ?? COLUMNS);
  let type = TYPE;
  let cell = setType(type);
  if (width < widest * cell) {
    // a cell's width goes with the type's size: a first guess, then down to a fit
    type = Math.max(SMALLEST_TYPE, Math.floor((type * width) / (widest * cell) / TYPE_STEP) * TYPE_STEP);
    cell = setType(type);
    while (width < widest * cell && type > SMALLEST_TYPE) cell = setType((type -= TYPE_STEP));
  }
  const top = box.getBoundingClientRect().top + scrollY;
  // the buttons under the terminal stay in sight with the prompt
  const controls = document.getElementById("controls");
  const below = controls.hidden ? 0 : controls.offsetHeight + parseFloat(getComputedStyle(controls).marginBottom);
  const height = innerHeight - top - px("paddingTop") - px("paddingBottom") - px("marginBottom") - below;
  const rowHeight = screen.element.querySelector(".xterm-screen").getBoundingClientRect().height / screen.rows;
  const columns = Math.min(COLUMNS, Math.floor(width / cell));
  const rows = Math.min(ROWS, Math.floor(height / rowHeight));
  if (columns <= 0 || rows <= 0 || (columns === screen.cols && rows === screen.rows)) return;
  const rewrapped = columns !== screen.cols;
  screen.resize(columns, rows);
  if (rewrapped) wrap.rewrap();
}

// What a key typed at the screen, or a button standing for one, gives the
// run. Once the program has ended, nothing reads the keys: they are not
// echoed.
function typed(data) {
  if (session?.over === false && !session.replaying) session.recorder.type(data);
}

// The keys the page takes before the terminal does: Ctrl-C with text
// selected, and Ctrl+Shift+C, copy it; Tab after Escape, or once no game
// is running, leaves the terminal, which otherwise types it as a blank, as
// a terminal does; F1 reads out the keys.
function keyHandler() {
  let escaped = false;
  return (event) => {
    if (event.type !== "keydown" || ["Shift", "Control", "Alt", "Meta"].includes(event.key)) return true;
    const after = escaped;
    escaped = event.key === "Escape";
    if (event.key === "Tab") return !(after || session?.over !== false);
    if (event.key === "F1") {
      event.preventDefault();
      notify(document.getElementById("keys").textContent.replace(/\s+/g, " "));
      return false;
    }
    if (event.key.toLowerCase() === "c" && event.ctrlKey && !event.altKey && !event.metaKey) {
      if (!event.shiftKey && !screen.hasSelection()) return true;
      event.preventDefault();
      if (screen.hasSelection()) navigator.clipboard.writeText(screen.getSelection());
      return false;
    }
    return true;
  };
}

function openScreen() {
  if (screen) return screen;
  const still = matchMedia("(prefers-reduced-motion: reduce)");
  screen = new Terminal({ convertEol: true, scrollback: 100000, cursorBlink: !still.matches, cols: COLUMNS, rows: ROWS });
  still.addEventListener("change", () => (screen.options.cursorBlink = !still.matches));
  screen.open(document.getElementById("terminal"));
  wrap = new WordWrap(screen);
  takeTextInput(screen.textarea, typed);
  // Only the label is read on entering the terminal: the keys would stand
  // before every question, and are on F1 and in the page.
  screen.textarea.setAttribute("aria-label", "Your answer");
  // Coming back to the terminal from elsewhere in the page (not from
  // another window), the player hears the question waiting.
  let focused = null;
  document.addEventListener("focusin", (event) => {
    const back = event.target === screen.textarea && focused && focused !== event.target;
    if (back && question && consolegames.state === "reading") notify(question);
    focused = event.target;
  });
  screen.attachCustomKeyEventHandler(keyHandler());
  screen.onData(typed);
  window.addEventListener("resize", fitScreen);
  consolegames.terminal = screen;
  return screen;
}

// The run on the screen, if any, is given up: its program is hung up on
// and the page forgets it.
function leave() {
  const left = session;
  session = null;
  left?.terminal.close();
  consolegames.game = null;
  setState("idle");
}

// The buttons for a run in play, or those for what next. Starting a run
// from "Play again" moves the focus into the terminal, and the buttons
// around it go only once the program first waits: a screen reader takes no
// notice of a focus that moves away from a button hidden in the same
// update, and would stay in its browse mode, taking answers for commands.
function showEnd(ended) {
  document.getElementById("controls").hidden = ended;
  document.getElementById("after").hidden = !ended;
}

// The run is resumed from its record, if the tab keeps one: `notice` says
// why a record was not resumed, if one was refused.
async function run(name, notice = null) {
  const saved = savedRun(name, BUILD);
  if (saved?.refused) {
    forgetRun(name);
    notice = saved.refused;
  }
  const own = { over: false, started: false, replaying: Boolean(saved?.record) };
  session = own;
  consolegames.run++;
  consolegames.game = name;
  setState("loading");
  consolegames.reads = 0;
  consolegames.exitStatus = undefined;
  document.getElementById("controls").hidden = false;
  showResumed(notice);
  spoken.clear();
  question = "";
  const term = openScreen();
  fitScreen();  // each game's heading takes its own room, and each game's lines their width
  wrap.clear();
  wrap.write(["\x1b[?45h"]);  // Backspace at the start of a row goes back over the row above
  term.focus();
  const kept = own.replaying ? new KeptScreen() : wrap;
  own.terminal = new CanonicalTerminal(kept, {
    waiting(waiting) {
      if (session !== own || own.replaying) return;
      if (waiting && ++consolegames.reads === 1) {
        performance.mark("first prompt");
        showEnd(false);
      }
      setState(waiting ? "reading" : "running");
    },
    // Once the run is over, its last output waits for the status line.
    written(bytes) {
      if (own.replaying) return;
      spoken.add(bytes);
      if (!own.over) question = spoken.say() ?? question;
    },
    // Interrupted while it loads, the program never starts: as a program
    // interrupted before its first write, it has written nothing.
    interrupted: () => own.started || end(own, 255),
  });
  own.recorder = new RunRecorder(name, BUILD, own.terminal, () => consolegames.clock(), saved?.record);
  const factory = await factoryOf(name);
  const program = await factory({
    terminal: own.recorder.port,
    clock: () => own.recorder.clock(),
    ...moduleOptions(name),
  });
  if (session !== own || own.over) return;
  own.started = true;
  setState("running");
  own.recorder.start();
  const ran = program.ccall("play", "number", [], [], { async: true });
  if (own.replaying) {
    const refused = await Promise.race([own.recorder.caughtUp, ran.then(() => REFUSED.differs)]);
    if (session !== own) return;
    if (refused) {
      own.terminal.close();
      forgetRun(name);
      return run(name, refused);
    }
    resume(own, kept);
  }
  const status = await ran;
  // a module of another build than its script ends at once, with nothing
  if (!Number.isInteger(status)) throw new Error(`the game ended without an exit status (${status})`);
  end(own, status);
}

// The replayed run has caught up with its record: its screen becomes the
// page's, and the page says so, with the way to a new game instead.
function resume(own, kept) {
  own.replaying = false;
  own.terminal.screen = wrap;
  wrap.write(kept.parts);
  const lines = kept.text().split("\n").filter((line) => line.trim());
  question = lines.at(-1) ?? "";
  consolegames.reads = own.recorder.record.reads;
  showResumed(RESUMED, true);
  notify(`${RESUMED}. ${question}`);
  setState("reading");
  showEnd(false);
}

function showResumed(text, afresh = false) {
  const line = document.getElementById("resumed");
  line.hidden = !text;
  document.getElementById("resumed-text").textContent = text ?? "";
  document.getElementById("afresh").hidden = !afresh;
}

// The end of the run: its status below its output, on the screen and read
// out, and the choice of what next. The keyboard's focus stays where it
// was, so that no key typed as the game ends makes that choice.
function end(own, status) {
  own.over = true;
  if (session !== own) return;
  own.recorder?.ended();
  own.terminal.flush();
  const line = `[exit status ${status}]`;
  spoken.addLine(line);
  spoken.say();
  wrap.write([`\n${line}\n\x1b[?25l`], () => {  // the cursor hidden
    if (session !== own) return;
    consolegames.exitStatus = status;
    setState("ended");
    showEnd(true);
  });
}

// The game named after "#" in the address; else the list of games, which
// in the served site is a page of its own.
function route() {
  // A new build's worker took over: its files are not this page's.
  if (consolegames.newBuild) return location.reload();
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
    wrap?.write([`\n[${error.message}]\n`]);
  });
}

// The buttons for the two keys a phone's keyboard lacks. Pressing one
// leaves the keyboard's focus in the terminal, so a soft keyboard stays up.
for (const [id, key] of [["interrupt", KEY.INTERRUPT], ["end-input", KEY.END]]) {
  const button = document.getElementById(id);
  button.addEventListener("pointerdown", (event) => event.preventDefault());
  button.addEventListener("click", () => typed(key));
}
document.getElementById("again").addEventListener("click", route);
document.getElementById("afresh").addEventListener("click", () => {
  forgetRun(consolegames.game);
  route();
});
// Leaving a game while it runs, the player is asked first: by the browser
// when the page goes, by the page when the address's "#" part changes (the
// way the single file leaves a game); saying no keeps the address too.
window.addEventListener("hashchange", () => {
  const game = consolegames.game;
  if (session?.over === false && !confirm(`Leave ${game}? It is kept, and resumes when you come back to it in this tab.`)) {
    history.pushState(null, "", `#${encodeURIComponent(game)}`);
    return;
  }
  route();
});
window.addEventListener("beforeunload", (event) => session?.over === false && event.preventDefault());
route();
