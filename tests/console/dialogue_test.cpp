// SPDX-License-Identifier: BSD-2-Clause
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "console/console.h"
#include "tests/support/script.h"

namespace {

using console::Console;
using script::CaptureSink;

// A console on a script, as a program gets it: the output into a pipe
// unless told another, and whether a stop ended what it ran.
struct Fixture : script::Session<> {
  explicit Fixture(std::string_view script, CaptureSink sink = CaptureSink(), script::Delivery delivery = {})
      : Session(script, {console::TimeOfDay{}}, std::move(sink), delivery) {}

  // Runs `body`; true when it ended through the stop.
  bool Stops(const std::function<void()>& body) { return con.Stopped(body); }
};

// ---- writing -------------------------------------------------------------

struct IntCase {
  std::int32_t n;
  // The least number of characters to write; a longer number takes the room it needs.
  std::int16_t width;
  const char* text;
};

TEST(WriteInt, RightAlignsWithoutEverCutting) {
  // The smallest 32-bit number is spelled as a subtraction because 2147483648 by itself does not
  // fit an int. The largest has ten digits, so a width of 11 puts one space before it.
  const IntCase cases[] = {{7, 3, "  7"},
                           {-5, 3, " -5"},
                           {1234, 2, "1234"},
                           {0, 0, "0"},
                           {42, 0, "42"},
                           {-2147483647 - 1, 0, "-2147483648"},
                           {2147483647, 11, " 2147483647"}};
  for (const IntCase& c : cases) {
    Fixture f("");
    f.con.WriteInt(c.n, c.width);
    // The sink is not a terminal here, so the text stays in the console's buffer until this call;
    // without it the output would still be empty.
    f.con.Finish();
    EXPECT_EQ(f.output.text, c.text) << c.n << " in " << c.width;
  }
}

TEST(WriteChar, PadsToTheWidth) {
  // The width counts the character itself: 15 gives 14 spaces and the x, while 0 and 1 add
  // nothing.
  const std::pair<std::int16_t, std::string> cases[] = {
      {15, std::string(14, ' ') + "x"}, {0, "x"}, {1, "x"}, {2, " x"}};
  for (const auto& [width, text] : cases) {
    Fixture f("");
    f.con.WriteChar('x', width);
    f.con.Finish();
    EXPECT_EQ(f.output.text, text) << width;
  }
}

TEST(Output, ToAFileGoesOutOnlyWhenTheBufferIsFullOrAtTheEnd) {
  Fixture f("");
  f.con.WriteText("Your move? ");
  EXPECT_TRUE(f.output.writes.empty());
  const std::string past(Console::BUFFERSIZE, 'a');  // fills the buffer, and more
  // With the 11 bytes of the prompt already held, this fills the buffer once and leaves the last
  // 11 bytes waiting, which Finish sends as the second write.
  f.con.WriteText(past);
  ASSERT_EQ(f.output.writes.size(), 1u);
  EXPECT_EQ(f.output.writes[0].size(), Console::BUFFERSIZE);
  f.con.Finish();
  EXPECT_EQ(f.output.text, "Your move? " + past);
  EXPECT_EQ(f.output.writes.size(), 2u);
}

TEST(Output, ToATerminalGoesOutAtTheEndOfEveryStatement) {
  Fixture f("", CaptureSink(/*terminal=*/true));
  f.con.WriteText("How many coins? ");
  f.con.WriteInt(5, 2);
  f.con.WriteLine();
  // One write for each call, in order: a number goes out with its padding, and a bare line end
  // counts as a statement of its own.
  EXPECT_EQ(f.output.writes, (std::vector<std::string>{"How many coins? ", " 5", "\n"}));
}

TEST(Output, APromptAtATerminalIsOutBeforeTheReadWaits) {
  Fixture f("10\n", CaptureSink(/*terminal=*/true));
  f.con.WriteText("Your move? ");
  // No Finish and no read comes before this check, so the prompt must have gone out with its own
  // statement; a player would otherwise face a silent wait.
  EXPECT_EQ(f.output.text, "Your move? ");
  EXPECT_EQ(f.input.reads, 0);
}

// ---- reading whole numbers -----------------------------------------------

struct NumberCase {
  const char* line;
  std::int16_t value;  // when the read succeeds
  bool malformed;
};

TEST(ReadInt, ConvertsOneNumberPerLine) {
  // A number ends at a blank, and what follows on the line is ignored; any other character stuck
  // to it makes it malformed. The value is parsed in 32 bits and its low 16 bits are kept as a
  // signed number: 40000 - 65536 is -25536, and 70000 - 65536 is 4464. Decimal digits may go up to
  // 2147483647, hexadecimal ones up to $FFFFFFFF; one more in either is malformed.
  const NumberCase cases[] = {
      {"  42  abc", 42, false},
      {"+7", 7, false},
      {"-0", 0, false},
      {"$1F", 31, false},
      {"-$10", -16, false},
      {"$ffff", -1, false},
      {"40000", -25536, false},
      {"65536", 0, false},
      {"70000", 4464, false},
      {"-40000", 25536, false},
      {"2147483647", -1, false},
      {"$FFFFFFFF", -1, false},
      {"$000000001", 1, false},
      {"\t 9", 9, false},
      {"000000000000000000000000000000000000000005", 0, false},  // 39 zeros, then 5: only 32 count
      {"12abc", 0, true},
      {"3.5", 0, true},
      {"1e3", 0, true},
      {"12,", 0, true},
      {"-", 0, true},
      {"+", 0, true},
      {"$", 0, true},
      {"--1", 0, true},
      {"2147483648", 0, true},
      {"$100000000", 0, true},
      {"$1G", 0, true},
      {"\xe9", 0, true},
  };
  for (const NumberCase& c : cases) {
    // The second line shows whether a successful read also dropped the rest of its own.
    Fixture f(std::string(c.line) + "\nnext\n");
    std::int16_t value = 0;
    const bool stopped = f.Stops([&] { value = f.con.ReadInt(); });
    EXPECT_EQ(stopped, c.malformed) << c.line;
    if (stopped) {
      EXPECT_EQ(f.con.EXITCODE, 106) << c.line;
      // A stop leaves the read without a value, so there is nothing more to compare.
      continue;
    }
    EXPECT_EQ(value, c.value) << c.line;
    EXPECT_EQ(std::string_view(f.con.ReadString<5>()), "next") << "rest of the line kept: " << c.line;
  }
}

TEST(ReadInt, PassesEmptyLinesAndWaitsForTheNextOne) {
  // An empty line, one of blanks and one with a carriage return are all passed over, unlike in
  // ReadString, which returns an empty line as an empty text.
  Fixture f("\n   \n\r\n7\n");
  EXPECT_EQ(f.con.ReadInt(), 7);
  EXPECT_FALSE(f.con.InputExhausted());
}

// ---- reading real numbers ------------------------------------------------

struct RealCase {
  const char* line;
  // Compared only when the line is well formed; the zeros beside malformed lines are fillers.
  double value;
  bool malformed;
};

TEST(ReadReal, AcceptsDecimalAndExponentForms) {
  // The digits are taken as one whole number and scaled by a power of ten, the exponent less the
  // digits after the point: 4.5E1 is 45 with the power 1 - 1 = 0. The exponent may be hexadecimal,
  // so 1E$A is 1e10. A result too small for a real becomes 0 without a stop, as 1e-40 does, but a
  // power out of range is malformed.
  const RealCase cases[] = {
      {"45", 45, false},
      {"45.", 45, false},
      {"45.0", 45, false},
      {"+45", 45, false},
      {"4.5E1", 45, false},
      {"4.5e+1", 45, false},
      {"450E-1", 45, false},
      {".", 0, false},
      {".5", 0.5, false},
      {"-10", -10, false},
      {"1e-40", 0, false},
      {"1E$A", 1e10, false},
      {"1.7014118346e38", 1.7014118346e38, false},
      {"4,5", 0, true},
      {"45deg", 0, true},
      {"E5", 0, true},
      {"1E64", 0, true},
      {"1.8e38", 0, true},
      {"+", 0, true},
      {"1E", 0, true},
      {"1..2", 0, true},
      {"1e-75", 0, true},  // a power of ten below -74
      // The largest real, (2 - 2^-39) * 2^126, and just past it; the digits'
      // whole number may not pass it either, whatever the exponent.
      {"170141183460314489226776631181521715200", 1.7014118346031449e38, false},
      {"-1.7014118346031448E38", -1.7014118346031448e38, false},
      {"170141183460314489226776631181521715201", 0, true},
      {"1.70141183460400E38", 0, true},
      {"170141183460469231731687303715884105728", 0, true},  // 2^127
      {"200000000000000000000000000000000000000E-10", 0, true},
      {"20000000000000000000000000000000000000E-10", 2e27, false},
      {"1E-63", 0, false},
      {"1E-64", 0, true},
      {"1E63", 0, true},
      // The exponent's own bound, where the power of ten is in range.
      {"0.00000000000000000000000001E63", 1e37, false},
      {"0.00000000000000000000000001E64", 0, true},
      // A zero, too, must have its power of ten (the exponent less the
      // digits after the point) from -74 to 38.
      {"0E38", 0, false},
      {"0.00000000000E-63", 0, false},
      {".0E39", 0, false},
      {".E-63", 0, false},
      {"0E39", 0, true},
      {"-0E39", 0, true},
      {"+00E39", 0, true},
      {"0.E39", 0, true},
      {".E39", 0, true},
      {"0.000000000000E-63", 0, true},
      {"-.0000000000000E-62", 0, true},
  };
  for (const RealCase& c : cases) {
    Fixture f(std::string(c.line) + "\n");
    // No case expects -1, so a value that was not set could not pass for one of the zeros.
    double value = -1;
    const bool stopped = f.Stops([&] { value = f.con.ReadReal(); });
    EXPECT_EQ(stopped, c.malformed) << c.line;
    if (!stopped) {
      // This comparison allows a difference of four units in the last place, since scaling by
      // powers of ten may round.
      EXPECT_DOUBLE_EQ(value, c.value) << c.line;
    }
  }
}

// ---- characters, short texts and lines ------------------------------------

TEST(ReadChar, TakesTheFirstCharacterAndDropsTheLine) {
  Fixture f("yes\nnext\n");
  EXPECT_EQ(f.con.ReadChar(), 'y');
  // Reading "next" here proves that the "es" and the line end went with the first read.
  EXPECT_EQ(std::string_view(f.con.ReadString<5>()), "next");
}

TEST(ReadChar, OnAnEmptyLineGivesCarriageReturnAndSwallowsTheNextLine) {
  for (const char* input : {"\nswallowed\nafter\n", "\r\nswallowed\r\nafter\r\n"}) {
    Fixture f(input);
    // The line end itself is the character read, given as a carriage return for either kind of
    // line end. Dropping the rest of the line then takes the whole line after it, so a program
    // that reads a character at an empty line loses the next answer.
    EXPECT_EQ(f.con.ReadChar(), '\r');
    EXPECT_EQ(std::string_view(f.con.ReadString<5>()), "after") << input;
  }
}

TEST(ReadString, CutsAtItsLengthAndDropsTheRest) {
  Fixture f("abcdefg\n\nxy\n");
  EXPECT_EQ(std::string_view(f.con.ReadString<5>()), "abcde");
  EXPECT_EQ(std::string_view(f.con.ReadString<5>()), "");  // the empty line, at once
  EXPECT_EQ(std::string_view(f.con.ReadString<5>()), "xy");
}

TEST(EndOfInput, EveryReadGivesItsDefaultWithoutError) {
  // With no input at all, a number reads as 0, a character as code 26 and a text as empty. A
  // program can tell these from real answers through InputExhausted, which is checked after each
  // kind of read because it speaks of the latest one.
  Fixture f("");
  EXPECT_EQ(f.con.ReadInt(), 0);
  EXPECT_TRUE(f.con.InputExhausted());
  EXPECT_EQ(f.con.ReadReal(), 0.0);
  EXPECT_TRUE(f.con.InputExhausted());
  EXPECT_EQ(f.con.ReadChar(), '\x1a');
  EXPECT_TRUE(f.con.InputExhausted());
  EXPECT_EQ(std::string_view(f.con.ReadString<5>()), "");
  EXPECT_TRUE(f.con.InputExhausted());
  f.con.SkipLine();
  EXPECT_EQ(f.con.INOUTRES, 0);
  EXPECT_EQ(f.input.reads, 1) << "the end, once met, is not asked for again";
}

TEST(EndOfInput, AnAnswerBeforeTheEndIsNotExhausted) {
  Fixture f("12");  // no line end before the end of the input
  EXPECT_EQ(f.con.ReadInt(), 12);
  // Reaching the end while taking the 12 does not count; the flag is set once a read finds nothing
  // to take.
  EXPECT_FALSE(f.con.InputExhausted());
  EXPECT_EQ(f.con.ReadInt(), 0);
  EXPECT_TRUE(f.con.InputExhausted());
}

TEST(Code26, StopsNumberAndTextReadsButACharacterReadTakesIt) {
  // The text is in two pieces because a hexadecimal escape takes in all the hexadecimal digits
  // after it: "\x1a7" would be a single escape, not code 26 and a 7.
  Fixture f(
      "\x1a"
      "7\n");
  // Number and text reads stop before code 26 and leave it in place, so each one here meets it
  // again, until the character read takes it.
  EXPECT_EQ(f.con.ReadInt(), 0);
  EXPECT_TRUE(f.con.InputExhausted());
  EXPECT_EQ(std::string_view(f.con.ReadString<5>()), "");
  EXPECT_TRUE(f.con.InputExhausted());
  EXPECT_EQ(f.con.ReadChar(), '\x1a');
  EXPECT_FALSE(f.con.InputExhausted()) << "taken like any character";
  EXPECT_EQ(f.con.ReadInt(), 0) << "the rest of its line went with it";
}

TEST(Code26, EndsATokenAndASkippedLine) {
  Fixture f(
      "12\x1a"
      "34\n");
  // Both the number and the skipping of the rest of its line end at code 26, so it is still there
  // for the next read and the 34 is not reached.
  EXPECT_EQ(f.con.ReadInt(), 12);
  EXPECT_EQ(f.con.ReadChar(), '\x1a');
}

// ---- buffer refills ------------------------------------------------------

TEST(Refill, ATokenSplitAcrossRefillsReadsWhole) {
  for (const std::size_t chunk : {1u, 2u, 3u}) {
    // The chunk limits what one system read delivers. At 1 every character comes from a refill of
    // its own, so the sign, the digits and the line end are all parted from one another.
    Fixture f("  1234\n-567\n", CaptureSink(), {.chunk = chunk});
    EXPECT_EQ(f.con.ReadInt(), 1234) << chunk;
    EXPECT_EQ(f.con.ReadInt(), -567) << chunk;
  }
}

TEST(Refill, OneSystemReadPerBufferful) {
  // A line that fills the buffer exactly, then another.
  Fixture f(std::string(Console::BUFFERSIZE - 1, 'a') + "\n" + "42\n");
  EXPECT_EQ(f.con.ReadChar(), 'a');
  // The line end is the last byte of the buffer, so dropping the line must finish without asking
  // for more input.
  EXPECT_EQ(f.input.reads, 1);
  EXPECT_EQ(f.con.ReadInt(), 42);
  EXPECT_EQ(f.input.reads, 2);
}

TEST(Refill, CarriageReturnAndLineFeedSplitAcrossRefills) {
  const std::string first = std::string(Console::BUFFERSIZE - 1, 'x') + "\r";  // the CR ends the first bufferful
  Fixture f(first + "\nabc\n");
  // The line feed arrives only with the next refill, and the skip must fetch it. Left behind, it
  // would make the read below return an empty line instead of "abc".
  f.con.SkipLine();
  EXPECT_EQ(std::string_view(f.con.ReadString<5>()), "abc") << "the LF was taken with its CR";
}

TEST(Refill, ATerminalDeliversALineAtATime) {
  Fixture f("5\nyes\n", CaptureSink(/*terminal=*/true), {.byLine = true});
  EXPECT_EQ(f.con.ReadInt(), 5);
  // A second read here would keep the player waiting for another line before the answer just typed
  // was acted on.
  EXPECT_EQ(f.input.reads, 1) << "the line end was there with the line";
  EXPECT_EQ(f.con.ReadChar(), 'y');
  EXPECT_EQ(f.input.reads, 2);
}

// ---- the stop ------------------------------------------------------------

TEST(Stop, RealResultsBeyondTheLargestStopWith205) {
  // The largest real is 1.7014118346031449e38; the next double above it
  // is 1.7014118346031451e38.
  const std::pair<double, bool> cases[] = {
      {1.7014118346031449e38, false}, {-1.7014118346031449e38, false}, {1.7014118346031451e38, true},
      {-1.7014118346031451e38, true}, {1.7014118346046923e38, true},   {1.7014118346e38 * 3.14159, true},
  };
  for (const auto& [value, beyond] : cases) {
    Fixture f("");
    // The inner check runs only when Real returns. Beyond the limit the stop leaves the body
    // first, and the outer check expects just that.
    EXPECT_EQ(f.Stops([&] { EXPECT_EQ(f.con.Real(value), value); }), beyond) << value;
    EXPECT_EQ(f.con.EXITCODE, beyond ? 205 : 0) << value;
  }
  Fixture f("");
  // Results too small for a real become 0 instead of stopping the program.
  EXPECT_EQ(f.con.Real(1e-39), 0.0);
  EXPECT_EQ(f.con.Real(-1e-40), 0.0);
}

// A terminal that fails every write with one error number.
CaptureSink FailingTerminal(int error) { return CaptureSink(/*terminal=*/true, /*room=*/0, error); }

TEST(Stop, WriteFailuresGiveTheirNumbers) {
  // A full disk and a file grown too large both give 101; the other errors come out as their own
  // system numbers.
  const std::pair<int, int> cases[] = {{ENOSPC, 101}, {EFBIG, 101}, {EPIPE, 32}, {EBADF, 9}, {EIO, 5}};
  for (const auto& [error, code] : cases) {
    Fixture f("", FailingTerminal(error));
    EXPECT_TRUE(f.Stops([&] { f.con.WriteText("Heads or tails? "); }));
    EXPECT_EQ(f.con.EXITCODE, code) << error;
  }
}

TEST(Stop, AFileThatTakesFewerBytesKeepsExactlyThoseAndGives101) {
  const std::string statement = "0123456789";
  const std::size_t room = Console::BUFFERSIZE * 3 / 2;  // a whole buffer and half the next
  Fixture f("", CaptureSink(/*terminal=*/false, room));
  std::string given;
  EXPECT_TRUE(f.Stops([&] {
    // The statement is added to the count after its write returns, so the one that stops is left
    // out. The stop is the loop's only way out.
    for (;; given += statement) f.con.WriteText(statement);
  }));
  EXPECT_EQ(f.con.EXITCODE, 101);
  // The completed statements total less than two buffers, rounded down to whole statements. With a
  // buffer of 100 bytes, 199 / 10 * 10 is 190: the 20th statement would fill the buffer a second
  // time and stop.
  EXPECT_EQ(given.size(), (2 * Console::BUFFERSIZE - 1) / statement.size() * statement.size())
      << "the stop comes with the statement that filled the buffer the second time";
  EXPECT_EQ(f.output.text, given.substr(0, room));
}

TEST(Stop, ReadFailuresGiveTheirNumbersNeverAValue) {
  for (const int error : {EISDIR, EBADF}) {
    Fixture f("", CaptureSink(), {.error = error});
    // The script is empty, yet a failed read must not look like the end of the input, which would
    // give 0 and let the program play on.
    EXPECT_TRUE(f.Stops([&] { f.con.ReadInt(); }));
    EXPECT_EQ(f.con.EXITCODE, error);
  }
}

// A program of the test's own, module 000B, that notes the lines of its
// statements: a write statement, a read and a real result.
struct {
  // Set by Gunnery as it runs, and 0 until then.
  int write = 0, read = 0, real = 0;
} gunneryLines;

void Gunnery(Console& con, console::Chance&) {
  // Set before the first statement, since the location of any stop includes it.
  con.MODULE = 0xB;
  // The line is noted before its statement because that statement may not return. The + 1 means
  // that each statement must stay directly below its note, with no blank line or comment between
  // them.
  gunneryLines.write = __LINE__ + 1;
  con.Write("Target at ", console::Int(215, 4), " feet. ", "Angle? ");
  gunneryLines.read = __LINE__ + 1;
  const double angle = con.ReadReal();
  gunneryLines.real = __LINE__ + 1;
  con.Real(angle * 1e30);
}

TEST(Stop, TheLocationIsTheModuleAndTheLineOfTheFailingStatement) {
  struct Case {
    const char* label;
    int readError, writeError;  // 0: the script ends, and the terminal takes all
    const char* input;
    int code;
    // A reference, because the table is built before Gunnery has run: a copy would keep the 0 from
    // before the first run.
    const int& line;
  };
  // In the overflow case the angle 1e10 times 1e30 is 1e40, well past the largest real. It is a
  // well-formed number, so the read before it succeeds.
  const Case cases[] = {
      {"malformed number", 0, 0, "abc\n", 106, gunneryLines.read},
      {"real overflow", 0, 0, "1e10\n", 205, gunneryLines.real},
      {"write failure", 0, EIO, "", EIO, gunneryLines.write},
      {"read failure", EISDIR, 0, "", EISDIR, gunneryLines.read},
  };
  for (const Case& c : cases) {
    Fixture f(c.input, c.writeError != 0 ? FailingTerminal(c.writeError) : CaptureSink(/*terminal=*/true),
              {.error = c.readError});
    EXPECT_EQ(f.Play(Gunnery), c.code) << c.label;
    EXPECT_EQ(f.con.ERRORADDR, 0xBu << 16 | static_cast<std::uint32_t>(c.line)) << c.label;
    // A terminal that fails every write has taken neither the prompt nor a message, so there is no
    // text to compare.
    if (c.writeError != 0) continue;
    char message[40];
    std::snprintf(message, sizeof message, "Runtime error %03d at 000B:%04X.\n", c.code, c.line);
    // The width of 4 adds one space to 215, hence the two spaces before it. The message follows
    // the prompt directly, on the same line.
    EXPECT_EQ(f.output.text, std::string("Target at  215 feet. Angle? ") + message) << c.label;
  }
}

TEST(Stop, TheKeyboardInterruptWritesOutTheBufferWithoutAMessage) {
  // EINTR from a read stands for the keyboard interrupt, which ends the program with 255. The
  // prompt, still in the buffer of an output that is no terminal, has to come out all the same.
  Fixture f("", CaptureSink(), {.error = EINTR});
  f.con.WriteText("Your guess? ");
  EXPECT_TRUE(f.Stops([&] { f.con.ReadInt(); }));
  EXPECT_EQ(f.con.EXITCODE, 255);
  EXPECT_EQ(f.output.text, "Your guess? ");
}

// A sink that the keyboard interrupt reaches while it waits to write: it has
// taken `first` bytes of that write, and takes at most `later` bytes of
// each write after it.
struct InterruptedSink final : console::ByteSink {
  InterruptedSink(std::size_t f, std::size_t l) : first(f), later(l) {}
  console::IoResult Write(std::span<const char> bytes) override {
    // The count goes up within this test, so the first call sees 0 and takes `first` bytes, and
    // later calls take at most `later`.
    const std::size_t taken = std::min(bytes.size(), writes++ == 0 ? first : later);
    text.append(bytes.data(), taken);
    // The count is already 1 during the first call, so that call alone reports the interrupt,
    // together with the bytes it did take.
    return {taken, writes == 1 ? EINTR : 0};
  }
  bool IsCharacterDevice() const override { return false; }
  std::size_t first, later;
  int writes = 0;
  std::string text;
};

TEST(Stop, TheInterruptInAWriteSendsTheRestAsFarAsTheOutputTakesIt) {
  // Ten bytes more than the buffer holds: the write starts when the buffer is full, and the stop
  // drops those ten.
  const std::string statement = std::string(Console::BUFFERSIZE + 10, 'a');
  struct Case {
    std::size_t first, later, written;
  };
  // After the interrupt the rest of the buffer is offered until it is gone or a write takes
  // nothing. With 50 and 30 it leaves in several pieces; with 50 and 0 the sending gives up after
  // the first 50 instead of trying forever.
  const Case cases[] = {{0, 1000, Console::BUFFERSIZE},
                        {50, 1000, Console::BUFFERSIZE},
                        {50, 30, Console::BUFFERSIZE},
                        {50, 0, 50},
                        {0, 0, 0}};
  for (const Case& c : cases) {
    script::Session<InterruptedSink> s("", {console::TimeOfDay{}}, InterruptedSink(c.first, c.later));
    EXPECT_TRUE(s.con.Stopped([&] { s.con.WriteText(statement); }));
    EXPECT_EQ(s.con.EXITCODE, 255);
    EXPECT_EQ(s.output.text, statement.substr(0, c.written)) << c.first << ", then " << c.later;
  }
}

TEST(Stop, AnInterruptOnceTheMessageIsOutLeavesTheStopsCode) {
  struct Case {
    std::size_t taken;  // of the message, when the interrupt comes
    int code;
    bool written;
  };
  // Nothing was written before the stop, so the message is the sink's first write. Taken whole, it
  // keeps the code 106. Cut at 10 bytes, it turns the code into 255, and the other 22 bytes are
  // not sent although the sink would take them.
  const Case cases[] = {{1000, 106, true}, {10, 255, false}, {0, 255, false}};
  for (const Case& c : cases) {
    script::Session<InterruptedSink> s("abc\n", {console::TimeOfDay{}}, InterruptedSink(c.taken, 1000));
    EXPECT_TRUE(s.con.Stopped([&] { s.con.ReadInt(); }));
    EXPECT_EQ(s.con.EXITCODE, c.code) << c.taken;
    EXPECT_EQ(s.con.StopMessageWritten(), c.written) << c.taken;
    EXPECT_EQ(s.output.text.size(), std::min<std::size_t>(c.taken, 32)) << c.taken;  // the message's 32 bytes
  }
}

TEST(Finish, AFailedLastWriteOutGivesItsCodeWithoutAMessage) {
  const std::string last = "You scored 0 of the points.\n";
  const std::pair<std::size_t, const char*> cases[] = {{0, ""}, {10, "You scored"}};  // room left in the file
  for (const auto& [room, kept] : cases) {
    Fixture f("", CaptureSink(/*terminal=*/false, room));
    f.con.WriteText(last);
    // The text fits the buffer, so the failure first shows here. Finish records the code and
    // returns, and the output gains no message.
    f.con.Finish();
    EXPECT_EQ(f.con.EXITCODE, 101) << room;
    EXPECT_EQ(f.output.text, kept);
  }
  // The error number is kept here too, even when a lone line end is all there was to write.
  Fixture closed("", CaptureSink(/*terminal=*/false, /*room=*/0, EBADF));
  closed.con.WriteLine();
  closed.con.Finish();
  EXPECT_EQ(closed.con.EXITCODE, EBADF);
}

TEST(Finish, AfterAStopAFailedWriteOutKeepsTheStopsCode) {
  Fixture f("abc\n", CaptureSink(/*terminal=*/false, /*room=*/5));
  f.con.WriteText("Your move? ");
  // The stop itself writes out the buffer, and the file has room for 5 of its 11 bytes. That
  // second failure must not replace 106, the reason the program ended.
  EXPECT_TRUE(f.Stops([&] { f.con.ReadReal(); }));
  EXPECT_EQ(f.con.EXITCODE, 106);
  EXPECT_EQ(f.output.text, "Your ");
}

}  // namespace
