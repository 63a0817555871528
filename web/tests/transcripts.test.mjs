// SPDX-License-Identifier: BSD-2-Clause
// Every transcript of every program, replayed in the browser, served and
// from the single file: each typed line is typed when the program waits for
// it, Ctrl-D ends the input when the transcript's lines are used up, and the
// terminal then shows the transcript's screen and the exit status, and
// the page's live region has read out each line the program wrote, and
// the status, in order.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { GamePage, ROOT, games, sites, statusLine, withBrowser, writtenParts } from "./browser.mjs";
import { assertShown, shown, transcriptsOf } from "./transcript.mjs";

const programs = games().map((game) => game.name);
const transcripts = transcriptsOf(ROOT, programs);

const shared = withBrowser();

it("has transcripts of every game on the site", () => {
  assert.deepEqual([...new Set(transcripts.map((t) => t.program))], programs);
});

// What a screen reader is to get of a run of the transcript whose program
// read `read` typed lines: each line the program wrote, a question it
// waited at apart from what followed on its line, and the status line.
// The transcript marks where the program read a typed line; where it
// waited for the end of the input, the screen's text then (`inputEnd`)
// shows.
function spokenLines(transcript, read, inputEnd) {
  const parts = writtenParts(transcript, read);
  if (inputEnd !== undefined) {
    const tail = parts.pop();
    const at = inputEnd.length - (shown(transcript, read).length - tail.length);
    parts.push(tail.slice(0, at), tail.slice(at));
  }
  const lines = parts.flatMap((part) => part.split("\n")).filter((line) => line);
  return [...lines, statusLine(transcript.exit).trim()];
}

for (const site of ["served", "file"]) {
  describe(`${site}:`, { concurrency: 4 }, () => {
    for (const transcript of transcripts) {
      it(`${transcript.program}/${transcript.name}`, async () => {
        const url = sites(shared.server.origin)[site].game(transcript.program);
        const game = await GamePage.open(shared.browser, url, { clock: transcript.clock });
        try {
          const read = await game.play(transcript);
          assertShown(await game.text(), shown(transcript, read) + statusLine(transcript.exit));
          assert.equal(await game.exitStatus(), transcript.exit);
          assertShown(await game.spoken(), spokenLines(transcript, read, game.inputEnd).join("\n"));
          assert.deepEqual(game.errors, []);
        } finally {
          await game.close();
        }
      });
    }
  });
}
