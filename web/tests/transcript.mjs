// SPDX-License-Identifier: BSD-2-Clause
// The one-file transcript of a session: a header of `clock` and `exit`
// lines, an empty line, then the screen, where each line the player types
// stands as «text» where the program reads it, followed by the "\n" that
// Enter echoes (none when the input ends in the middle of the line).
import assert from "node:assert/strict";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";

const TYPED = /«([^»]*)»(\n?)/g;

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

// clock: the readings in turn, as [hours, minutes, seconds, hundredths];
// exit: the exit code; screen: the text; typed: each typed line with where
// it stands in the screen and whether Enter ended it.
export function parse(text) {
  const blank = text.indexOf("\n\n");
  if (blank < 0) throw new Error("a transcript needs a header and an empty line");
  let clock = [[0, 0, 0, 0]];
  let exit = 0;
  for (const line of text.slice(0, blank).split("\n")) {
    const [word, ...values] = line.split(" ");
    if (word === "clock") clock = values.map(reading);
    else if (word === "exit") exit = Number(values[0]);
    else throw new Error(`unknown header line: ${line}`);
  }
  const screen = text.slice(blank + 2);
  const typed = [...screen.matchAll(TYPED)].map((m) => ({ text: m[1], enter: m[2] === "\n", at: m.index }));
  return { clock, exit, screen, typed };
}

function reading(text) {
  const match = /^(\d\d):(\d\d):(\d\d)\.(\d\d)$/.exec(text);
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
