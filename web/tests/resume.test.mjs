// SPDX-License-Identifier: BSD-2-Clause
// A game in the page survives its page: played half way, reloaded, or
// closed and opened again in a tab that has the closed one's session,
// each game comes back with the same screen, waiting at the same question,
// and plays on to its transcript's end, served and from the single file. A
// record that is unreadable, altered or of another build is refused with
// its reason and a new game starts; a finished game is not resumed; and
// the page asks before the "#" part of the address takes a game away.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { GamePage, ROOT, byRole, games, sample, sites, statusLine, waitFor, withBrowser } from "./browser.mjs";
import { assertShown, shown, transcriptsOf } from "./transcript.mjs";

const shared = withBrowser();
const RESUMED = "Resumed where you left off";

// Each game's longest transcript: the most clock readings and typed lines.
const longest = games().map(({ name }) =>
  transcriptsOf(ROOT, [name]).reduce((most, t) => (t.typed.length > most.typed.length ? t : most)));

// Types the transcript's first `count` lines, each once the program waits
// for it.
async function playFirst(game, transcript, count) {
  for (const line of transcript.typed.slice(0, count)) {
    assert.equal(await game.next(), "reading");
    await game.page.keyboard.type(line.text);
    await game.press(line.enter ? "Enter" : "Control+D");
  }
  assert.equal(await game.next(), "reading");
}

// The page's own line about resuming, if it shows one.
const notice = (page) => page.$eval("#resumed", (line) => (line.hidden ? null : line.textContent));

// The page come back to, as reloaded or as a reopened tab; `game` is
// then the page to go on with.
const COMEBACKS = {
  async reload(game) {
    await game.page.reload();
    return game;
  },
  // A tab opened with the session of the one closed, as a browser's
  // "reopen closed tab" gives it: its session storage, and its address.
  async reopen(game, clock) {
    const url = game.page.url();
    const session = await game.page.evaluate(() => Object.entries(sessionStorage));
    await game.close();
    // once, in the tab's first document of the site; a blank one before it has no storage
    const restore = `(${(entries) => {
      try {
        if (sessionStorage.length > 0) return;
      } catch {
        return;
      }
      for (const [key, value] of entries) sessionStorage.setItem(key, value);
    }})(${JSON.stringify(session)})`;
    return GamePage.open(shared.browser, url, { clock, setup: restore });
  },
};

// Waits for the page come back to a game, and takes up its run from
// there; the program's clock then gives the readings of `clock` that the
// record did not hold.
async function cameBack(game, clock) {
  await waitFor(game.page, () => window.consolegames.state === "reading");
  game.state = "reading";
  [game.run, game.reads] = await game.page.evaluate((clock) => {
    const taken = JSON.parse(Object.values(sessionStorage)[0]).clock.length;
    const rest = clock.slice(Math.min(taken, clock.length - 1));
    window.consolegames.clock = () => {
      const [hours, minutes, seconds, hundredths] = rest.length > 1 ? rest.shift() : rest[0];
      return new Date(2000, 0, 1, hours, minutes, seconds, hundredths * 10);
    };
    return [window.consolegames.run, window.consolegames.reads];
  }, clock);
}

for (const site of ["served", "file"]) {
  describe(`${site}:`, { concurrency: 4 }, () => {
    const open = (program, options) => {
      const opened = GamePage.open(shared.browser, sites(shared.server.origin)[site].game(program), options);
      opened.then((game) => game.page.on("dialog", (dialog) => dialog.accept()));  // a reload in a game
      return opened;
    };

    for (const transcript of longest) {
      for (const [way, comeBack] of Object.entries(COMEBACKS)) {
        it(`${transcript.program}/${transcript.name}: ${way} half way, then plays on to the end`, async () => {
          const half = Math.ceil(transcript.typed.length / 2);
          let game = await open(transcript.program, { clock: transcript.clock });
          try {
            await playFirst(game, transcript, half);
            const screen = await game.text();
            assertShown(screen, shown(transcript, half));
            // the program's clock now reads otherwise: a resumed run takes the readings of its record
            game = await comeBack(game, [[23, 59, 59, 99]]);
            await cameBack(game, transcript.clock);
            assert.equal(await game.text(), screen);
            assert.equal(await notice(game.page), `${RESUMED} Start afresh`);
            const rest = { ...transcript, typed: transcript.typed.slice(half) };
            const read = half + (await game.play(rest));
            assertShown(await game.text(), shown(transcript, read) + statusLine(transcript.exit));
            assert.equal(await game.exitStatus(), transcript.exit);
            assert.deepEqual(game.errors, []);
          } finally {
            await game.close();
          }
        });
      }
    }

    const { transcript: SAMPLE, opening: OPENING, replyTo } = sample("lobshot", "sample_target");

    // How a record kept in the tab is spoilt, and what the page then says.
    const SPOILT = [
      { how: "unreadable", spoil: () => "{", says: /could not be read/ },
      { how: "of another build", spoil: (record) => ({ ...record, build: "0000000000000000" }), says: /another version/ },
      { how: "with an answer altered", says: /did not play again/,
        spoil: (record) => ({ ...record, keys: record.keys.map(([read, keys]) => [read, keys.replace("10", "11")]) }) },
      { how: "with a reading taken away", says: /did not play again/,
        spoil: (record) => ({ ...record, clock: record.clock.slice(1) }) },
    ];

    it("refuses a record that is unreadable, altered or of another build, and starts afresh", async () => {
      for (const { how, spoil, says } of SPOILT) {
        const game = await open("lobshot", { clock: SAMPLE.clock });
        try {
          assert.equal(await game.next(), "reading");
          await game.typeLine("10");
          assert.equal(await game.next(), "reading");
          const [[key, kept]] = await game.page.evaluate(() => Object.entries(sessionStorage));
          const spoilt = spoil(JSON.parse(kept));
          await game.page.evaluate((key, text) => sessionStorage.setItem(key, text), key,
            typeof spoilt === "string" ? spoilt : JSON.stringify(spoilt));
          await game.page.reload();
          await waitFor(game.page, () => window.consolegames.state === "reading");
          assert.match(await notice(game.page), says, how);
          assert.equal(await game.page.$(byRole("button", "Start afresh")), null, how);
          assert.equal(await game.text(), OPENING, how);
          assert.deepEqual(game.errors, [], how);
        } finally {
          await game.close();
        }
      }
    });

    it("starts afresh when asked, and resumes no finished game", async () => {
      const game = await open("lobshot", { clock: SAMPLE.clock });
      try {
        assert.equal(await game.next(), "reading");
        await game.typeLine("10");
        assert.equal(await game.next(), "reading");
        await game.page.reload();
        await cameBack(game, SAMPLE.clock);
        await game.page.locator(byRole("button", "Start afresh")).click();
        await waitFor(game.page, () => window.consolegames.run === 2 && window.consolegames.state === "reading");
        assert.equal(await notice(game.page), null);
        assert.equal(await game.text(), OPENING);
        // the new game is the one kept now
        game.run = 2;
        game.reads = 1;
        await game.typeLine("4");
        assert.equal(await game.next(), "reading");
        await game.page.reload();
        await cameBack(game, SAMPLE.clock);
        assert.equal(await game.text(), `${OPENING}4\n${replyTo("4")}`);
        await game.press("Control+C");
        assert.equal(await game.next(), "ended");
        await game.page.reload();
        await waitFor(game.page, () => window.consolegames.state === "reading");
        assert.equal(await notice(game.page), null);
        assert.equal(await game.text(), OPENING);
        assert.deepEqual(game.errors, []);
      } finally {
        await game.close();
      }
    });

    it("asks before a change of the address's # part leaves a game; staying keeps game and address", async () => {
      const game = await GamePage.open(shared.browser, sites(shared.server.origin)[site].game("lobshot"), { clock: SAMPLE.clock });
      try {
        assert.equal(await game.next(), "reading");
        const asked = [];
        for (const answer of ["dismiss", "accept"]) {
          const question = new Promise((resolve) => game.page.once("dialog", async (dialog) => {
            asked.push(dialog.message());
            await dialog[answer]();
            resolve();
          }));
          await game.page.evaluate(() => (location.hash = "hitstand"));
          await question;
          if (answer === "dismiss") {
            await game.typeLine("10");
            assert.equal(await game.next(), "reading");
            assert.equal(await game.text(), `${OPENING}10\n${replyTo("10")}`);
            assert.equal(await game.page.evaluate(() => location.hash), "#lobshot");
          }
        }
        await waitFor(game.page, () => window.consolegames.game === "hitstand" && window.consolegames.state === "reading");
        assert.match(asked[0], /lobshot.*resumes/);
        assert.deepEqual(game.errors, []);
      } finally {
        await game.close();
      }
    });
  });
}
