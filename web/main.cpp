// SPDX-License-Identifier: BSD-2-Clause
// The entry point of one game in a web page, built once per game with GAME
// naming its namespace. The page calls play() on a fresh module instance
// for every run and gets the exit code when the program has ended.
#include <emscripten.h>

#include "console/program.h"
#include "web/terminal.h"

namespace GAME {
extern const console::Record RECORD;
void Play(console::Console& con, console::Chance& chance);
}  // namespace GAME

extern "C" EMSCRIPTEN_KEEPALIVE int play() {
  web::TerminalSource input;
  web::TerminalSink output;
  web::PageClock clock;
  console::Console console(input, output);
  console.MODULE = GAME::RECORD.module;
  console::Chance chance(clock);
  return console::RunToExit(console, chance, GAME::Play);
}
