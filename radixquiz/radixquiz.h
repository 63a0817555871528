// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <cstdint>
#include <string_view>

#include "console/chance.h"
#include "console/console.h"

namespace radixquiz {

enum BASE : std::uint8_t { BINARY, OCTAL, DECIMAL };

inline constexpr std::int16_t BASE2 = 2;
inline constexpr std::int16_t BASE8 = 8;
inline constexpr std::int16_t BASE10 = 10;
inline constexpr std::int16_t QUESTIONS = 10;  // in a drill; the score line says "out of 10"

// By BASE: how a question is written and an answer asked for and read.
inline constexpr std::string_view QUESTIONLABEL[] = {"Binary: ", "Octal: ", "Decimal: "};
inline constexpr std::int16_t DIGITS[] = {5, 2, 2};
inline constexpr std::string_view ANSWERLABEL[] = {" binary: ", " octal: ", " decimal: "};
inline constexpr std::int16_t RADIX[] = {BASE2, BASE8, BASE10};

// The conversions of the menu.
struct CONVERSION {
  char choice;
  std::string_view line;
  BASE from;
  BASE to;
};
inline constexpr CONVERSION CONVERSIONS[] = {
    {'1', "1) Binary to decimal", BINARY, DECIMAL},
    {'2', "2) Binary to octal", BINARY, OCTAL},
    {'3', "3) Octal to decimal", OCTAL, DECIMAL},
};

// One run of the quiz: the menu, then drills of ten questions.
struct Game {
  console::Console& con;
  console::Chance& chance;

  BASE FROMBASE = BINARY;
  BASE TOBASE = DECIMAL;
  char INPUT = 0;
  bool GOOD = false;
  std::int16_t I = 0;
  std::int16_t RIGHT = 0;
  char CH = 0;

  std::int16_t MAKENUMBER(BASE FIRST);
  bool GETNUMBER(BASE READBASE, std::int16_t ANSWER);
  bool TakeChoice();
  bool ChooseConversion();
  void Drill();
  void Quiz();
};
static_assert(console::LeftByTheStop<Game>);

void Play(console::Console& con, console::Chance& chance);

}  // namespace radixquiz
