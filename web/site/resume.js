// SPDX-License-Identifier: BSD-2-Clause
// The record of a run, which lets the page resume a game after a reload,
// Back and Forward, a crash of the tab or a tab reopened with its session.
//
// A run is determined by the clock readings its program took and the keys
// typed (lines, Ctrl-D, Ctrl-C), each at the read the program was waiting
// in. The record holds those, the number of reads and a hash of what the
// program wrote, and is kept in the tab's sessionStorage, one for each
// game, for as long as the run goes on; nothing of it leaves the browser.
// To resume, a fresh run is given the record's readings and keys in turn
// on a screen of its own; only when it then waits at the record's read,
// having written the same, does its screen become the page's.
"use strict";

const keyOf = (game) => `consolegames run ${game}`;

const RESUMED = "Resumed where you left off";

const REFUSED = {
  unreadable: "The saved game could not be read, so a new game has started.",
  build: "The saved game was played on another version of this site, so a new game has started.",
  differs: "The saved game did not play again as it was played, so a new game has started.",
};

// FNV-1a, 32 bits: enough to tell one output from another.
function hashed(hash, bytes) {
  for (const byte of bytes) hash = Math.imul(hash ^ byte, 16777619) >>> 0;
  return hash;
}

// The time of day of a clock reading, in milliseconds, and back.
const timeOfDay = (date) => ((date.getHours() * 60 + date.getMinutes()) * 60 + date.getSeconds()) * 1000 + date.getMilliseconds();
const onDay = (ms) => new Date(2000, 0, 1, 0, 0, 0, ms);

function isRecord(value, game) {
  const counts = (n) => Number.isInteger(n) && n >= 0;
  return value?.game === game && typeof value.build === "string" && counts(value.reads)
    && Array.isArray(value.clock) && value.clock.every(counts)
    && Array.isArray(value.keys) && value.keys.every(([read, data]) => counts(read) && typeof data === "string")
    && counts(value.written?.length) && counts(value.written?.hash);
}

// The record kept of `game`: null when there is none, else the record, or
// the reason it is refused.
function savedRun(game, build) {
  let text = null;
  try {
    text = sessionStorage.getItem(keyOf(game));
  } catch {}  // storage the browser keeps from the page: nothing to resume
  if (text === null) return null;
  let record;
  try {
    record = JSON.parse(text);
  } catch {}
  if (!isRecord(record, game)) return { refused: REFUSED.unreadable };
  if (record.build !== build) return { refused: REFUSED.build };
  return { record };
}

function forgetRun(game) {
  try {
    sessionStorage.removeItem(keyOf(game));
  } catch {}
}

// Stands between a run's program and its terminal and clock: what goes
// through is recorded, and a saved record is replayed first. `port` is
// the terminal the program is given, `clock` its clock, `type` what the
// keyboard gives; `caughtUp`, when there was a record to replay, settles
// with null once the run is where the record left it, or with the reason
// it is not.
class RunRecorder {
  constructor(game, build, terminal, clock, saved = null) {
    this.terminal = terminal;
    this.liveClock = clock;
    this.record = { game, build, reads: 0, clock: [], keys: [], written: { length: 0, hash: 0x811c9dc5 } };
    this.replay = saved && { ...saved, clock: [...saved.clock], keys: [...saved.keys] };
    this.over = false;
    this.caughtUp = new Promise((resolve) => (this.settle = resolve));
    this.port = { read: (size) => this.read(size), write: (bytes) => this.write(bytes) };
  }

  clock() {
    const reading = this.replay?.clock.shift();
    if (reading !== undefined) return this.note(onDay(reading));
    this.diverged();  // if the record has no reading left
    return this.note(this.liveClock());
  }

  note(date) {
    this.record.clock.push(timeOfDay(date));
    return date;
  }

  write(bytes) {
    const { written } = this.record;
    written.length += bytes.length;
    written.hash = hashed(written.hash, bytes);
    this.terminal.write(bytes);
  }

  read(size) {
    const reads = ++this.record.reads;
    const line = this.terminal.read(size);
    if (this.replay) this.replayAt(reads);
    else this.save();
    return line;
  }

  // Before the program's first read, or while it waits in the read it is
  // at, the keys typed there.
  type(data) {
    if (data.startsWith(KEY.ESCAPE)) return;  // what the terminal ignores
    const { keys, reads } = this.record;
    if (keys.at(-1)?.[0] === reads) keys.at(-1)[1] += data;
    else keys.push([reads, data]);
    this.terminal.type(data);
    if (!this.replay) this.save();
  }

  // Gives the keys typed before the program's first read.
  start() {
    if (this.replay) this.replayAt(0);
  }

  replayAt(reads) {
    const { keys } = this.replay;
    if (reads > this.replay.reads) return this.diverged();
    while (keys.length > 0 && keys[0][0] === reads) this.type(keys.shift()[1]);
    if (reads < this.replay.reads) return;
    const same = this.replay.clock.length === 0 && keys.length === 0 && this.terminal.reader !== null
      && this.record.written.length === this.replay.written.length && this.record.written.hash === this.replay.written.hash;
    if (!same) return this.diverged();
    this.replay = null;
    this.save();
    this.settle(null);
  }

  // The replay went otherwise than the record: the run is given up, and
  // records nothing more.
  diverged() {
    if (!this.replay) return;
    this.replay = null;
    this.over = true;
    this.settle(REFUSED.differs);
  }

  // The game is over: a finished game is not resumed.
  ended() {
    this.diverged();
    this.over = true;
    forgetRun(this.record.game);
  }

  // Once the program has read, and so has shown something to come back to.
  save() {
    if (this.over || this.record.reads === 0) return;
    try {
      sessionStorage.setItem(keyOf(this.record.game), JSON.stringify(this.record));
    } catch {}  // a page that may not keep the record resumes nothing
  }
}

// A screen that keeps what is written to it: the screen of a run being
// replayed, until the run has caught up.
class KeptScreen {
  constructor() {
    this.parts = [];
  }

  write(parts, shown) {
    this.parts.push(...parts);
    shown?.();
  }

  text() {
    const decoder = new TextDecoder();
    return this.parts.map((part) => (typeof part === "string" ? part : decoder.decode(part, { stream: true }))).join("");
  }
}
