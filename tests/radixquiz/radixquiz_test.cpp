// SPDX-License-Identifier: BSD-2-Clause
#include <gtest/gtest.h>

#include <string>

#include "radixquiz/radixquiz.h"
#include "tests/support/script.h"
#include "tests/support/transcript.h"

namespace radixquiz {
namespace {

// The menu's question, its refusal and the verdict on a wrong answer, as
// the transcripts show them.
const transcript::Case kStartOfRun = transcript::Load(SOURCE_DIR, "radixquiz", "start_of_run");
const std::string kWhichNumber = transcript::QuestionFor(kStartOfRun, "1");
const std::string kIllegal = transcript::ReplyTo(kStartOfRun, "4");
const std::string kWrong = transcript::ReplyTo(transcript::Load(SOURCE_DIR, "radixquiz", "answer_scan"), " 18");

// A game on a scripted terminal, its chance source seeded from one reading.
struct Quiz : script::Session<> {
  // The reseed takes the one scripted reading before a test calls any routine, so the numbers
  // drawn depend on that reading alone.
  explicit Quiz(std::string_view typed, std::string_view reading = "00:00:00.00")
      : Session(typed, script::Readings({reading}), script::CaptureSink(/*terminal=*/true)), game{con, chance} {
    chance.ReseedFromClock();
  }

  // Built from the session's con and chance, which exist by then because the base class is
  // constructed before this member.
  Game game;
};

struct Question {
  BASE base;
  const char* reading;
  const char* digits;
  std::int16_t value;
};

TEST(MakeNumber, WritesEveryDigitAndGivesTheValue) {
  // The digits are compared as text and the value as a number, so a leading zero has to be
  // written: 06 has the value 6. In binary 11011 is 16 + 8 + 2 + 1 = 27.
  const Question cases[] = {
      {BINARY, "12:34:56.78", "11011", 27},
      {OCTAL, "12:34:56.78", "77", 63},
      {DECIMAL, "12:34:56.78", "57", 57},
      {DECIMAL, "00:00:00.00", "06", 6},
  };
  for (const Question& c : cases) {
    Quiz quiz("", c.reading);
    EXPECT_EQ(quiz.game.MAKENUMBER(c.base), c.value) << c.digits;
    EXPECT_EQ(quiz.output.text, std::string(QUESTIONLABEL[c.base]) + c.digits);
  }
}

struct Answer {
  BASE base;
  const char* typed;  // one input line
  // The number the quiz expects, handed to GETNUMBER; it need not be what the typed line amounts
  // to.
  std::int16_t ANSWER;
  bool right;
};

TEST(GetNumber, ScansTheLeadingDigitsInTheRadix) {
  // Scanning stops at the first character that is no decimal digit, so " 13" counts as 0: wrong
  // for 13, right for 0. Only five characters count, which leaves 00000 of "00000013". A digit too
  // large for the radix still adds its value. The wrapped values are 65549 - 65536 = 13, 99999 -
  // 131072 = -31073 and, in octal, 9 * 4681 = 42129, less 65536 = -23407.
  const Answer cases[] = {
      {DECIMAL, "13", 13, true},
      {DECIMAL, "13abc", 13, true},
      {DECIMAL, " 13", 13, false},
      {DECIMAL, " 13", 0, true},
      {DECIMAL, "", 0, true},
      {DECIMAL, "123456", 12345, true},  // the sixth character is dropped
      {DECIMAL, "00000013", 0, true},
      {DECIMAL, "65549", 13, false},      // must not wrap round to 13
      {DECIMAL, "99999", -31073, false},  // nor to what 16 bits make of it
      {OCTAL, "21", 17, true},
      {OCTAL, "19", 17, true},  // 1 * 8 + 9
      {OCTAL, "99999", -23407, false},
      {BINARY, "10001", 17, true},
      {BINARY, "12", 4, true},  // 1 * 2 + 2
  };
  for (const Answer& c : cases) {
    Quiz quiz(std::string(c.typed) + "\n");
    EXPECT_EQ(quiz.game.GETNUMBER(c.base, c.ANSWER), c.right) << '"' << c.typed << '"';
    // The question's end asks for the answer in its base.
    const std::string asked(ANSWERLABEL[c.base]);
    // A right answer gets no verdict here, so the output must still end with the label.
    EXPECT_TRUE(quiz.output.text.ends_with(c.right ? asked : asked + kWrong)) << '"' << c.typed << '"';
  }
}

TEST(GetNumber, TakesOneLinePerAnswer) {
  // The unused 6789 must go with its line, or the second call would scan it instead of the 7.
  Quiz quiz("123456789\n7\n");
  EXPECT_TRUE(quiz.game.GETNUMBER(DECIMAL, 12345));
  EXPECT_TRUE(quiz.game.GETNUMBER(DECIMAL, 7));
}

struct Choice {
  const char* input;
  BASE from;
  BASE to;
  int refusals;
};

TEST(ChooseConversion, TakesTheFirstCharacterOfTheLine) {
  // A leading blank is itself the choice, so " 3" is refused. An empty line takes the following
  // line with it, and the two together cost a single refusal.
  const Choice cases[] = {
      {"1\n", BINARY, DECIMAL, 0},
      {"2\n", BINARY, OCTAL, 0},
      {"3\n", OCTAL, DECIMAL, 0},
      {"12\n", BINARY, DECIMAL, 0},
      {"0\n4\na3\n 3\n3\n", OCTAL, DECIMAL, 4},
      {"\nswallowed\n2\n", BINARY, OCTAL, 1},
  };
  for (const Choice& c : cases) {
    Quiz quiz(c.input);
    ASSERT_TRUE(quiz.game.ChooseConversion()) << c.input;
    EXPECT_EQ(quiz.game.FROMBASE, c.from) << c.input;
    EXPECT_EQ(quiz.game.TOBASE, c.to) << c.input;
    std::string expected = kWhichNumber;
    for (int i = 0; i < c.refusals; ++i) expected += kIllegal + kWhichNumber;
    EXPECT_EQ(quiz.output.text, expected) << c.input;
  }
}

TEST(ChooseConversion, GivesUpWhenTheInputEnds) {
  for (const char* input : {"", "7\n", "x"}) {
    Quiz quiz(input);
    EXPECT_FALSE(quiz.game.ChooseConversion()) << input;
    // After the refused 7 the question is put once more before the end of the input is noticed.
    EXPECT_FALSE(quiz.output.text.ends_with(kIllegal)) << input;
  }
}

TEST(ChooseConversion, RefusesATypedEndCharacter) {
  Quiz quiz("\x1a\n1\n");
  ASSERT_TRUE(quiz.game.ChooseConversion());
  EXPECT_EQ(quiz.output.text, kWhichNumber + kIllegal + kWhichNumber);
}

}  // namespace
}  // namespace radixquiz
