// SPDX-License-Identifier: BSD-2-Clause
#include "tests/support/transcript.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/script.h"

namespace transcript {

namespace {

// Reads and writes transcripts, and builds the same notation from a live run. Parse takes the
// header line by line, then SplitScreen divides the screen into the input, the output and typedAt,
// the offsets in the output where typed lines stand. The lookups for a question, a reply or the
// output before an answer cut the output at those offsets. Screen marks typed lines while a
// program plays, and the masking functions put the placeholder where a stop location stands.
constexpr std::string_view kOpen = "«";
constexpr std::string_view kClose = "»";
constexpr std::string_view kStopMessage = "Runtime error ";

[[noreturn]] void NotATranscript(const std::string& why) { throw std::invalid_argument("not a transcript: " + why); }

// The words of a header line, apart by blanks.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::string_view rest = line; !rest.empty();) {
    const std::size_t blank = std::min(rest.find(' '), rest.size());
    // Of two blanks in a row the second gives an empty word, which is skipped: "exit  0" yields
    // "exit" and "0". The words are views into the line and live no longer than its text.
    if (blank > 0) words.push_back(rest.substr(0, blank));
    rest.remove_prefix(std::min(blank + 1, rest.size()));
  }
  return words;
}

int ExitCode(std::string_view word) {
  // At most three digits are let through, so std::stoi cannot overflow; 256 to 999 are then
  // refused by value.
  const bool digits = !word.empty() && word.size() <= 3 &&
                      std::all_of(word.begin(), word.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  if (!digits || std::stoi(std::string(word)) > 255) {
    NotATranscript("an exit code is not a number from 0 to 255: " + std::string(word));
  }
  return std::stoi(std::string(word));
}

// Reads one line of the header; `seen` holds the kinds of line read so far.
void ReadHeaderLine(std::string_view line, Case& c, std::string& seen) {
  if (line.starts_with('#')) {
    line.remove_prefix(1);
    if (line.starts_with(' ')) line.remove_prefix(1);
    c.comments.emplace_back(line);
    return;
  }
  const std::vector<std::string_view> words = Words(line);
  // A line of blanks alone has no words; its empty kind is refused below, before the search in
  // `seen`, where an empty string would be found at once.
  const std::string_view kind = words.empty() ? "" : words[0];
  if (kind != "clock" && kind != "wanted" && kind != "exit") {
    NotATranscript("a header line is neither a comment, wanted, clock nor exit: " + std::string(line));
  }
  // `seen` is the kinds run together, such as "clockexit". The search works because none of the
  // three words can arise inside or across the others.
  if (seen.find(kind) != std::string::npos) NotATranscript("a second " + std::string(kind) + " line");
  seen += kind;
  if (kind == "clock" && words.size() >= 2) {
    for (std::size_t i = 1; i < words.size(); ++i) c.clock.push_back(script::At(words[i]));
  } else if (kind == "wanted" && words.size() >= 2) {
    c.wanted.assign(words.begin() + 1, words.end());
  } else if (kind == "exit" && words.size() == 2) {
    c.exitCode = ExitCode(words[1]);
  } else {
    NotATranscript("a header line without its values: " + std::string(line));
  }
}

// Takes the typed lines out of the screen: into the input, and what is left
// into the output.
void SplitScreen(Case& c) {
  std::string_view rest = c.screen;
  const auto outputUpTo = [&](std::size_t end) {
    const std::string_view output = rest.substr(0, end);
    // A stray » is caught here, since all text outside typed lines passes through this helper, the
    // remainder after the last one included.
    if (output.find(kClose) != std::string_view::npos) NotATranscript("a » outside a typed line");
    c.output += output;
    rest.remove_prefix(std::min(end, rest.size()));
  };
  for (std::size_t open = rest.find(kOpen); open != std::string_view::npos; open = rest.find(kOpen)) {
    outputUpTo(open);
    rest.remove_prefix(kOpen.size());
    const std::size_t close = rest.find(kClose);
    const std::string_view typed = rest.substr(0, close);
    // This must come before the prefix is removed below, because a missing » leaves `close` at
    // npos.
    if (close == std::string_view::npos || typed.find('\n') != std::string_view::npos)
      NotATranscript("a typed line without its »");
    if (typed.find(kOpen) != std::string_view::npos) NotATranscript("a « inside a typed line");
    // The offset is taken before the Enter's line end, which goes to the input and not to the
    // output. "Guess? «7»\nToo small.\n" gives typedAt 7, input "7\n" and output "Guess? Too
    // small.\n".
    c.typedAt.push_back(c.output.size());
    c.input += typed;
    rest.remove_prefix(close + kClose.size());
    if (rest.empty()) return;  // typed without Enter, at the very end
    if (rest[0] != '\n') NotATranscript("a typed line ends with neither Enter nor the file: " + std::string(typed));
    c.input += '\n';
    rest.remove_prefix(1);
  }
  outputUpTo(rest.size());
}

bool IsLocation(std::string_view text) {
  if (text.size() != kAnyLocation.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool ok = i == 4
                        ? text[i] == ':'
                        : std::isdigit(static_cast<unsigned char>(text[i])) != 0 || (text[i] >= 'A' && text[i] <= 'F');
    if (!ok) return false;
  }
  return true;
}

// The number of the `nth` line typed as `answer`, counting from 0.
std::size_t TypedLine(const Case& c, std::string_view answer, int nth) {
  std::string_view input = c.input;
  // Counts by typedAt and not by line ends, so that an empty last line typed without Enter is
  // still found although it adds nothing to the input.
  for (std::size_t line = 0; line < c.typedAt.size(); ++line) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    if (input.substr(0, end) == answer && nth-- == 0) return line;
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  throw std::invalid_argument("no line typed as \"" + std::string(answer) + "\"");
}

// Where the question of a typed line begins: at the start of its line, or
// of the line above where the read stands at the start of one, but not
// before the read of the line typed before it.
std::size_t QuestionStart(const Case& c, std::size_t line) {
  const std::string_view output = c.output;
  const std::size_t at = c.typedAt[line];
  const std::size_t earliest = line == 0 ? 0 : c.typedAt[line - 1];
  // When the read stands at the start of a line, steps back over the line end so that the search
  // finds the line above. For "Hi\nGuess?\n" the read is at 10, end becomes 9 and the question
  // starts at 3.
  const std::size_t end = at > earliest && output[at - 1] == '\n' ? at - 1 : at;
  // At end 0, end - 1 would wrap round and rfind would search the whole output.
  const std::size_t lineEnd = end == 0 ? std::string_view::npos : output.rfind('\n', end - 1);
  // Two questions can share a line of the output, as the Enter between them is not in it;
  // `earliest` then keeps the first out of the second.
  return std::max(earliest, lineEnd == std::string_view::npos ? 0 : lineEnd + 1);
}

}  // namespace

Case Parse(std::string_view text) {
  Case c;
  std::string seen;
  for (;;) {
    const std::size_t end = text.find('\n');
    // Also reached when the last header line has no line end, so a transcript needs its empty line
    // even if the screen is empty.
    if (end == std::string_view::npos) NotATranscript("no empty line after the header");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.empty()) break;
    ReadHeaderLine(line, c, seen);
  }
  c.screen = text;
  SplitScreen(c);
  return c;
}

// Writes from the header fields and the screen alone; changes to input, output or typedAt have no
// effect. An exit line is written even for code 0.
std::string Format(const Case& c) {
  std::string text;
  for (const std::string& comment : c.comments) text += comment.empty() ? "#\n" : "# " + comment + "\n";
  if (!c.wanted.empty()) {
    text += "wanted";
    for (const std::string& word : c.wanted) text += ' ' + word;
    text += "\n";
  }
  if (!c.clock.empty()) {
    text += "clock";
    for (const console::TimeOfDay& t : c.clock) {
      text += ' ';
      text += script::Reading(t);
    }
    text += "\n";
  }
  text += "exit " + std::to_string(c.exitCode) + "\n\n";
  return text + c.screen;
}

Case Load(const std::filesystem::path& path) {
  // Binary mode keeps the line ends as they are in the file, since the screen is compared byte for
  // byte.
  const std::ifstream file(path, std::ios::binary);
  if (!file) throw std::invalid_argument(path.string() + ": cannot be read");
  std::ostringstream text;
  text << file.rdbuf();
  try {
    return Parse(text.str());
  } catch (const std::invalid_argument& e) {
    // Adds the path to each complaint of the parser, the one script::At makes about a clock
    // reading included.
    throw std::invalid_argument(path.string() + ": " + e.what());
  }
}

Case Load(const std::filesystem::path& root, std::string_view program, std::string_view name) {
  return Load(root / program / "transcripts" / (std::string(name) + ".txt"));
}

std::string OutputBefore(const Case& c, std::string_view answer, int nth) {
  return c.output.substr(0, c.typedAt[TypedLine(c, answer, nth)]);
}

std::string QuestionFor(const Case& c, std::string_view answer, int nth) {
  const std::size_t line = TypedLine(c, answer, nth);
  const std::size_t start = QuestionStart(c, line);
  return c.output.substr(start, c.typedAt[line] - start);
}

std::string ReplyTo(const Case& c, std::string_view answer, int nth) {
  const std::size_t line = TypedLine(c, answer, nth);
  const std::size_t from = c.typedAt[line];
  // QuestionStart never goes back before the line typed previously, so `to` is not less than
  // `from`; the reply is empty when the program wrote only the next question.
  const std::size_t to = line + 1 == c.typedAt.size() ? c.output.size() : QuestionStart(c, line + 1);
  return c.output.substr(from, to - from);
}

std::vector<File> Files(const std::filesystem::path& root, std::span<const std::string_view> programs) {
  std::vector<File> files;
  for (const std::string_view program : programs) {
    const std::filesystem::path folder = root / program / "transcripts";
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".txt") files.push_back({std::string(program), entry.path()});
    }
  }
  // A directory is listed in no specified order, so sorting is what makes the result repeatable.
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.path < b.path; });
  return files;
}

std::vector<console::TimeOfDay> Readings(const Case& c) {
  // SequenceClock needs at least one reading, so an empty list becomes a single default one.
  return c.clock.empty() ? std::vector<console::TimeOfDay>{console::TimeOfDay{}} : c.clock;
}

std::string MaskedLike(std::string actual, std::string_view expected) {
  for (std::size_t at = expected.find(kAnyLocation); at != std::string_view::npos;
       at = expected.find(kAnyLocation, at + 1)) {
    // Compares at the same offset in both texts, which holds across several locations because the
    // placeholder is as long as what it replaces. Anything else at that offset stays and shows up
    // as a difference.
    if (at + kAnyLocation.size() <= actual.size() &&
        IsLocation(std::string_view(actual).substr(at, kAnyLocation.size()))) {
      actual.replace(at, kAnyLocation.size(), kAnyLocation);
    }
  }
  return actual;
}

// The stop message, "Runtime error NNN at XXXX:XXXX.\n", is the last output
// of a program.
std::string MaskedStop(std::string screen) {
  const std::size_t stop = screen.rfind(kStopMessage);
  if (stop == std::string::npos) return screen;
  // The location starts 21 characters into the message: 14 for "Runtime error " and 7 for "NNN at
  // ". The cap on the next line keeps substr from throwing when the screen ends sooner.
  const std::size_t at = stop + kStopMessage.size() + std::string_view("NNN at ").size();
  const std::string_view location = std::string_view(screen).substr(std::min(at, screen.size()), kAnyLocation.size());
  if (IsLocation(location) && screen.compare(at + kAnyLocation.size(), 2, ".\n") == 0) {
    screen.replace(at, kAnyLocation.size(), kAnyLocation);
  }
  return screen;
}

console::IoResult Screen::Write(std::span<const char> bytes) {
  text.append(bytes.data(), bytes.size());
  screen_.append(bytes.data(), bytes.size());
  return {bytes.size(), 0};
}

void Screen::Typed(std::string_view line, bool enter) {
  if (!enter) {
    // Held back until Finished, because output written after this read must still stand before a
    // line typed without Enter.
    withoutEnter_ = line;
    return;
  }
  screen_ += kOpen;
  screen_ += line;
  screen_ += kClose;
  screen_ += '\n';
}

std::string Screen::Finished(std::string_view unread) const {
  std::string screen = screen_;
  for (std::size_t lineEnd = unread.find('\n'); !unread.empty(); lineEnd = unread.find('\n')) {
    screen += kOpen;
    screen += unread.substr(0, lineEnd);
    screen += kClose;
    // An unread last line without a line end ends the screen; withoutEnter_ is empty then, since
    // it is set only when that same line is read.
    if (lineEnd == std::string_view::npos) return screen;
    screen += '\n';
    unread.remove_prefix(lineEnd + 1);
  }
  if (!withoutEnter_.empty()) screen += std::string(kOpen) + withoutEnter_ + std::string(kClose);
  return screen;
}

Played PlayAtATerminal(console::Program program, std::string_view typed, std::vector<console::TimeOfDay> readings) {
  script::Session<Screen> terminal(typed, std::move(readings), {}, {.byLine = true});
  const int exitCode = terminal.Play(program);
  // Unread is asked only after Play, when the script's position shows which lines the program
  // left.
  return {exitCode, terminal.output.text, terminal.output.Finished(terminal.input.Unread())};
}

}  // namespace transcript
