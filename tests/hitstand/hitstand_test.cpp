// SPDX-License-Identifier: BSD-2-Clause
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "hitstand/rounds.h"
#include "tests/support/script.h"
#include "tests/support/transcript.h"

namespace hitstand {
namespace {

// The texts of the game that the cases meet on their way, as the
// transcripts show them: the opening up to the question of the first bet,
// the questions of a round, the refusal of a bet and the lines of a
// shuffle. The rounds themselves are transcripts, whose headers want the
// cards they need.
const transcript::Case kQuitAtOnce = transcript::Load(SOURCE_DIR, "hitstand", "quit_at_once");
const transcript::Case kWholeRun = transcript::Load(SOURCE_DIR, "hitstand", "whole_run");
// Ends with the first bet question already put, so a test whose first bet is refused goes on with
// kBetRefused and not with kBet. The constants here are filled from top to bottom, which is why
// the two cases are loaded first.
const std::string kOpening = transcript::OutputBefore(kQuitAtOnce, "0");
const std::string kBet = transcript::QuestionFor(kWholeRun, "250");
const std::string kHit = transcript::QuestionFor(kWholeRun, "h");
// Holds the refusal alone. The question that follows it is not part of it, so expected texts add
// kBet after it.
const std::string kBetRefused = transcript::ReplyTo(kWholeRun, "250");

// The line of `output` that holds `text`, with its line end.
std::string LineWith(std::string_view output, std::string_view text) {
  const std::size_t at = output.find(text);
  if (at == std::string_view::npos) throw std::invalid_argument("no line holds " + std::string(text));
  const std::size_t start = output.rfind('\n', at) + 1;  // npos + 1 is 0
  return std::string(output.substr(start, output.find('\n', at) + 1 - start));
}

// `text` with the first `from` in it written as `to`.
std::string Renumbered(std::string text, std::int32_t from, std::int32_t to) {
  const std::string number = std::to_string(from);
  return text.replace(text.find(number), number.size(), std::to_string(to));
}

// What a shuffle of `left` cards writes, from the line the opening shows
// for the whole deck.
std::string Shuffled(std::int16_t left) {
  return Renumbered(LineWith(kOpening, std::to_string(DECKSIZE)), DECKSIZE, left);
}

// What leaving with `money` writes, from the leaving with the stake.
std::string Quit(std::int32_t money) { return Renumbered(transcript::ReplyTo(kQuitAtOnce, "0"), STARTAMOUNT, money); }

// The whole line of `output` in front of the first that is `line`.
std::string LineBefore(std::string_view output, std::string_view line) {
  const std::size_t at = output.find(line);
  if (at == std::string_view::npos || at < 2) throw std::invalid_argument("no line in front of " + std::string(line));
  const std::size_t start = output.rfind('\n', at - 2) + 1;  // npos + 1 is 0
  return std::string(output.substr(start, at - start));
}

// What a rebuild writes in front of its shuffle, as whole_run shows it
// when its deck is rebuilt with 47 cards.
const std::string kRebuilding = LineBefore(kWholeRun.output, Shuffled(47));

// Takes the value first, as a card is spoken, while CARD itself begins with the suit.
constexpr CARD C(CARDVALUE value, CARDSUIT suit) { return {suit, value, INDECK}; }

// A game on scripted input and a fixed clock reading. The output goes out
// at every statement, as to a terminal.
struct Table : script::Session<> {
  explicit Table(std::string_view typed)
      : Session(typed, script::Readings({"12:34:56.78"}), script::CaptureSink(/*terminal=*/true)) {}

  // Leaves the captured text empty, so each call returns only what was written since the one
  // before.
  std::string TakeOutput() { return std::exchange(output.text, {}); }

  Game game{con, chance};
};

// A game past INITIALIZE: the instructions are declined, the tables filled
// and the chance source seeded.
struct OpenTable : Table {
  // The "n" answers the question about instructions, so `typed` begins with whatever the test
  // itself asks for, usually a bet.
  explicit OpenTable(std::string_view typed) : Table("n\n" + std::string(typed)) {
    game.INITIALIZE();
    TakeOutput();
  }
};

// Puts `top` first in the deck in dealing order and every other card after
// it; `left` of them are undealt.
void Stack(Cards& cards, const std::vector<CARD>& top, std::int16_t left = DECKSIZE) {
  std::vector<CARD> deck = top;
  for (std::uint8_t suit = SPADES; suit <= DIAMONDS; ++suit) {
    for (std::uint8_t value = DUECE; value <= ACE; ++value) {
      const CARD card = C(static_cast<CARDVALUE>(value), static_cast<CARDSUIT>(suit));
      const bool onTop =
          std::ranges::any_of(top, [&](const CARD& t) { return t.SUIT == card.SUIT && t.VALUE == card.VALUE; });
      if (!onTop) deck.push_back(card);
    }
  }
  std::copy(deck.begin(), deck.end(), cards.DECK.begin());
  cards.CURCARD = 0;
  cards.CARDSLEFT = left;
}

// Fills the slots from 1 and marks each card PICKED, the state that makes a slot count as held.
// The hand is cleared first, so slots past the new cards are empty even after a longer hand. The
// deck is not touched: until the next SHUFFLE the same cards may stand there too.
void Hold(HAND& hand, const std::vector<CARD>& cards) {
  Cards::CLEARHAND(hand);
  std::int16_t slot = 1;
  for (CARD card : cards) {
    card.STATE = PICKED;
    hand[slot++] = card;
  }
}

// How often each card stands among the undealt cards of the deck.
std::map<std::pair<int, int>, int> Undealt(const Cards& cards) {
  std::map<std::pair<int, int>, int> seen;
  for (auto i = static_cast<std::int16_t>(cards.CURCARD + 1); i <= cards.CURCARD + cards.CARDSLEFT; ++i) {
    ++seen[{cards.DECK[i].SUIT, cards.DECK[i].VALUE}];
  }
  return seen;
}

// The seed after `draws` draws from `seed`, by the chance source itself.
std::uint32_t SeedAfter(std::uint32_t seed, int draws) {
  // The clock is needed only to build the chance source. Its reading plays no part, because the
  // seed is set by hand.
  script::SequenceClock clock({console::TimeOfDay{}});
  console::Chance chance(clock);
  chance.RANDSEED = seed;
  // The bound of 1 stands in for whatever bound the game used: the comparisons rest on a draw
  // moving the seed on in the same way for each bound.
  for (; draws > 0; --draws) chance.RandomBelow(1);
  return chance.RANDSEED;
}

// ---- the card model -----------------------------------------------------

TEST(Deck, FirstShuffleHoldsEveryCardOnce) {
  OpenTable t("");
  t.game.cards.SHUFFLE();
  EXPECT_EQ(t.TakeOutput(), Shuffled(52));
  EXPECT_EQ(t.game.cards.CURCARD, 0);
  EXPECT_EQ(t.game.cards.CARDSLEFT, 52);
  const auto seen = Undealt(t.game.cards);
  EXPECT_EQ(seen.size(), 52u);
  EXPECT_TRUE(std::ranges::all_of(seen, [](const auto& entry) { return entry.second == 1; }));
  EXPECT_TRUE(std::ranges::all_of(t.game.cards.DECK, [](const CARD& card) { return card.STATE == INDECK; }));
}

// One pass swapping each position with one of the whole deck: from seed 0
// these are the first cards, and exactly 52 draws are made.
TEST(Deck, ShuffleDrawsOncePerPositionOverTheWholeDeck) {
  OpenTable t("");
  t.game.chance.RANDSEED = 0;
  t.game.cards.SHUFFLE();
  const std::vector<std::pair<CARDVALUE, CARDSUIT>> first = {{THREE, SPADES}, {FIVE, CLUBS},    {EIGHT, CLUBS},
                                                             {KING, CLUBS},   {NINE, DIAMONDS}, {ACE, HEARTS}};
  for (std::int16_t i = 1; i <= 6; ++i) {
    EXPECT_EQ(t.game.cards.DECK[i].VALUE, first[i - 1].first) << "position " << i;
    EXPECT_EQ(t.game.cards.DECK[i].SUIT, first[i - 1].second) << "position " << i;
  }
  EXPECT_EQ(t.game.chance.RANDSEED, SeedAfter(0, 52));
}

TEST(Deck, RebuildLeavesOutTheHeldCardsAndTakesBackTheRest) {
  OpenTable t("");
  t.game.cards.SHUFFLE();
  for (int dealt = 0; dealt < 30; ++dealt) t.game.cards.PICKCARD();  // earlier rounds
  const std::vector<CARD> player = {C(ACE, SPADES), C(TEN, HEARTS), C(DUECE, CLUBS), C(KING, DIAMONDS)};
  const std::vector<CARD> dealer = {C(SEVEN, HEARTS), C(ACE, DIAMONDS)};
  Hold(t.game.cards.PLAYER, player);
  Hold(t.game.cards.DEALER, dealer);
  t.TakeOutput();
  const std::uint32_t seed = t.game.chance.RANDSEED;

  t.game.cards.SHUFFLE();

  EXPECT_EQ(t.TakeOutput(), Shuffled(46));
  EXPECT_EQ(t.game.cards.CARDSLEFT, 46);
  const auto seen = Undealt(t.game.cards);
  EXPECT_EQ(seen.size(), 46u);
  for (const CARD& held : player) EXPECT_EQ(seen.count({held.SUIT, held.VALUE}), 0u);
  for (const CARD& held : dealer) EXPECT_EQ(seen.count({held.SUIT, held.VALUE}), 0u);
  for (std::int16_t i = 1; i <= 46; ++i) EXPECT_EQ(t.game.cards.DECK[i].STATE, INDECK);
  EXPECT_EQ(t.game.chance.RANDSEED, SeedAfter(seed, 46));
}

// An emptied slot keeps the suit and value of an earlier round.
TEST(Deck, EmptySlotNeitherKeepsItsCardOutNorCounts) {
  OpenTable t("");
  Hold(t.game.cards.PLAYER, {C(ACE, SPADES), C(KING, HEARTS)});
  Cards::CLEARHAND(t.game.cards.PLAYER);
  t.game.cards.PLAYER[1] = {CLUBS, TEN, PICKED};  // the next round's first card; slot 2 still reads king of hearts

  EXPECT_EQ(t.game.cards.COUNTCARDS(t.game.cards.PLAYER), 10);
  EXPECT_FALSE(Cards::INHAND(C(KING, HEARTS), t.game.cards.PLAYER));
  t.game.cards.SHUFFLE();
  EXPECT_EQ(t.TakeOutput(), Shuffled(51));
  const auto seen = Undealt(t.game.cards);
  EXPECT_EQ(seen.count({HEARTS, KING}), 1u);
  EXPECT_EQ(seen.count({CLUBS, TEN}), 0u);
}

TEST(Deck, FiveLeftDealsThenTheNextCardRebuildsFirst) {
  OpenTable t("");
  t.game.cards.SHUFFLE();
  for (int dealt = 0; dealt < 47; ++dealt) t.game.cards.PICKCARD();
  t.TakeOutput();
  ASSERT_EQ(t.game.cards.CARDSLEFT, 5);

  EXPECT_EQ(t.game.cards.PICKCARD(), 48);
  EXPECT_EQ(t.TakeOutput(), "");
  EXPECT_EQ(t.game.cards.CARDSLEFT, 4);
  EXPECT_EQ(t.game.cards.DECK[48].STATE, PICKED);

  EXPECT_EQ(t.game.cards.PICKCARD(), 1);
  EXPECT_EQ(t.TakeOutput(), kRebuilding + Shuffled(52));
  EXPECT_EQ(t.game.cards.CARDSLEFT, 51);
  EXPECT_EQ(t.game.cards.DECK[1].STATE, PICKED);
}

TEST(Count, AcesComeDownOneAtATime) {
  const struct {
    std::vector<CARDVALUE> values;
    std::int16_t count;
  } cases[] = {
      {{ACE, ACE}, 12},
      {{ACE, ACE, NINE}, 21},
      {{ACE, KING}, 21},
      {{ACE, SIX, TEN}, 17},
      {{TEN, SIX, ACE}, 17},
      {{KING, QUEEN, DUECE}, 22},
      {{ACE, ACE, ACE, ACE, SEVEN}, 21},
      {{DUECE, THREE, FOUR, FIVE, SIX}, 20},
      {{}, 0},
  };
  OpenTable t("");
  for (const auto& c : cases) {
    std::vector<CARD> cards;
    for (const CARDVALUE value : c.values) cards.push_back(C(value, CLUBS));
    Hold(t.game.cards.PLAYER, cards);
    EXPECT_EQ(t.game.cards.COUNTCARDS(t.game.cards.PLAYER), c.count) << "hand of " << c.values.size() << " cards";
  }
}

TEST(Blackjack, OnlyATenCardAndAnAceInTheFirstTwoSlots) {
  const struct {
    std::vector<CARDVALUE> values;
    bool blackjack;
  } cases[] = {
      {{ACE, KING}, true}, {{JACK, ACE}, true},  {{TEN, ACE}, true},
      {{ACE, ACE}, false}, {{TEN, NINE}, false}, {{SEVEN, FOUR, KING}, false},
  };
  OpenTable t("");
  for (const auto& c : cases) {
    std::vector<CARD> cards;
    for (const CARDVALUE value : c.values) cards.push_back(C(value, SPADES));
    Hold(t.game.cards.DEALER, cards);
    EXPECT_EQ(t.game.cards.BLACKJACK(t.game.cards.DEALER), c.blackjack) << +c.values[0] << " then " << +c.values[1];
  }
}

// ---- the rounds ---------------------------------------------------------

// MONEY is wider than the amounts the dialogue writes: a win past 32767
// keeps the whole amount.
TEST(Round, AWinPast32767KeepsTheWholeAmount) {
  OpenTable t("200\ns\n");
  t.game.MONEY = 32700;
  Stack(t.game.cards, {C(TEN, CLUBS), C(TEN, HEARTS), C(NINE, SPADES), C(EIGHT, SPADES)});  // 19 against 18
  t.game.PlayRounds();
  EXPECT_EQ(t.game.MONEY, 32900);
}

// The deck runs low between two hits: the rebuild lines stand between the
// question and the card it deals, and that card is the new deck's first.
TEST(Round, RebuildDuringThePlayersHits) {
  OpenTable t("h\nh\ns\n");
  t.game.cards.SHUFFLE();
  Stack(t.game.cards, {C(DUECE, SPADES), C(NINE, DIAMONDS), C(THREE, HEARTS), C(TEN, CLUBS), C(FOUR, CLUBS)}, 9);
  t.game.BET = 10;
  t.game.DEALHANDS();
  t.game.PLAYERTAKES();

  const std::string output = t.TakeOutput();
  EXPECT_NE(output.find(kHit + kRebuilding + Shuffled(47)), std::string::npos) << output;
  EXPECT_EQ(t.game.cards.CURCARD, 1);
  EXPECT_EQ(t.game.cards.PLAYER[4].SUIT, t.game.cards.DECK[1].SUIT);
  EXPECT_EQ(t.game.cards.PLAYER[4].VALUE, t.game.cards.DECK[1].VALUE);
  EXPECT_EQ(t.game.cards.PLAYER[4].STATE, PICKED);
}

TEST(Bet, AcceptsZeroOrTwoTo200WithinTheMoney) {
  const struct {
    const char* typed;
    std::int32_t money;
    std::int16_t accepted;  // 0: refused
  } cases[] = {
      {"1", 100, 0},     {"201", 100, 0}, {"-5", 100, 0},      {"258", 100, 0}, {"-256", 100, 0},
      {"40000", 100, 0}, {"2", 100, 2},   {"200", 200, 200},   {"200", 199, 0}, {"160", 150, 0},
      {"150", 150, 150}, {"2", 1, 0},     {"200", 40000, 200},
  };
  for (const auto& c : cases) {
    OpenTable t(std::string(c.typed) + "\n");
    t.game.MONEY = c.money;
    const bool placed = t.game.GETBET();
    const std::string quit = kBet + Quit(c.money);
    if (c.accepted != 0) {
      EXPECT_TRUE(placed) << c.typed;
      EXPECT_EQ(t.game.BET, c.accepted) << c.typed;
      EXPECT_EQ(t.TakeOutput(), kBet) << c.typed;
    } else {
      // Refused, asked again, and the exhausted input reads 0.
      EXPECT_FALSE(placed) << c.typed;
      EXPECT_EQ(t.TakeOutput(), kBet + kBetRefused + quit) << c.typed;
    }
  }
}

// The end of the input, or a code 26 where the bet stands, reads as a bet
// of 0, and "Yes" as "y": the game quits in order at the bet, as it does
// when the answers are typed.
TEST(WholeGame, QuitsInOrderAtTheBet) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "n\n0\n"},
      {"\x1a\n", "n\n0\n"},
      {"n\n\x1a\n5\n", "n\n0\n"},
      {"Yes\n0\n", "y\n0\n"},
  };
  for (const auto& [input, typed] : cases) {
    // Both runs get the same clock reading and so the same chance, which leaves the input as the
    // only difference between them.
    const script::Transcript run = script::Replay(Play, input, script::Readings({"12:34:56.78"}));
    EXPECT_EQ(run.output, script::Replay(Play, typed, script::Readings({"12:34:56.78"})).output) << input;
    EXPECT_EQ(run.exitCode, 0) << input;
  }
}

// The stop comes at the statement that read the bet. (Its module is the
// one the program is started under, tried on the built program.)
TEST(WholeGame, MalformedBetStopsTheProgram) {
  const script::Transcript run = script::Replay(Play, "n\nten\n", script::Readings({"12:34:56.78"}));
  // The question stands in front so that the search succeeds only if the stop follows it directly,
  // with no refusal in between.
  const std::string stop = kBet + "Runtime error 106 at ";
  const std::size_t at = run.output.find(stop);
  ASSERT_NE(at, std::string::npos) << run.output;
  // The length shows that nothing is written after the stop line. The digits of the address are
  // not compared.
  EXPECT_EQ(run.output.size(), at + stop.size() + 11) << run.output;  // XXXX:XXXX, ".", line end
  EXPECT_EQ(run.exitCode, 106);
}

}  // namespace
}  // namespace hitstand
