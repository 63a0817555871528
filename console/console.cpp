// SPDX-License-Identifier: BSD-2-Clause
#include "console/console.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace console {

namespace {

constexpr std::uint16_t MALFORMEDNUMBER = 106;
constexpr std::uint16_t FILETOOSHORT = 101;
constexpr std::uint16_t REALOVERFLOW = 205;
constexpr int ENDCHAR = 26;
constexpr std::size_t INTTOKEN = 32;   // characters of a whole-number token converted
constexpr std::size_t REALTOKEN = 64;  // characters of a real-number token converted

// MAXREAL in full. A number read is compared with it digit by digit: as a
// double, rounded, a number just above it would pass for it.
constexpr std::string_view MAXREALDIGITS = "170141183460314489226776631181521715200";

// A full disk, or a file that may grow no further, takes fewer bytes than
// were written; every other failure keeps the system's own number.
std::uint16_t WriteErrorCode(int error) {
  return error == ENOSPC || error == EFBIG ? FILETOOSHORT : static_cast<std::uint16_t>(error);
}

// The decimal text of n, without blanks; returns its length.
std::size_t FormatInt(std::int32_t n, char (&text)[11]) {
  char digits[10];
  std::size_t count = 0;
  std::uint32_t magnitude = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::size_t length = 0;
  if (n < 0) text[length++] = '-';
  while (count > 0) text[length++] = digits[--count];
  return length;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A whole number as typed: an optional sign, then decimal digits up to
// 2147483647, or "$" and hexadecimal digits of at most 32 significant bits.
bool ParseWhole(std::string_view text, std::int32_t& value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::uint64_t magnitude = 0;
  if (!text.empty() && text[0] == '$') {
    text.remove_prefix(1);
    if (text.empty()) return false;
    for (const char c : text) {
      const int digit = HexValue(c);
      if (digit < 0 || magnitude > 0x0FFFFFFFu) return false;
      magnitude = magnitude << 4 | static_cast<std::uint64_t>(digit);
    }
  } else {
    if (text.empty()) return false;
    for (const char c : text) {
      if (!IsDigit(c)) return false;
      magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
      if (magnitude > 2147483647u) return false;
    }
  }
  const auto bits = static_cast<std::uint32_t>(magnitude);
  value = static_cast<std::int32_t>(negative ? 0u - bits : bits);
  return true;
}

// The value of `digits` times ten to `power`, correctly rounded. The text
// has no decimal point, so the locale has no say; strtod keeps the
// floating-point half of the C++ library, and with it the math library, out
// of programs that do no real arithmetic.
double Scaled(std::string_view digits, int power) {
  char text[REALTOKEN + 8];
  std::memcpy(text, digits.data(), digits.size());
  char* end = text + digits.size();
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text - 1, power).ptr;
  *end = '\0';
  return std::strtod(text, nullptr);
}

// Whether `digits`, without leading zeros, times ten to `power` is larger
// than MAXREAL.
bool AboveMaxReal(std::string_view digits, int power) {
  const auto places = static_cast<std::ptrdiff_t>(digits.size()) + power;  // digits in front of the point
  if (places != static_cast<std::ptrdiff_t>(MAXREALDIGITS.size())) {
    return places > static_cast<std::ptrdiff_t>(MAXREALDIGITS.size());
  }
  for (std::size_t i = 0; i < std::max(digits.size(), MAXREALDIGITS.size()); ++i) {
    const char digit = i < digits.size() ? digits[i] : '0';
    const char largest = i < MAXREALDIGITS.size() ? MAXREALDIGITS[i] : '0';
    if (digit != largest) return digit > largest;
  }
  return false;
}

// A real number as typed: an optional sign, digits with an optional point
// (a point alone is 0), and an optional exponent of -63 to 63 written like
// a whole number. The digits' whole number and the result may not pass
// MAXREAL, and the power of ten must lie from -74 to 38.
bool ParseReal(std::string_view text, double& value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  char digits[REALTOKEN];
  std::size_t digitCount = 0;
  int afterPoint = 0;
  bool point = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      if (digitCount > 0 || c != '0') digits[digitCount++] = c;
      if (point) ++afterPoint;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  const bool mantissa = i > 0;  // some digit or the point
  if (!mantissa) return false;
  std::int32_t exponent = 0;
  if (i < text.size()) {
    if (text[i] != 'E' && text[i] != 'e') return false;
    const std::string_view written(text.data() + i + 1, text.size() - i - 1);
    if (!ParseWhole(written, exponent) || exponent < -63 || exponent > 63) return false;
  }
  const int power = exponent - afterPoint;  // a zero too must keep to this range
  if (power < -74 || power > 38) return false;
  if (digitCount == 0) {
    value = 0.0;
    return true;
  }
  const std::string_view whole(digits, digitCount);
  if (AboveMaxReal(whole, 0) || AboveMaxReal(whole, power)) return false;
  double result = Scaled(whole, power);
  if (result < MINREAL) result = 0.0;
  value = negative ? -result : result;
  return true;
}

}  // namespace

// ---- writing -------------------------------------------------------------

void Console::Put(char c) {
  if (INOUTRES != 0) return;
  out_[outLength_++] = c;
  if (outLength_ == BUFFERSIZE) WriteOut();
}

// As Put of each character in turn, a buffer's room at a time.
void Console::PutText(std::string_view s) {
  while (!s.empty() && INOUTRES == 0) {
    const std::size_t taken = std::min(s.size(), BUFFERSIZE - outLength_);
    std::copy_n(s.data(), taken, out_ + outLength_);
    outLength_ += taken;
    s.remove_prefix(taken);
    if (outLength_ == BUFFERSIZE) WriteOut();
  }
}

void Console::PutBlanks(int count) {
  for (; count > 0; --count) Put(' ');
}

// Takes the first `count` bytes off the buffer: the output has them.
void Console::Consume(std::size_t count) {
  std::memmove(out_, out_ + count, outLength_ - count);
  outLength_ -= count;
}

// One write of the buffer. What the output did not accept stays in the
// buffer, so the stop can try it once more without repeating a byte.
void Console::WriteOut() {
  if (outLength_ == 0) return;
  const IoResult result = output_.Write({out_, outLength_});
  Consume(result.count);
  if (result.error == EINTR) Interrupted();
  if (result.error != 0) {
    INOUTRES = WriteErrorCode(result.error);
  } else if (outLength_ > 0) {
    INOUTRES = FILETOOSHORT;
  }
}

// Writes out whatever the buffer holds, at the end of the program; gives
// the code of a failure that kept some of it back, as in play, or 0.
std::uint16_t Console::Drain() {
  while (outLength_ > 0) {
    const IoResult result = output_.Write({out_, outLength_});
    Consume(result.count);
    if (result.error == EINTR) Interrupted();
    if (result.error != 0) return WriteErrorCode(result.error);
    if (result.count == 0) return FILETOOSHORT;
  }
  return 0;
}

void Console::EndWrite(Where where) {
  if (output_.IsCharacterDevice()) WriteOut();
  if (INOUTRES != 0) StopWithError(INOUTRES, where);
}

void Console::Add(std::string_view text) { PutText(text); }

void Console::Add(Int number) {
  char text[11];
  const std::size_t length = FormatInt(number.n, text);
  PutBlanks(number.width - static_cast<int>(length));
  PutText({text, length});
}

void Console::Add(Char character) {
  PutBlanks(character.width - 1);
  Put(character.c);
}

void Console::Add(LineEnd) { Put('\n'); }

void Console::WriteText(std::string_view s, Where where) { Write({s, where}); }

void Console::WriteInt(std::int32_t n, std::int16_t width, Where where) { Write({Int(n, width), where}); }

void Console::WriteChar(char c, std::int16_t width, Where where) { Write({Char(c, width), where}); }

void Console::WriteLine(Where where) { Write({Line, where}); }

// ---- reading -------------------------------------------------------------

// One system read into the emptied buffer; false at the end of the input or
// on a failure, which is left in INOUTRES.
bool Console::Refill() {
  if (ended_ || INOUTRES != 0) return false;
  const IoResult result = input_.Read(in_);
  if (result.error == EINTR) Interrupted();
  if (result.error != 0) {
    INOUTRES = static_cast<std::uint16_t>(result.error);
    return false;
  }
  if (result.count == 0) {
    ended_ = true;
    return false;
  }
  inPosition_ = 0;
  inEnd_ = result.count;
  return true;
}

// The next character, a byte from 0 to 255, or ENDOFINPUT. A line feed not
// preceded by a carriage return reads as carriage return and line feed.
int Console::Peek() {
  if (inPosition_ == inEnd_ && !Refill()) return ENDOFINPUT;
  const auto raw = static_cast<unsigned char>(in_[inPosition_]);
  return raw == '\n' && !afterCR_ ? '\r' : raw;
}

// Consumes the character Peek returned.
void Console::Take() {
  const char raw = in_[inPosition_];
  if (raw == '\n' && !afterCR_) {  // the carriage return of a bare line feed
    afterCR_ = true;
    return;
  }
  afterCR_ = raw == '\r';
  ++inPosition_;
}

void Console::SkipBlanks() {
  for (int c = Peek(); c != ENDOFINPUT && c != ENDCHAR && c <= ' '; c = Peek()) Take();
}

// Consumes the run of characters up to the next blank or control character
// and keeps its first `convertible` characters.
std::size_t Console::TakeToken(char* into, std::size_t convertible) {
  std::size_t kept = 0;
  // NOLINTNEXTLINE(misc-redundant-expression): the end of the input is named, not left to its value
  for (int c = Peek(); c != ENDOFINPUT && c > ' '; c = Peek()) {
    if (kept < convertible) into[kept++] = static_cast<char>(c);
    Take();
  }
  return kept;
}

std::size_t Console::TakeChars(char* into, std::size_t most) {
  exhausted_ = false;
  std::size_t taken = 0;
  while (taken < most) {
    const int c = Peek();
    if (c == ENDOFINPUT || c == ENDCHAR) {
      exhausted_ = taken == 0;
      break;
    }
    if (c == '\r') break;
    into[taken++] = static_cast<char>(c);
    Take();
  }
  return taken;
}

// Consumes up to and including the next carriage return and a line feed
// right after it; stops in front of the end of the input. Tells whether it
// met the end before a line end.
bool Console::Discard() {
  if (INOUTRES != 0) return false;
  for (int c = Peek();; c = Peek()) {
    if (c == ENDOFINPUT || c == ENDCHAR) return true;
    Take();
    if (c == '\r') break;
  }
  if (Peek() == '\n') Take();
  return false;
}

void Console::EndRead(Where where) {
  Discard();
  if (INOUTRES != 0) StopWithError(INOUTRES, where);
}

// Skips blanks and line ends, then takes the token of a number and keeps
// its first `convertible` characters; none at the end of the input.
std::optional<std::size_t> Console::TakeNumber(char* into, std::size_t convertible) {
  SkipBlanks();
  const int c = Peek();
  exhausted_ = c == ENDOFINPUT || c == ENDCHAR;
  if (exhausted_) return std::nullopt;
  return TakeToken(into, convertible);
}

void Console::Malformed() {
  if (INOUTRES == 0) INOUTRES = MALFORMEDNUMBER;
}

std::int16_t Console::ReadInt(Where where) {
  char token[INTTOKEN];
  std::int32_t value = 0;
  if (const auto length = TakeNumber(token, INTTOKEN); length && !ParseWhole({token, *length}, value)) {
    Malformed();
    value = 0;
  }
  EndRead(where);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

double Console::ReadReal(Where where) {
  char token[REALTOKEN];
  double value = 0.0;
  if (const auto length = TakeNumber(token, REALTOKEN); length && !ParseReal({token, *length}, value)) {
    Malformed();
    value = 0.0;
  }
  EndRead(where);
  return value;
}

char Console::ReadChar(Where where) {
  const int c = Peek();
  exhausted_ = c == ENDOFINPUT;
  if (!exhausted_) Take();
  EndRead(where);
  return exhausted_ ? static_cast<char>(ENDCHAR) : static_cast<char>(c);
}

void Console::SkipLine(Where where) {
  exhausted_ = Discard();
  if (INOUTRES != 0) StopWithError(INOUTRES, where);
}

// ---- ending --------------------------------------------------------------

double Console::Real(double value, Where where) {
  if (std::fabs(value) > MAXREAL) StopWithError(REALOVERFLOW, where);
  return std::fabs(value) < MINREAL ? 0.0 : value;
}

void Console::StopWithError(std::uint16_t code, Where where) {
  EXITCODE = code;
  ERRORADDR = static_cast<std::uint32_t>(MODULE) << 16 | (where.line & 0xFFFFu);
  Drain();  // a failure now does not replace the one that stopped the program
  constexpr std::string_view RUNTIMEERROR = "Runtime error ";
  char message[40];
  char* end = std::copy(RUNTIMEERROR.begin(), RUNTIMEERROR.end(), message);
  if (code < 100) *end++ = '0';
  if (code < 10) *end++ = '0';
  end = std::to_chars(end, message + sizeof message, code).ptr;
  std::memcpy(end, " at ", 4);
  end += 4;
  for (int shift = 28; shift >= 0; shift -= 4) {
    *end++ = "0123456789ABCDEF"[ERRORADDR >> shift & 0xFu];
    if (shift == 16) *end++ = ':';
  }
  *end++ = '.';
  *end++ = '\n';
  const auto length = static_cast<std::size_t>(end - message);
  const IoResult sent = output_.Write({message, length});
  // Once the whole message is out, an interrupt changes nothing; one that
  // kept it back ends the program as an interrupt.
  stopMessageWritten_ = sent.count == length;
  if (!stopMessageWritten_ && sent.error == EINTR) Interrupted();
  Leave();
}

// The keyboard interrupt: the buffer goes out as far as the output takes it
// without waiting, and the program ends at once, without a message.
void Console::Interrupted() {
  for (std::size_t taken = 1; outLength_ > 0 && taken > 0;) {
    taken = output_.Write({out_, outLength_}).count;
    Consume(taken);
  }
  EXITCODE = INTERRUPTED;
  Leave();
}

bool Console::Stopped(void (*body)(void*), void* context) {
  sigjmp_buf here;
  sigjmp_buf* const outer = landing_;
  if (sigsetjmp(here, 0) != 0) {  // the signal mask is the stream's to keep
    landing_ = outer;
    return true;
  }
  landing_ = &here;
  body(context);
  landing_ = outer;
  return false;
}

void Console::Leave() {
  if (landing_ == nullptr) __builtin_trap();  // a stop outside Stopped has nowhere to go
  siglongjmp(*landing_, 1);
}

void Console::Finish() {
  if (const std::uint16_t failure = Drain(); failure != 0) EXITCODE = failure;
}

}  // namespace console
