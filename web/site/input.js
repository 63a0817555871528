// SPDX-License-Identifier: BSD-2-Clause
// The text an input method or a soft keyboard gives the terminal, taken
// from the events that carry it rather than from the terminal's input
// field: a composition's text once it is committed, and a soft
// keyboard's Backspace and Enter. The emulator otherwise reads what
// changed in the field a task later, and compositions that follow each
// other before that task runs reach it twice, in part or not at all.
// Keys, and text inserted as a key's, are still the emulator's.
"use strict";

// `field` is the terminal's input field, `give` takes the text typed.
function takeTextInput(field, give) {
  const container = field.parentElement;
  // Caught on the way down to the field, an event `handle` takes (all
  // when it gives no answer) never reaches the emulator's own handlers.
  const take = (type, handle) =>
    container.addEventListener(type, (event) => {
      if (event.target === field && handle(event) !== false) event.stopPropagation();
    }, { capture: true });
  take("compositionstart", () => {});
  take("compositionupdate", () => {});
  take("compositionend", (event) => {
    if (event.data) give(event.data);
    field.value = "";
  });
  // Text inserted, as a key's own, is the emulator's; what the field gets
  // of a composition has come with its end.
  const KEYS = { deleteContentBackward: KEY.RUBOUT, insertLineBreak: KEY.ENTER, insertParagraph: KEY.ENTER };
  take("input", (event) => {
    if (event.isComposing || event.inputType === "insertCompositionText") return;
    if (!KEYS[event.inputType]) return false;
    give(KEYS[event.inputType]);
    field.value = "";
  });
  // A key an input method is handling gives no text of its own.
  take("keydown", (event) => event.isComposing || event.keyCode === 229);
}
