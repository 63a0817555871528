#include "tests/support/transcript.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "tests/support/script.h"

namespace transcript {

namespace {

constexpr std::string_view OPEN = "«";
constexpr std::string_view CLOSE = "»";
constexpr std::string_view STOP = "Runtime error ";

[[noreturn]] void NotATranscript(const std::string& why) { throw std::invalid_argument("not a transcript: " + why); }

void ReadHeaderLine(std::string_view line, Case& c) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t blank = std::min(line.find(' '), line.size());
    if (blank > 0) words.push_back(line.substr(0, blank));
    line.remove_prefix(std::min(blank + 1, line.size()));
  }
  if (words.size() >= 2 && words[0] == "clock") {
    for (std::size_t i = 1; i < words.size(); ++i) c.clock.push_back(script::At(words[i]));
  } else if (words.size() == 2 && words[0] == "exit") {
    c.exitCode = std::stoi(std::string(words[1]));
  } else {
    NotATranscript("a header line is neither clock nor exit: " + std::string(line));
  }
}

// Takes the typed lines out of the screen: into the input, and what is left
// into the output.
void SplitScreen(Case& c) {
  std::string_view rest = c.screen;
  for (std::size_t open = rest.find(OPEN); open != rest.npos; open = rest.find(OPEN)) {
    c.output += rest.substr(0, open);
    rest.remove_prefix(open + OPEN.size());
    const std::size_t close = rest.find(CLOSE);
    const std::string_view typed = rest.substr(0, close);
    if (close == rest.npos || typed.find('\n') != typed.npos) NotATranscript("a typed line without its »");
    c.input += typed;
    rest.remove_prefix(close + CLOSE.size());
    if (rest.empty()) return;  // typed without Enter, at the very end
    if (rest[0] != '\n') NotATranscript("a typed line ends with neither Enter nor the file: " + std::string(typed));
    c.input += '\n';
    rest.remove_prefix(1);
  }
  c.output += rest;
}

bool IsLocation(std::string_view text) {
  if (text.size() != ANYLOCATION.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool ok = i == 4 ? text[i] == ':' : std::isdigit(static_cast<unsigned char>(text[i])) ||
                                                   (text[i] >= 'A' && text[i] <= 'F');
    if (!ok) return false;
  }
  return true;
}

}  // namespace

Case Parse(std::string_view text) {
  Case c;
  for (;;) {
    const std::size_t end = text.find('\n');
    if (end == text.npos) NotATranscript("no empty line after the header");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.empty()) break;
    ReadHeaderLine(line, c);
  }
  c.screen = text;
  SplitScreen(c);
  return c;
}

std::string Format(const Case& c) {
  std::string text;
  if (!c.clock.empty()) {
    text += "clock";
    for (const console::TimeOfDay& t : c.clock) text += " " + script::Reading(t);
    text += "\n";
  }
  text += "exit " + std::to_string(c.exitCode) + "\n\n";
  return text + c.screen;
}

std::vector<console::TimeOfDay> Readings(const Case& c) {
  return c.clock.empty() ? std::vector<console::TimeOfDay>{console::TimeOfDay{}} : c.clock;
}

std::string MaskedLike(std::string actual, std::string_view expected) {
  for (std::size_t at = expected.find(ANYLOCATION); at != expected.npos; at = expected.find(ANYLOCATION, at + 1)) {
    if (at + ANYLOCATION.size() <= actual.size() && IsLocation(std::string_view(actual).substr(at, ANYLOCATION.size()))) {
      actual.replace(at, ANYLOCATION.size(), ANYLOCATION);
    }
  }
  return actual;
}

// The stop message, "Runtime error NNN at XXXX:XXXX.\n", is the last output
// of a program.
std::string MaskedStop(std::string screen) {
  const std::size_t stop = screen.rfind(STOP);
  if (stop == screen.npos) return screen;
  const std::size_t at = stop + STOP.size() + std::string_view("NNN at ").size();
  const std::string_view location = std::string_view(screen).substr(std::min(at, screen.size()), ANYLOCATION.size());
  if (IsLocation(location) && screen.compare(at + ANYLOCATION.size(), 2, ".\n") == 0) {
    screen.replace(at, ANYLOCATION.size(), ANYLOCATION);
  }
  return screen;
}

Terminal::Terminal(std::string_view typed) : typed_(typed) {}

console::IoResult Terminal::Read(std::span<char> into) {
  if (position_ == typed_.size()) return {0, 0};
  const std::size_t lineEnd = typed_.find('\n', position_);
  const bool startOfLine = position_ == 0 || typed_[position_ - 1] == '\n';
  if (startOfLine && lineEnd != typed_.npos) {
    screen_ += OPEN;
    screen_ += std::string_view(typed_).substr(position_, lineEnd - position_);
    screen_ += CLOSE;
    screen_ += '\n';
  }
  const std::size_t line = (lineEnd == typed_.npos ? typed_.size() : lineEnd + 1) - position_;
  const std::size_t count = std::min(into.size(), line);
  std::copy_n(typed_.data() + position_, count, into.data());
  position_ += count;
  return {count, 0};
}

console::IoResult Terminal::Write(std::span<const char> bytes) {
  output.append(bytes.data(), bytes.size());
  screen_.append(bytes.data(), bytes.size());
  return {bytes.size(), 0};
}

std::string Terminal::Screen() const {
  std::string screen = screen_;
  std::size_t next = position_;  // the start of the first line never read
  if (next > 0 && typed_[next - 1] != '\n') next = std::min(typed_.find('\n', next), typed_.size() - 1) + 1;
  while (next < typed_.size()) {
    const std::size_t lineEnd = typed_.find('\n', next);
    screen += OPEN;
    screen += std::string_view(typed_).substr(next, (lineEnd == typed_.npos ? typed_.size() : lineEnd) - next);
    screen += CLOSE;
    if (lineEnd == typed_.npos) break;
    screen += '\n';
    next = lineEnd + 1;
  }
  // A last line without Enter that was read stands at the end too.
  const std::size_t lastLine = typed_.rfind('\n') == typed_.npos ? 0 : typed_.rfind('\n') + 1;
  if (lastLine < typed_.size() && position_ > lastLine) {
    screen += OPEN;
    screen += std::string_view(typed_).substr(lastLine);
    screen += CLOSE;
  }
  return screen;
}

}  // namespace transcript
