// Every transcript of every program, replayed in the browser, served and
// from the single file: each typed line is typed when the program waits for
// it, Ctrl-D ends the input when the transcript's lines are used up, and the
// terminal then shows the transcript's screen and the exit status.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { GamePage, ROOT, games, launch, serve, sites, statusLine } from "./browser.mjs";
import { assertShown, shown, transcriptsOf } from "./transcript.mjs";

const programs = games().map((game) => game.name);
const transcripts = transcriptsOf(ROOT, programs);

async function replay(game, transcript) {
  let read = 0;
  for (let state = await game.next(); state === "reading"; state = await game.next()) {
    assert.ok(read <= transcript.typed.length, "the program reads on after the end of its input");
    const line = transcript.typed[read++];
    if (!line) {
      await game.press("Control+D");
    } else if (line.enter) {
      await game.typeLine(line.text);
    } else {
      await game.page.keyboard.type(line.text);
      await game.press("Control+D");
    }
  }
  return Math.min(read, transcript.typed.length);
}

let browser;
let server;
before(async () => {
  [browser, server] = await Promise.all([launch(), serve()]);
});
after(async () => {
  await browser?.close();
  server?.close();
});

it("has transcripts of every game on the site", () => {
  assert.deepEqual([...new Set(transcripts.map((t) => t.program))], programs);
});

for (const site of ["served", "file"]) {
  describe(`${site}:`, { concurrency: 4 }, () => {
    for (const transcript of transcripts) {
      it(`${transcript.program}/${transcript.name}`, async () => {
        const url = sites(server.origin)[site].game(transcript.program);
        const game = await GamePage.open(browser, url, transcript.clock);
        try {
          const read = await replay(game, transcript);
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
