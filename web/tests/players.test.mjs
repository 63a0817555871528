// SPDX-License-Identifier: BSD-2-Clause
// The page for every player, served and from the single file: read out to
// a screen reader and left by the keyboard alone, copied from, played on a
// phone's touch screen and soft keyboard, interrupted while it loads, and
// not left in the middle of a game without a question.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { ENGINE, GamePage, ROOT, byRole, firstPrompt, games, launch, openPage, press, sample, sites, statusLine,
  waitFor, watchModules, withBrowser } from "./browser.mjs";
import { assertShown, shown, transcriptsOf } from "./transcript.mjs";

const { transcript: SAMPLE, opening: OPENING, replyTo } = sample("lobshot", "sample_target");
const PHONE = { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };

const shared = withBrowser();

const lines = (text) => text.split("\n").filter((line) => line);
const focused = (page) => page.evaluate(() => document.activeElement.closest("#terminal") ? "terminal" : document.activeElement.textContent);

// Waits until the terminal's cursor stands after `text`.
function echoed(page, text) {
  return waitFor(page, (text) => {
    const { terminal } = window.consolegames;
    const buffer = terminal.buffer.active;
    const row = buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(false, 0, buffer.cursorX);
    return row.endsWith(text);
  }, text);
}

// Each game's transcript with the most output.
const longest = games().map(({ name }) =>
  transcriptsOf(ROOT, [name]).reduce((most, t) => (t.screen.length > most.screen.length ? t : most)));

// The words the terminal shows cut in two: each as its two parts, where
// the characters of a line the terminal wrapped stand in two line boxes.
// Only the rows in sight are drawn: the text is scrolled through, a
// window at a time, each overlapping the last by a row.
function cutWords(page) {
  return page.evaluate(async () => {
    const { terminal } = window.consolegames;
    await new Promise((resolve) => terminal.write("", resolve));
    const buffer = terminal.buffer.active;
    const drawn = () => new Promise((resolve) => {
      const watch = terminal.onRender(() => resolve(watch.dispose()));
    });
    // the text node and offset of a row's `index`th character
    const at = (row, index) => {
      const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (index <= node.length) return [node, index];
        index -= node.length;
      }
    };
    const cut = [];
    for (let top = 0; ; top = Math.min(top + terminal.rows - 1, buffer.baseY)) {
      if (buffer.viewportY !== top) {
        const scrolled = drawn();
        terminal.scrollToLine(top);
        await scrolled;
      }
      const rows = [...terminal.element.querySelectorAll(".xterm-rows > div")];
      for (let i = 0; i + 1 < rows.length; i++) {
        if (!buffer.getLine(top + i + 1)?.isWrapped) continue;
        const [end, start] = [/\S+$/.exec(rows[i].textContent), /^\S+/.exec(rows[i + 1].textContent)];
        // a word longer than a row is cut wherever it stands
        if (!end || !start || end[0].length + start[0].length > terminal.cols) continue;
        const word = document.createRange();
        word.setStart(...at(rows[i], end.index));
        word.setEnd(...at(rows[i + 1], start[0].length));
        if (new Set([...word.getClientRects()].map((box) => Math.round(box.top))).size > 1) cut.push(`${end[0]}|${start[0]}`);
      }
      if (top === buffer.baseY) return cut;
    }
  });
}

// Closes the page as the player would leave it: "asked" when it asks
// first (and the player stays), else "closed".
async function leaving(page) {
  const asked = new Promise((resolve) =>
    page.once("dialog", async (dialog) => {
      assert.equal(dialog.type(), "beforeunload");
      await dialog.dismiss();
      resolve("asked");
    }),
  );
  const closed = new Promise((resolve) => page.once("close", () => resolve("closed")));
  await page.close({ runBeforeUnload: true });
  return Promise.race([asked, closed]);
}

// Composes text in the page's focused field as an input method does,
// step by step (each step the whole text composed so far), commits the
// last step and presses Enter, none of it waiting for the page.
// Chromium's own input method interface does it, on a CPU slowed six
// times as a phone's; Firefox has none for a driver, and gets the events
// an input method and the key give, all in one task.
async function composer(page) {
  if (ENGINE === "chromium") {
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 6 });
    return async (steps) => {
      for (const text of steps) {
        await cdp.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
      }
      await cdp.send("Input.insertText", { text: steps.at(-1) });
      await press(page, "Enter");
    };
  }
  return (steps) => page.evaluate((steps) => {
    const field = document.activeElement;
    const before = field.value;
    field.dispatchEvent(new CompositionEvent("compositionstart", { data: "" }));
    for (const text of steps) {
      field.value = before + text;
      field.dispatchEvent(new CompositionEvent("compositionupdate", { data: text }));
      field.dispatchEvent(new InputEvent("input", { data: text, inputType: "insertCompositionText", isComposing: true }));
    }
    field.dispatchEvent(new CompositionEvent("compositionend", { data: steps.at(-1) }));
    field.dispatchEvent(new InputEvent("input", { data: steps.at(-1), inputType: "insertCompositionText" }));
    field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", code: "Enter", keyCode: 13, bubbles: true }));
  }, steps);
}

// Each way of leaving a game: `inPage` where the page stays and asks
// itself, in words of its own; elsewhere the browser asks, in its own.
const LEAVING = [
  { way: "Back", leave: (page) => page.evaluate(() => history.back()), inPage: (site) => site === "file" },
  { way: "All games", leave: (page) => page.click(byRole("link", "All games")), inPage: (site) => site === "file" },
  { way: "another game after #", leave: (page) => page.evaluate(() => (location.hash = "hitstand")), inPage: () => true },
  { way: "reload", leave: (page) => page.evaluate(() => location.reload()), inPage: () => false },
  { way: "closing", leave: (page) => page.close({ runBeforeUnload: true }), inPage: () => false },
];

for (const site of ["served", "file"]) {
  describe(`${site}:`, { concurrency: 4 }, () => {
    async function playing(body, { program = "lobshot", clock = SAMPLE.clock, ...options } = {}) {
      const game = await GamePage.open(shared.browser, sites(shared.server.origin)[site].game(program), { clock, ...options });
      try {
        await body(game);
        assert.deepEqual(game.errors, []);
      } finally {
        await game.close();
      }
    }

    it("reads out each line the program writes once, and none of the echo, to a labelled input", async () => {
      await playing(async (game) => {
        assert.equal(await game.next(), "reading");
        const input = await game.page.$(byRole("textbox", "Your answer"));
        assert.ok(await input.evaluate((element) => element === document.activeElement), "the input has the focus");
        assert.equal(await input.evaluate((element) => element.getAttribute("aria-describedby")), null,
          "the keys are not read before every question");
        assert.equal(await game.spoken(), lines(OPENING).join("\n"));
        await game.page.keyboard.type("10");
        assert.equal(await game.spoken(), lines(OPENING).join("\n"), "keys typed are not read out again");
        await game.press("Enter");
        assert.equal(await game.next(), "reading");
        assert.equal(await game.spoken(), [...lines(OPENING), ...lines(replyTo("10"))].join("\n"));
      });
    });

    it("leaves the terminal by Escape and then Tab, either way; Tab alone is typed", async () => {
      for (const [tab, reached] of [["Tab", "Stop"], ["Shift+Tab", "All games"]]) {
        await playing(async (game) => {
          assert.equal(await game.next(), "reading");
          await game.press(tab);
          assert.equal(await focused(game.page), "terminal", tab);
          await game.press("Escape");
          await game.press(tab);
          assert.equal(await focused(game.page), reached, `Escape, ${tab}`);
          // the Tab typed stands before the answer, where a number may have blanks
          await game.page.click("#terminal");
          await game.typeLine("10");
          assert.equal(await game.next(), "reading");
          assert.match(await game.text(), new RegExp(`10\n${replyTo("10").replace(/[?]/g, "\\?")}$`));
        });
      }
    });

    it("copies the selection with Ctrl-C or Ctrl+Shift+C and reads on", async () => {
      // What the page puts on the clipboard, kept by the page itself: no
      // engine lets a test read the system's clipboard.
      const clipboard = () => {
        window.copied = [];
        Object.defineProperty(Navigator.prototype, "clipboard", {
          configurable: true,
          get: () => ({ writeText: async (text) => window.copied.push(text) }),
        });
      };
      for (const keys of ["Control+C", "Control+Shift+C"]) {
        await playing(async (game) => {
          assert.equal(await game.next(), "reading");
          const selected = await game.page.evaluate(() => {
            window.consolegames.terminal.selectLines(0, 0);
            return window.consolegames.terminal.getSelection();
          });
          assert.equal(selected.trim(), lines(OPENING)[0]);
          await game.press(keys);
          await waitFor(game.page, (selected) => window.copied.includes(selected), selected);
          await game.typeLine("10");
          assert.equal(await game.next(), "reading", keys);
          assert.equal(await game.text(), `${OPENING}10\n${replyTo("10")}`);
        }, { setup: clipboard });
      }
    });

    it("stops a game that is still loading with status 255 and no output, as a native program", async () => {
      const hold = () => (window.held = new Promise((resolve) => (window.release = resolve)));
      await playing(async (game) => {
        await waitFor(game.page, () => window.consolegames.run === 1 && window.consolegames.state === "loading");
        await game.press("Control+C");
        assert.equal(await game.next(), "ended");
        await game.page.evaluate(() => window.release());
        assert.equal(await game.exitStatus(), 255);
        assert.equal(await game.text(), `^C${statusLine(255)}`);
        assert.equal(await game.spoken(), statusLine(255).trim());
      }, { setup: [watchModules, hold] });
    });

    it("asks before leaving only while a game runs", async () => {
      await playing(async (game) => {
        assert.equal(await game.next(), "reading");
        await game.page.keyboard.type("1");  // a page the player never touched may go without a question
        assert.equal(await leaving(game.page), "asked");
        await game.press("Control+C");
        assert.equal(await game.next(), "ended");
        assert.equal(await leaving(game.page), "closed");
      });
    });

    it("asks before a game in play is left any way, and staying, plays on", async () => {
      for (const { way, leave, inPage } of LEAVING) {
        // from the start page, for a way Back
        const game = await GamePage.open(shared.browser, sites(shared.server.origin)[site].start, { clock: SAMPLE.clock });
        try {
          // a click, not a locator's: that waits for the link to stand still
          // over two frames, which a busy browser may not draw in 30 seconds
          await game.page.click(byRole("link", `lobshot ${games().find((g) => g.name === "lobshot").summary}`));
          await firstPrompt(game.page, "lobshot");
          await game.page.keyboard.type("1");
          const asked = new Promise((resolve) => game.page.once("dialog", async (dialog) => {
            const question = { type: dialog.type(), message: dialog.message() };
            await dialog.dismiss();
            resolve(question);
          }));
          await leave(game.page);
          const { type, message } = await asked;
          if (inPage(site)) {
            assert.equal(type, "confirm", way);
            assert.match(message, /Leave lobshot\? It is kept, and resumes when you come back to it/, way);
          } else {
            assert.equal(type, "beforeunload", way);
          }
          await game.page.click("#terminal");  // where a link that was followed left the focus
          await game.typeLine("0");
          assert.equal(await game.next(), "reading", way);
          assert.equal(await game.text(), `${OPENING}10\n${replyTo("10")}`, way);
          assert.equal(await game.page.evaluate(() => location.hash), "#lobshot", way);
          assert.deepEqual(game.errors, [], way);
        } finally {
          await game.close();
        }
      }
    });

    describe("on a phone's touch screen", () => {
      // Each on-screen button, and the key it stands for.
      const CONTROLS = [
        { button: "Stop", key: "Control+C" },
        { button: "End input", key: "Control+D" },
      ];

      it("has buttons that do what the interrupt and the end of input do", async () => {
        for (const { button, key } of CONTROLS) {
          const ends = [];
          for (const control of ["button", "key"]) {
            await playing(async (game) => {
              assert.equal(await game.next(), "reading");
              await game.typeLine("10");
              assert.equal(await game.next(), "reading");
              const target = await game.page.$(byRole("button", button));
              assert.ok((await target.boundingBox()).height >= 24, `${button} is at least 24 pixels high`);
              if (control === "button") await target.tap();
              else await game.press(key);
              assert.equal(await game.next(), "ended");
              ends.push({ status: await game.exitStatus(), text: await game.text() });
              assert.ok((await (await game.page.$(byRole("button", "Play again"))).boundingBox()).height >= 24);
            }, { device: PHONE });
          }
          assert.deepEqual(ends[0], ends[1], `${button} and ${key}`);
        }
      });

      it("takes the soft keyboard's and an input method's text", async () => {
        await playing(async (game) => {
          assert.equal(await game.next(), "reading");
          await (await game.page.$("#terminal")).tap();
          for (const character of "10") await game.page.keyboard.sendCharacter(character);
          await echoed(game.page, "10");
          await game.press("Enter");
          assert.equal(await game.next(), "reading");
          // an input method composes the text, then commits it
          await game.page.evaluate(() => {
            const input = document.activeElement;
            input.dispatchEvent(new CompositionEvent("compositionstart", { data: "" }));
            input.value += "4";
            input.dispatchEvent(new CompositionEvent("compositionupdate", { data: "4" }));
            input.dispatchEvent(new InputEvent("input", { data: "4", inputType: "insertCompositionText", isComposing: true }));
            input.dispatchEvent(new CompositionEvent("compositionend", { data: "4" }));
          });
          // the player sees the text the input method gave before Enter
          await echoed(game.page, "4");
          await game.press("Enter");
          assert.equal(await game.next(), "reading");
          assert.equal(await game.text(), `${OPENING}10\n${replyTo("10")}4\n${replyTo("4")}`);
        }, { device: PHONE });
      });

      it("shows no key hints, every control a finger's size, and Stop and End input in sight", async () => {
        // a phone, a small phone, and a laptop's window at 200 % zoom
        const VIEWS = [PHONE, { ...PHONE, width: 320, height: 568 }, { width: 640, height: 400, deviceScaleFactor: 2 }];
        for (const device of VIEWS) {
          await playing(async (game) => {
            assert.equal(await game.next(), "reading");
            await game.typeLine("10");
            assert.equal(await game.next(), "reading");
            const look = await game.page.evaluate(() => {
              const seen = (element) => element.checkVisibility();
              const controls = [...document.querySelectorAll("#play a, #play button")].filter(seen);
              return {
                keys: seen(document.getElementById("keys")),
                small: controls.filter((c) => c.getBoundingClientRect().height < 44).map((c) => c.textContent),
                hidden: ["interrupt", "end-input"].filter((id) => {
                  const box = document.getElementById(id).getBoundingClientRect();
                  return box.top < 0 || box.bottom > innerHeight;
                }),
                touch: matchMedia("(hover: none) and (pointer: coarse)").matches,
              };
            });
            const where = `${device.width} by ${device.height}`;
            assert.equal(look.keys, !look.touch, `${where}: key hints on a screen ${look.touch ? "without" : "with"} keys`);
            assert.deepEqual(look.small, [], `${where}: controls under 44 pixels`);
            assert.deepEqual(look.hidden, [], `${where}: out of sight while the game reads`);
          }, { device });
        }
      });

      it("tells of the keys on the start page only where there are keys, and of the buttons elsewhere", async () => {
        const touching = ENGINE === "firefox" ? await launch({ touch: true }) : shared.browser;
        for (const [browser, device] of [[touching, PHONE], [shared.browser, { width: 1280, height: 720 }]]) {
          const context = await browser.createBrowserContext();
          try {
            const page = await openPage(context);
            await page.setViewport(device);
            await page.goto(sites(shared.server.origin)[site].start);
            const look = await page.evaluate(() => ({
              keys: [...document.querySelectorAll("kbd")].filter((key) => key.checkVisibility()).map((key) => key.textContent),
              how: document.querySelector(".how").innerText,
              touch: matchMedia("(hover: none) and (pointer: coarse)").matches,
            }));
            const where = `${device.width} pixels wide, ${look.touch ? "touch" : "keys"}`;
            assert.equal(look.touch, device === PHONE, where);
            assert.equal(look.keys.includes("Ctrl"), !look.touch, where);
            assert.equal(/Stop button/.test(look.how), look.touch, where);
          } finally {
            await context.close();
          }
        }
        if (touching !== shared.browser) await touching.close();
      });

      it("takes what an input method commits once and in order, compositions back to back, the CPU slowed", async () => {
        const TRIES = 9;
        await playing(async (game) => {
          assert.equal(await game.next(), "reading");
          await (await game.page.$("#terminal")).tap();
          const compose = await composer(game.page);
          for (let i = 0; i < TRIES; i++) {
            // "1", then "10", committed, and Enter at once
            await compose(["1", "10"]);
            assert.equal(await game.next(), "reading");
          }
          assert.equal(await game.text(), OPENING + `10\n${replyTo("10")}`.repeat(TRIES));
        }, { device: PHONE });
      });

      it("cuts no word in two at 320 and 390 pixels, and shows the program's text", async () => {
        for (const device of [{ ...PHONE, width: 320, height: 568 }, PHONE]) {
          for (const transcript of longest) {
            await playing(async (game) => {
              const read = await game.play(transcript);
              const where = `${transcript.program}/${transcript.name} at ${device.width} pixels`;
              assert.deepEqual(await cutWords(game.page), [], where);
              assertShown(await game.text(), shown(transcript, read) + statusLine(transcript.exit));
            }, { program: transcript.program, clock: transcript.clock, device });
          }
        }
      });

      it("fits each game's widest line where the type stays 11 pixels or more, and wraps below", async () => {
        for (const { name, columns } of games()) {
          await playing(async (game) => {
            await game.next();
            const fit = await game.page.evaluate(() => {
              const { terminal } = window.consolegames;
              return { cols: terminal.cols, type: terminal.options.fontSize, page: document.documentElement.scrollWidth };
            });
            assert.ok(fit.type >= 11, `${name}: type of ${fit.type} pixels`);
            assert.ok(fit.cols >= columns || fit.type === 11, `${name}: ${fit.cols} columns for lines of ${columns} at ${fit.type} pixels`);
            assert.ok(fit.page <= PHONE.width, `${name}: the page is ${fit.page} pixels wide`);
          }, { program: name, clock: [[0, 0, 0, 0]], device: PHONE });
        }
      });
    });
  });

  // Alone in its browser: a page takes the focus only while no other is
  // opened beside it.
  describe(`${site}, alone:`, () => {
    it("reads out the keys on F1, and the question waiting on coming back to the terminal", async () => {
      const game = await GamePage.open(shared.browser, sites(shared.server.origin)[site].game("lobshot"), { clock: SAMPLE.clock });
      try {
        await game.page.bringToFront();
        assert.equal(await game.next(), "reading");
        const notice = () => game.page.$eval(byRole("status"), (region) => region.textContent);
        await game.press("F1");
        assert.match(await notice(), /Esc.*then.*Tab.*leaves the terminal/s);
        await game.press("Escape");
        await game.press("Tab");
        await game.press("Shift+Tab");
        assert.equal(await notice(), lines(OPENING).at(-1));
        await game.typeLine("10");
        assert.equal(await game.next(), "reading");
        assert.equal(await game.spoken(), [...lines(OPENING), ...lines(replyTo("10"))].join("\n"));
        assert.deepEqual(game.errors, []);
      } finally {
        await game.close();
      }
    });

  });
}
