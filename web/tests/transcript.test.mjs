// SPDX-License-Identifier: BSD-2-Clause
// The web tests' transcript reader on the made-up cases that every reader
// of the suite is tested on, tests/transcript_cases.json.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { describe, it } from "node:test";
import { parse } from "./transcript.mjs";

const { cases } = JSON.parse(readFileSync(new URL("../../tests/transcript_cases.json", import.meta.url), "utf8"));

const two = (n) => String(n).padStart(2, "0");
const readingText = ([h, m, s, c]) => `${two(h)}:${two(m)}:${two(s)}.${two(c)}`;

// The input a transcript gives and the output it expects, from what parse
// tells of its typed lines.
function inputOf({ typed }) {
  return typed.map((t) => t.text + (t.enter ? "\n" : "")).join("");
}
function outputOf({ screen, typed }) {
  let output = "";
  let from = 0;
  for (const t of typed) {
    output += screen.slice(from, t.at);
    from = t.at + `«${t.text}»`.length + (t.enter ? 1 : 0);
  }
  return output + screen.slice(from);
}

describe("transcript reader", () => {
  for (const expected of cases) {
    it(expected.name, () => {
      if (expected.error) {
        assert.throws(() => parse(expected.transcript));
        return;
      }
      const read = parse(expected.transcript);
      assert.deepEqual(read.comments, expected.comments);
      assert.deepEqual(read.wanted, expected.wanted);
      assert.deepEqual(read.clock.map(readingText), expected.readings);
      assert.equal(read.exit, expected.exit);
      assert.equal(inputOf(read), expected.input);
      assert.equal(outputOf(read), expected.output);
    });
  }
});
