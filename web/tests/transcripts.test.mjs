// SPDX-License-Identifier: BSD-2-Clause
// Every transcript of every program, replayed in the browser, served and
// from the single file: each typed line is typed when the program waits for
// it, Ctrl-D ends the input when the transcript's lines are used up, and the
// terminal then shows the transcript's screen and the exit status.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { GamePage, ROOT, games, sites, statusLine, withBrowser } from "./browser.mjs";
import { assertShown, shown, transcriptsOf } from "./transcript.mjs";

const programs = games().map((game) => game.name);
const transcripts = transcriptsOf(ROOT, programs);

const shared = withBrowser();

it("has transcripts of every game on the site", () => {
  assert.deepEqual([...new Set(transcripts.map((t) => t.program))], programs);
});

for (const site of ["served", "file"]) {
  describe(`${site}:`, { concurrency: 4 }, () => {
    for (const transcript of transcripts) {
      it(`${transcript.program}/${transcript.name}`, async () => {
        const url = sites(shared.server.origin)[site].game(transcript.program);
        const game = await GamePage.open(shared.browser, url, transcript.clock);
        try {
          const read = await game.play(transcript);
          assertShown(await game.text(), shown(transcript, read) + statusLine(transcript.exit));
          assert.equal(await game.exitStatus(), transcript.exit);
          assert.deepEqual(game.errors, []);
        } finally {
          await game.close();
        }
      });
    }
  });
}
