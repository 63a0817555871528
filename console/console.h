// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include <setjmp.h>

#include "console/io.h"
#include "console/shortstring.h"

namespace console {

// Every console operation takes the line in the source it is called from;
// the stop message names the statement that failed by it and the module of
// the program. The compilers' builtin, unlike std::source_location, is known
// to every toolchain the suite is built with.
struct Where {
  unsigned line;
  static constexpr Where current(unsigned line = __builtin_LINE()) { return {line}; }
};

// The pieces of a write statement besides its texts: a whole number in a
// field of `width` characters (as WriteInt writes it), a character in one
// (as WriteChar), and the line end (as WriteLine).
struct Int {
  constexpr explicit Int(std::int32_t number, std::int16_t field = 0) : n(number), width(field) {}
  std::int32_t n;
  std::int16_t width;
};
struct Char {
  constexpr explicit Char(char character, std::int16_t field = 0) : c(character), width(field) {}
  char c;
  std::int16_t width;
};
struct LineEnd {};
inline constexpr LineEnd Line{};

// The largest and smallest magnitudes of the real type of the ballistics,
// a binary float with a 40-bit significand: (2 - 2^-39) * 2^126 and 2^-128.
inline constexpr double MAXREAL = 0x1.fffffffffep+126;
inline constexpr double MINREAL = 2.9387358770557188e-39;

// The exit code after the keyboard interrupt.
inline constexpr int INTERRUPTED = 255;

// The largest whole number ReadInt can deliver: it keeps 16 bits.
inline constexpr std::int16_t MAXINT = 32767;

// What the stop's jump asks of the state a game keeps in its main block's
// frame: nothing to destroy, as the jump runs no destructor.
template <typename State>
concept LeftByTheStop = std::is_trivially_destructible_v<State>;

// A yes/no answer is its line's first character: "y" or "Y" is yes, any
// other character no.
constexpr bool IsYes(char answer) { return answer == 'y' || answer == 'Y'; }

// The console of one program run: the 128-byte input and output buffers,
// the pending error and the exit code. Every write call is one write
// statement and every read call one read statement: at its end a terminal
// gets the buffered output and a pending error stops the program.
class Console {
 public:
  static constexpr std::size_t BUFFERSIZE = 128;

  // The first piece of a write statement, which brings the statement's line
  // along: a parameter pack can have no default argument after it. It stands
  // on the line of the call, as compilers differ in the line they give to a
  // piece on the next one.
  class Opening {
   public:
    template <typename Piece>
    // NOLINTNEXTLINE(google-explicit-constructor): any piece opens a statement, as Write's callers write it
    Opening(const Piece& piece, Where where = Where::current())
        : piece_(&piece),
          add_([](Console& con, const void* p) { con.Add(*static_cast<const Piece*>(p)); }),
          where_(where) {}

   private:
    friend class Console;
    const void* piece_;
    void (*add_)(Console&, const void*);
    Where where_;
  };

  Console(ByteSource& input, ByteSink& output) : input_(input), output_(output) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // One write statement of texts, Int and Char pieces and Line, in order:
  // Write("Your score is ", Int(SCORE, 3), " points.", Line).
  template <typename... Pieces>
  void Write(Opening first, const Pieces&... rest) {
    first.add_(*this, first.piece_);
    (Add(rest), ...);
    EndWrite(first.where_);
  }
  // Statements of one piece.
  void WriteText(std::string_view s, Where where = Where::current());
  void WriteInt(std::int32_t n, std::int16_t width, Where where = Where::current());
  void WriteChar(char c, std::int16_t width, Where where = Where::current());
  void WriteLine(Where where = Where::current());

  std::int16_t ReadInt(Where where = Where::current());
  double ReadReal(Where where = Where::current());
  char ReadChar(Where where = Where::current());
  template <std::size_t N>
  ShortString<N> ReadString(Where where = Where::current());
  void SkipLine(Where where = Where::current());

  // Whether the last read found no answer because the input has ended, or a
  // code 26 stands where the answer would begin that only a character read
  // can pass. A question refused then would be asked again without end.
  bool InputExhausted() const { return exhausted_; }

  // A result of the real arithmetic: beyond MAXREAL it stops the program
  // with error 205, below MINREAL it becomes 0.
  double Real(double value, Where where = Where::current());

  [[noreturn]] void StopWithError(std::uint16_t code, Where where = Where::current());
  // Runs body() and gives true when the stop or the interrupt ended it,
  // with EXITCODE set; false when it returned. The stop jumps back here
  // once its message is out, and the interrupt once the output has what it
  // takes, from the console's own calls and never from a signal handler.
  // The jump runs no destructor of the frames it leaves, so none of them may
  // have one to run: the console's locals are numbers and characters, and a
  // game's state, a local of its main block, is LeftByTheStop. So the
  // programs need no exceptions, nor the runtime that carries them.
  template <typename Body>
  bool Stopped(Body&& body) {
    using Callable = std::remove_reference_t<Body>;
    return Stopped([](void* b) { (*static_cast<Callable*>(b))(); }, const_cast<void*>(static_cast<const void*>(&body)));
  }
  // The normal end: the buffered output goes out. Output lost there is no
  // success: the failure's code, as in play, becomes the exit code, with no
  // message, since the output has just failed. The interrupt may still come
  // here, so it runs inside Stopped.
  void Finish();

  // Whether the program ended through the stop and its message has been
  // written: its code is then the exit code, whatever interrupt comes later.
  bool StopMessageWritten() const { return stopMessageWritten_; }

  std::uint16_t MODULE = 0;  // the program's number, set where it starts
  std::uint16_t INOUTRES = 0;
  int EXITCODE = 0;
  std::uint32_t ERRORADDR = 0;  // MODULE and line, shown as XXXX:XXXX

 private:
  static constexpr int ENDOFINPUT = -1;

  void Add(std::string_view text);
  void Add(Int number);
  void Add(Char character);
  void Add(LineEnd);

  void Put(char c);
  void PutText(std::string_view s);
  void PutBlanks(int count);
  void Consume(std::size_t count);
  void WriteOut();
  std::uint16_t Drain();
  void EndWrite(Where where);

  int Peek();
  void Take();
  bool Refill();
  void SkipBlanks();
  std::size_t TakeToken(char* into, std::size_t convertible);
  std::optional<std::size_t> TakeNumber(char* into, std::size_t convertible);
  void Malformed();
  std::size_t TakeChars(char* into, std::size_t most);
  bool Discard();
  void EndRead(Where where);

  [[noreturn]] void Interrupted();
  bool Stopped(void (*body)(void*), void* context);
  [[noreturn]] void Leave();

  ByteSource& input_;
  ByteSink& output_;

  char out_[BUFFERSIZE] = {};
  std::size_t outLength_ = 0;

  char in_[BUFFERSIZE] = {};
  std::size_t inPosition_ = 0;
  std::size_t inEnd_ = 0;
  bool ended_ = false;    // a refill delivered nothing: the input is over for good
  bool afterCR_ = false;  // the character taken last was a carriage return
  bool exhausted_ = false;

  bool stopMessageWritten_ = false;
  sigjmp_buf* landing_ = nullptr;  // where the stop goes: the innermost Stopped
};

template <std::size_t N>
ShortString<N> Console::ReadString(Where where) {
  char taken[N > 0 ? N : 1];
  const std::size_t count = TakeChars(taken, N);
  EndRead(where);
  return ShortString<N>(std::string_view(taken, count));
}

}  // namespace console
