// SPDX-License-Identifier: BSD-2-Clause
#include "tests/findclock/find_clock.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "console/console.h"
#include "dicepair/dicepair.h"
#include "hitstand/cards.h"
#include "horsedice/horsedice.h"
#include "lobshot/lobshot.h"
#include "radixquiz/radixquiz.h"
#include "tests/support/script.h"
#include "triodice/triodice.h"

namespace findclock {

// Turns a request, a game's name and the values wanted, into a predicate that makes the game's own
// draws on a chance source and compares them. Asked picks the game's builder, which checks every
// word and throws BadAsk before anything is drawn. GivesAt then seeds a new chance source from a
// clock stopped at one reading and hands it to the predicate. Find does so for each hundredth of a
// second in turn, Gives for a single reading.
const std::string_view kUsage = R"(usage: ./run-tests --find-clock [--from HH:MM:SS.hh] GAME WANTED...
Prints the first clock readings of the day, up to ten, from midnight or the
reading given, at which a reseeding of the game's chance source gives what
is wanted:
  lobshot DISTANCE      the enemy at DISTANCE feet (100 to 999); each target
                        takes a reading of its own
  hitstand CARD...      the first cards off the deck the run shuffles once, in
                        the order dealt: yours, the dealer's hole card, yours,
                        his up card, then each card drawn; a card is its value
                        (2 to 9, T, J, Q, K, A) and its suit (S, H, C, D), as
                        TH for the ten of hearts, its value alone for any
                        suit, as T, or X for any card; at most the 48 dealt
                        before the deck is rebuilt
  dicepair DIE DIE      the two dice of a round (1 to 6), from the reading
                        taken when the bet is last asked for
  horsedice DIE DIE     the two dice of a turn, from the reading at its start
  triodice FACE         one die (1 to 6); each die takes a reading of its own,
                        and dice rolled at one reading show the same face
  radixquiz BASE DIGITS the digits a drill writes in its first questions, in
                        turn, BASE binary (5 to a question) or octal (2); a
                        drill takes one reading
The readings go into a transcript's clock line in the order the game takes them.
)";

namespace {

// A clock that always shows one reading.
class Fixed final : public console::Clock {
 public:
  console::TimeOfDay Now() override { return reading; }
  console::TimeOfDay reading;
};

// Output that goes nowhere.
class Nowhere final : public console::ByteSink {
 public:
  // Reports all the bytes as taken, so that the caller sees no short write.
  console::IoResult Write(std::span<const char> bytes) override { return {bytes.size(), 0}; }
  bool IsCharacterDevice() const override { return false; }
};

// Tells whether the draws after a reseeding give what is asked.
using Test = std::function<bool(console::Chance&)>;

// Reads digits alone, so a sign or a blank is refused as well as a value outside least to most.
int Number(std::string_view word, int least, int most, std::string_view what) {
  int value = 0;
  for (const char c : word) {
    // Testing value before the next digit is added keeps it to at most ten times `most` plus 9, so
    // a long word cannot overflow the int.
    if (c < '0' || c > '9' || value > most) throw BadAsk(std::string(what) + " is not a number: " + std::string(word));
    value = value * 10 + (c - '0');
  }
  // An empty word skips the loop and leaves 0, so it needs a test of its own where least is 0.
  if (word.empty() || value < least || value > most) {
    throw BadAsk(std::string(what) + " must be " + std::to_string(least) + " to " + std::to_string(most) + ": " +
                 std::string(word));
  }
  return value;
}

void Expect(std::span<const std::string_view> wanted, std::size_t least, std::size_t most) {
  if (wanted.size() < least || wanted.size() > most) throw BadAsk("not as many values as the game needs");
}

Test Dice(std::span<const std::string_view> wanted, std::uint16_t faces) {
  Expect(wanted, 2, 2);
  const int first = Number(wanted[0], 1, faces, "a die");
  const int second = Number(wanted[1], 1, faces, "a die");
  return [=](console::Chance& chance) {
    // && draws the first die before the second, as the order of the values asks: 3 and 4 want
    // draws of 2 and then 3. A miss on the first leaves the second undrawn, which does no harm as
    // GivesAt drops the source afterwards.
    return chance.RandomBelow(faces) + 1 == first && chance.RandomBelow(faces) + 1 == second;
  };
}

Test Lobshot(std::span<const std::string_view> wanted) {
  Expect(wanted, 1, 1);
  // The draw stays below MAXDIST - MINDIST, so MAXDIST itself never comes up: with 100 and 1000
  // the farthest is 999, and a distance of 350 wants a draw of 250.
  const int distance = Number(wanted[0], lobshot::MINDIST, lobshot::MAXDIST - 1, "a distance");
  return [=](console::Chance& chance) {
    return chance.RandomBelow(lobshot::MAXDIST - lobshot::MINDIST) + lobshot::MINDIST == distance;
  };
}

Test Triodice(std::span<const std::string_view> wanted) {
  Expect(wanted, 1, 1);
  const int face = Number(wanted[0], triodice::MINDIE, triodice::MAXDIE, "a face");
  return [=](console::Chance& chance) { return chance.RandomBelow(triodice::MAXDIE) + triodice::MINDIE == face; };
}

Test Radixquiz(std::span<const std::string_view> wanted) {
  if (wanted.size() < 2 || (wanted[0] != "binary" && wanted[0] != "octal")) throw BadAsk("the base is binary or octal");
  const radixquiz::BASE base = wanted[0] == "binary" ? radixquiz::BINARY : radixquiz::OCTAL;
  const auto radix = static_cast<std::uint16_t>(radixquiz::RADIX[base]);
  std::vector<std::uint16_t> digits;
  // The words are run together, so "101 01" asks for the same digits as "10101".
  for (const std::string_view word : wanted.subspan(1)) {
    for (const char c : word) {
      if (c < '0' || c >= '0' + radix) throw BadAsk("not a digit of the base: " + std::string(word));
      digits.push_back(static_cast<std::uint16_t>(c - '0'));
    }
  }
  return [=](console::Chance& chance) {
    // Draws one digit for each one wanted, in order, and stops at the first that differs.
    return std::all_of(digits.begin(), digits.end(), [&](std::uint16_t d) { return chance.RandomBelow(radix) == d; });
  };
}

// A card asked for: its value and suit, either of which may be any.
struct WantedCard {
  std::optional<hitstand::CARDVALUE> value;
  std::optional<hitstand::CARDSUIT> suit;

  // A part left empty matches every card, so a default WantedCard, from X, accepts whatever is
  // dealt.
  bool Is(const hitstand::CARD& card) const {
    return (!value || card.VALUE == *value) && (!suit || card.SUIT == *suit);
  }
};

WantedCard Card(std::string_view word) {
  constexpr std::string_view kValues = "23456789TJQKA";
  constexpr std::string_view kSuits = "SHCD";  // in the order of CARDSUIT
  if (word == "X") return {};
  // The test for an empty word must come first, as word[0] is read next.
  if (word.empty() || word.size() > 2 || kValues.find(word[0]) == std::string_view::npos ||
      (word.size() == 2 && kSuits.find(word[1]) == std::string_view::npos)) {
    throw BadAsk("a card is a value and a suit, as TH, a value, as T, or X: " + std::string(word));
  }
  // The place in kValues is taken as the enumerator, so the string must keep the order of
  // CARDVALUE: TH gives place 8 for the ten and place 1 for hearts.
  WantedCard card{static_cast<hitstand::CARDVALUE>(kValues.find(word[0])), std::nullopt};
  if (word.size() == 2) card.suit = static_cast<hitstand::CARDSUIT>(kSuits.find(word[1]));
  return card;
}

// The run's one shuffle, as the game makes it, and the first cards of the
// deck it leaves.
Test Hitstand(std::span<const std::string_view> wanted) {
  // With 52 cards and a MINCARDS of 5 this is 48: the 48th card is still dealt with five left, and
  // the next one rebuilds the deck.
  Expect(wanted, 1, hitstand::DECKSIZE - hitstand::MINCARDS + 1);  // the cards dealt before a rebuild
  std::vector<WantedCard> cards;
  for (const std::string_view word : wanted) cards.push_back(Card(word));
  // The cards are copied into the predicate, which outlives this call.
  return [cards](console::Chance& chance) {
    // Static, so that a search over millions of readings sets up the console once; the lines a
    // shuffle writes go to nowhere.
    static script::ScriptSource noInput("");
    static Nowhere nowhere;
    static console::Console con(noInput, nowhere);
    hitstand::Cards deck{con, chance};
    // SHUFFLE leaves out the cards held in a hand, so both hands must be empty for it to shuffle
    // the whole deck.
    hitstand::Cards::CLEARHAND(deck.PLAYER);
    hitstand::Cards::CLEARHAND(deck.DEALER);
    deck.SHUFFLE();
    for (std::size_t i = 0; i < cards.size(); ++i) {
      // Dealing starts at position 1 of DECK, so the first card wanted is compared with DECK[1].
      if (!cards[i].Is(deck.DECK[static_cast<std::int16_t>(i + 1)])) return false;
    }
    return true;
  };
}

Test Asked(std::span<const std::string_view> asked) {
  if (asked.empty()) throw BadAsk("no game named");
  const std::string_view game = asked[0];
  const std::span<const std::string_view> wanted = asked.subspan(1);
  if (game == "lobshot") return Lobshot(wanted);
  if (game == "hitstand") return Hitstand(wanted);
  if (game == "dicepair") return Dice(wanted, dicepair::FACES);
  if (game == "horsedice") return Dice(wanted, horsedice::DIEFACES);
  if (game == "triodice") return Triodice(wanted);
  if (game == "radixquiz") return Radixquiz(wanted);
  throw BadAsk("no game " + std::string(game));
}

// Whether a reseeding at `reading` gives what is asked.
bool GivesAt(const Test& gives, console::TimeOfDay reading) {
  Fixed clock;
  // The reading must be set before the reseeding, which takes its seed from this clock.
  clock.reading = reading;
  console::Chance chance(clock);
  chance.ReseedFromClock();
  return gives(chance);
}

}  // namespace

bool Gives(std::span<const std::string_view> asked, console::TimeOfDay reading) {
  return GivesAt(Asked(asked), reading);
}

std::vector<console::TimeOfDay> Find(std::span<const std::string_view> asked, std::size_t most,
                                     console::TimeOfDay from) {
  // Parsed once, ahead of the loop, so a bad request throws before any reading is tried.
  const Test gives = Asked(asked);
  std::vector<console::TimeOfDay> found;
  // Counts the day in hundredths, 12:34:56.78 being 4529678, and stops at midnight without going
  // round to readings before `from`.
  for (int hundredths = ((from.hours * 60 + from.minutes) * 60 + from.seconds) * 100 + from.hundredths;
       hundredths < 24 * 60 * 60 * 100 && found.size() < most; ++hundredths) {
    const int seconds = hundredths / 100;
    // Splits the count up again: 4529678 has 45296 whole seconds, which give 12 hours, 754 % 60 =
    // 34 minutes and 56 seconds, with 78 hundredths over.
    const console::TimeOfDay reading = {
        static_cast<std::uint8_t>(seconds / 3600), static_cast<std::uint8_t>(seconds / 60 % 60),
        static_cast<std::uint8_t>(seconds % 60), static_cast<std::uint8_t>(hundredths % 100)};
    if (GivesAt(gives, reading)) found.push_back(reading);
  }
  return found;
}

}  // namespace findclock
