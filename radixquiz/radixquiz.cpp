// SPDX-License-Identifier: BSD-2-Clause
#include "radixquiz/radixquiz.h"

#include <algorithm>
#include <iterator>

#include "console/shortstring.h"

namespace radixquiz {

using console::Int;
using console::Line;

namespace {

// The value of the digits an answer begins with. Every digit from 0 to 9
// counts in every base. Five digits can pass 32767: the value is held wider,
// so that it never wraps round into a right answer.
std::int32_t ValueOf(std::string_view typed, std::int32_t FACTOR) {
  std::int32_t INTER = 0;
  for (const char c : typed) {
    if (c < '0' || c > '9') break;
    INTER = INTER * FACTOR + (c - '0');
  }
  return INTER;
}

}  // namespace

// Writes a random number in base FIRST, leading zeros shown, and gives its value.
std::int16_t Game::MAKENUMBER(BASE FIRST) {
  std::int16_t NUM = 0;
  con.WriteText(QUESTIONLABEL[FIRST]);
  for (std::int16_t INDEX = 1; INDEX <= DIGITS[FIRST]; ++INDEX) {
    const auto digit = static_cast<std::int16_t>(chance.RandomBelow(RADIX[FIRST]));
    NUM = static_cast<std::int16_t>(NUM * RADIX[FIRST] + digit);
    con.WriteInt(digit, 1);
  }
  return NUM;
}

// Reads an answer in base READBASE; tells whether it is ANSWER.
bool Game::GETNUMBER(BASE READBASE, std::int16_t ANSWER) {
  con.Write(" -> ", ANSWERLABEL[READBASE]);
  const std::int16_t FACTOR = RADIX[READBASE];
  const console::ShortString<5> typed = con.ReadString<5>();
  if (ValueOf(typed, FACTOR) == ANSWER) return true;
  con.Write("Wrong!!!", Line);
  return false;
}

// Sets the bases of the conversion INPUT names; false when it names none.
bool Game::TakeChoice() {
  // std::find_if, not std::ranges::find: the web build's C++ library has no ranges.
  const CONVERSION* const named =
      std::find_if(std::begin(CONVERSIONS), std::end(CONVERSIONS),
                   [this](const CONVERSION& conversion) { return conversion.choice == INPUT; });
  if (named == std::end(CONVERSIONS)) return false;
  FROMBASE = named->from;
  TOBASE = named->to;
  return true;
}

// Asks for a conversion until one is chosen; false when the input ends first.
bool Game::ChooseConversion() {
  con.WriteText("Which number? ");
  INPUT = con.ReadChar();
  do {
    GOOD = TakeChoice();
    if (!GOOD) {
      if (con.InputExhausted()) return false;
      con.Write("Illegal number", Line);
      con.WriteText("Which number? ");
      INPUT = con.ReadChar();
    }
  } while (!GOOD);
  return true;
}

void Game::Drill() {
  chance.ReseedFromClock();
  RIGHT = 0;
  for (I = 1; I <= QUESTIONS; ++I) {
    if (GETNUMBER(TOBASE, MAKENUMBER(FROMBASE))) ++RIGHT;
  }
  con.WriteLine();
  con.Write("You got ", Int(RIGHT, 2), " out of 10", Line);
  con.WriteLine();
}

void Game::Quiz() {
  con.Write("Which would you like?", Line);
  for (const CONVERSION& conversion : CONVERSIONS) con.Write(conversion.line, Line);
  do {
    if (!ChooseConversion()) return;
    Drill();
    con.Write("Again? ", Line);
    CH = con.ReadChar();
  } while (console::IsYes(CH));
}

void Play(console::Console& con, console::Chance& chance) {
  Game game{con, chance};
  game.Quiz();
}

}  // namespace radixquiz
