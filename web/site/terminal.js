// SPDX-License-Identifier: BSD-2-Clause
// The terminal of the game page: an xterm.js screen with the line
// discipline of a terminal in canonical mode in front of the program.
//
// Typed characters are echoed and collected into a line; Backspace rubs
// out a character, Ctrl-U the whole line; Enter sends the line with "\n";
// Ctrl-D sends the line without a line end, or on an empty line is the end
// of the input; Ctrl-C interrupts. A read takes at most one line, or the
// part of it that fits.
//
// What the program writes, and the echo of the key that hands it a line,
// reach the screen together when the program waits again or ends: it runs
// without a break until then, so nothing could be seen sooner, and the
// screen shows the first write after a key at once instead of in a later
// task. What the program wrote, without the echo, goes along to whoever
// reads it out. In front of the screen, the program's words are kept whole
// at a row's edge.
"use strict";

const KEY = {
  ENTER: "\r",
  RUBOUT: "\x7f",
  BACKSPACE: "\b",
  KILL: "\x15",
  END: "\x04",
  INTERRUPT: "\x03",
  ESCAPE: "\x1b",
  TAB: "\t",
};

class CanonicalTerminal {
  // `screen` is an xterm.js Terminal. Of the calls back, `waiting(true)`
  // comes once the program's output so far is on the screen and the
  // program waits for a line, `waiting(false)` when it goes on;
  // `written(bytes)` with what the program wrote, each time that reaches
  // the screen; `interrupted()` after the interrupt is typed.
  constructor(screen, { waiting, written = () => {}, interrupted = () => {} }) {
    this.screen = screen;
    this.onWait = waiting;
    this.onWritten = written;
    this.onInterrupt = interrupted;
    this.line = [];     // the characters of the line being typed
    this.ready = [];    // lines sent and not yet read, as bytes; empty bytes are the end of input
    this.reader = null;
    this.interrupted = false;
    this.pending = [];  // for the screen: the program's bytes, and the echo as text
    this.written = [];  // the program's part of them
    this.handedOver = false;  // the keys typed last gave the program a line: its output carries their echo
    this.closed = false;
    this.encoder = new TextEncoder();
  }

  // Hangs up: the program's waiting read, and every later one, is
  // interrupted, and nothing more reaches the screen, which the next run
  // has now. Nothing of the page then holds on to the program.
  close() {
    this.closed = true;
    this.pending = [];
    this.written = [];
    this.interrupt();
  }

  // ---- the program's side ----

  write(bytes) {
    if (this.closed) return;
    this.pending.push(bytes);
    this.written.push(bytes);
  }

  // The next line, at most `size` bytes of it; empty bytes at the end of
  // the input, null after the interrupt.
  read(size) {
    if (this.closed) return Promise.resolve(null);
    return new Promise((resolve) => {
      this.reader = { size, resolve };
      if (!this.serve()) this.flush(() => this.reader && this.onWait(true));
    });
  }

  // Puts everything written so far on the screen in one write, the
  // program's bytes apart from the echo's text; `shown` is called once it
  // is there.
  flush(shown) {
    if (this.closed) return;
    this.screen.write(this.pending, shown);
    if (this.written.length > 0) this.onWritten(joined(this.written));
    this.pending = [];
    this.written = [];
  }

  // ---- the keyboard's side ----

  type(data) {
    if (data.startsWith(KEY.ESCAPE)) return;  // cursor and function keys
    this.handedOver = false;
    for (const ch of data) this.key(ch);
    if (!this.handedOver) this.flush();
  }

  key(ch) {
    switch (ch) {
      case KEY.ENTER:
        this.echo("\n");
        this.send(this.take() + "\n");
        break;
      case KEY.RUBOUT:
      case KEY.BACKSPACE:
        this.rubOut(1);
        break;
      case KEY.KILL:
        this.rubOut(this.line.length);
        break;
      case KEY.END:
        this.send(this.take());
        break;
      case KEY.INTERRUPT:
        this.echo("^C");
        this.interrupt();
        break;
      default:
        if (ch >= " " || ch === KEY.TAB) {
          this.line.push(ch);
          this.echo(ch);
        }
    }
  }

  echo(text) {
    this.pending.push(text);
  }

  // Back over the last `count` characters, leaving their cells empty (a
  // blank written over them would stay on the screen); at the start of a
  // row the cursor goes back to the end of the row above, which the screen
  // was told to do, and the erasing keeps the rows' wrap.
  rubOut(count) {
    const gone = this.line.splice(this.line.length - Math.min(count, this.line.length));
    for (let i = 0; i < gone.length; i++) this.echo("\b\x1b[X");
  }

  take() {
    const text = this.line.join("");
    this.line = [];
    return text;
  }

  send(text) {
    this.ready.push(this.encoder.encode(text));
    this.serve();
  }

  // The interrupt throws away what was typed and not read, as at a terminal.
  interrupt() {
    this.line = [];
    this.ready = [];
    this.interrupted = true;
    this.serve();
    this.onInterrupt();
  }

  // Hands the waiting read its line, if one is there; tells whether it did.
  serve() {
    if (!this.reader) return false;
    let bytes;
    if (this.interrupted) {
      this.interrupted = false;
      bytes = null;
    } else if (this.ready.length > 0) {
      bytes = this.ready[0].subarray(0, this.reader.size);
      const rest = this.ready[0].subarray(bytes.length);
      if (rest.length > 0) this.ready[0] = rest;
      else this.ready.shift();
    } else {
      return false;
    }
    const { resolve } = this.reader;
    this.reader = null;
    this.handedOver = true;
    this.onWait(false);
    resolve(bytes);
    return true;
  }
}

// The screen of a game, an xterm.js Terminal, where a word the program
// writes starts the next row rather than be cut in two at the row's edge,
// as on a page of text: the blanks before it go to the row's end, past
// cells left empty, and the terminal wraps the row there as it wraps any
// full row, so that the line stays one line and the program's bytes
// stay as written. A word longer than a row is cut where it must be.
// Told that the screen's width changed, it writes all it has shown again,
// wrapped to the new width. `write` takes the parts to show in turn: text
// as it is (the echo, the page's own lines and controls), bytes as the
// program's.
class WordWrap {
  constructor(screen) {
    this.screen = screen;
    this.clear();
  }

  clear() {
    this.screen.reset();
    this.shown = [];  // each part as text, and whether it is the program's
    this.column = 0;  // where the cursor stands: 0 to the columns, past the last before a wrap
    this.decoder = new TextDecoder();
  }

  write(parts, shown) {
    let text = "";
    for (const part of parts) {
      const own = typeof part !== "string";
      const decoded = own ? this.decoder.decode(part, { stream: true }) : part;
      this.shown.push([decoded, own]);
      text += own ? this.wordsWhole(decoded) : this.advance(decoded);
    }
    this.screen.write(text, shown);
  }

  // After a change of the columns: the screen reset in its turn (a
  // reset at once would lose the writes it has not yet taken in) and
  // written again.
  rewrap() {
    this.column = 0;
    this.screen.write(RESET + this.shown.map(([text, own]) => (own ? this.wordsWhole(text) : this.advance(text))).join(""));
  }

  // The program's text, each word that would not fit the rest of the row
  // sent to the next, its blanks before it at the row's end.
  wordsWhole(text) {
    const cols = this.screen.cols;
    let out = "";
    for (const [piece, blanks, word] of text.matchAll(/( +)([^\0- \x7f]*)|[^ ]+/g)) {
      if (blanks && word && word.length <= cols && this.column + blanks.length <= cols
        && this.column + blanks.length + word.length > cols) {
        const past = cols - this.column - blanks.length;
        out += `${past > 0 ? `\x1b[${past}C` : ""}${blanks}${word}`;
        this.column = word.length;
      } else {
        out += this.advance(piece);
      }
    }
    return out;
  }

  // Follows the cursor through `text`, as the terminal moves it; gives the text.
  advance(text) {
    const cols = this.screen.cols;
    for (const [token] of text.matchAll(CONTROLS)) {
      if (token === RESET || token === "\n" || token === "\r") this.column = 0;
      else if (token === KEY.BACKSPACE) this.column = this.column > 0 ? Math.min(this.column, cols) - 1 : cols - 1;
      else if (token === KEY.TAB) this.column = Math.min(cols - 1, (Math.floor(Math.min(this.column, cols - 1) / 8) + 1) * 8);
      else if (token >= " " && token !== KEY.RUBOUT) this.column = (this.column === cols ? 0 : this.column) + 1;
    }
    return text;
  }
}

const RESET = "\x1bc";
// A control sequence, or one character
const CONTROLS = /\x1b\[[0-?]*[ -\/]*[@-~]|\x1b.|[\s\S]/gu;

function joined(parts) {
  const bytes = new Uint8Array(parts.reduce((length, part) => length + part.length, 0));
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}
