// SPDX-License-Identifier: BSD-2-Clause
// The one-file transcript of a session: a header of comment, `wanted`,
// `clock` and `exit` lines, an empty line, then the screen, where each line the player
// types stands as «text» where the program reads it, followed by the "\n"
// that Enter echoes (none when the input ends in the middle of the line).
// The form is defined in tests/support/transcript.h; this reader is tested
// on the cases of tests/transcript_cases.json, as the others are.
import assert from "node:assert/strict";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";

const TYPED = /«([^«»\n]*)»(\n|$)/g;

// Every transcript under ROOT/<program>/transcripts/, in the order of the
// programs given.
export function transcriptsOf(root, programs) {
  const cases = [];
  for (const program of programs) {
    const folder = join(root, program, "transcripts");
    if (!existsSync(folder)) continue;
    for (const file of readdirSync(folder).filter((f) => f.endsWith(".txt")).sort()) {
      cases.push({ program, name: file.slice(0, -4), ...parse(readFileSync(join(folder, file), "utf8")) });
    }
  }
  return cases;
}

// comments: the text of each comment line; wanted: what the first reading
// gives, in find-clock's words; clock: the readings in turn, as
// [hours, minutes, seconds, hundredths]; exit: the exit code; screen: the
// text; typed: each typed line with where it stands in the screen and
// whether Enter ended it. Throws when the text is not a transcript.
export function parse(text) {
  const header = [];
  let rest = text;
  for (;;) {
    const end = rest.indexOf("\n");
    if (end < 0) throw new Error("no empty line after the header");
    const line = rest.slice(0, end);
    rest = rest.slice(end + 1);
    if (line === "") break;
    header.push(line);
  }
  const comments = [];
  let wanted = [];
  let clock = [[0, 0, 0, 0]];
  let exit = 0;
  const seen = new Set();
  for (const line of header) {
    if (line.startsWith("#")) {
      comments.push(line.slice(line.startsWith("# ") ? 2 : 1));
      continue;
    }
    const [word, ...values] = line.split(" ").filter((w) => w !== "");
    if (word !== "clock" && word !== "wanted" && word !== "exit") {
      throw new Error(`a header line is neither a comment, wanted, clock nor exit: ${line}`);
    }
    if (seen.has(word)) throw new Error(`a second ${word} line`);
    seen.add(word);
    if (word === "clock" && values.length > 0) {
      clock = values.map(reading);
    } else if (word === "wanted" && values.length > 0) {
      wanted = values;
    } else if (word === "exit" && values.length === 1 && /^\d{1,3}$/.test(values[0]) && Number(values[0]) <= 255) {
      exit = Number(values[0]);
    } else {
      throw new Error(`a header line without its values: ${line}`);
    }
  }
  const screen = rest;
  const found = [...screen.matchAll(TYPED)];
  const marks = (mark) => screen.split(mark).length - 1;
  if (marks("«") !== found.length || marks("»") !== found.length) {
    throw new Error("a typed line ends with neither Enter nor the file, or a mark stands alone");
  }
  const typed = found.map((m) => ({ text: m[1], enter: m[2] === "\n", at: m.index }));
  return { comments, wanted, clock, exit, screen, typed };
}

function reading(text) {
  const match = /^([01]\d|2[0-3]):([0-5]\d):([0-5]\d)\.(\d\d)$/.exec(text);
  if (!match) throw new Error(`clock reading not HH:MM:SS.hh: ${text}`);
  return match.slice(1).map(Number);
}

// What the terminal shows of the screen when the program has read the
// first `read` typed lines: the lines typed ahead after that were never
// typed, and the markers are gone, the echoed text and line end staying.
export function shown(transcript, read) {
  const end = read < transcript.typed.length ? transcript.typed[read].at : transcript.screen.length;
  return transcript.screen.slice(0, end).replace(TYPED, "$1$2");
}

// The terminal's text equals the text expected, where the stop's location
// "????:????" stands for any.
export function assertShown(actual, expected) {
  const parts = expected.split("????:????").map((part) => part.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"));
  if (!new RegExp(`^${parts.join("[0-9A-F]{4}:[0-9A-F]{4}")}$`).test(actual)) assert.equal(actual, expected);
}
