// SPDX-License-Identifier: BSD-2-Clause
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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
// the questions of a round and the refusal of a bet.
const transcript::Case kQuitAtOnce = transcript::Load(SOURCE_DIR, "hitstand", "quit_at_once");
const transcript::Case kWholeRun = transcript::Load(SOURCE_DIR, "hitstand", "whole_run");
const std::string kOpening = transcript::OutputBefore(kQuitAtOnce, "0");
const std::string kBet = transcript::QuestionFor(kWholeRun, "250");
const std::string kHit = transcript::QuestionFor(kWholeRun, "h");
const std::string kBetRefused = transcript::ReplyTo(kWholeRun, "250");

constexpr CARD C(CARDVALUE value, CARDSUIT suit) { return {suit, value, INDECK}; }

// A game on scripted input and a fixed clock reading. The output goes out
// at every statement, as to a terminal.
struct Table : script::Session<> {
  explicit Table(std::string_view typed)
      : Session(typed, script::Readings({"12:34:56.78"}), script::CaptureSink(/*terminal=*/true)) {}

  std::string TakeOutput() { return std::exchange(output.text, {}); }

  Game game{{con, chance}};
};

// A game past INITIALIZE: the instructions are declined, the tables filled
// and the chance source seeded.
struct OpenTable : Table {
  explicit OpenTable(std::string_view typed) : Table("n\n" + std::string(typed)) {
    game.INITIALIZE();
    TakeOutput();
  }
};

// Puts `top` first in the deck in dealing order and every other card after
// it; `left` of them are undealt.
void Stack(Game& game, const std::vector<CARD>& top, std::int16_t left = DECKSIZE) {
  std::vector<CARD> deck = top;
  for (std::uint8_t suit = SPADES; suit <= DIAMONDS; ++suit) {
    for (std::uint8_t value = DUECE; value <= ACE; ++value) {
      const CARD card = C(static_cast<CARDVALUE>(value), static_cast<CARDSUIT>(suit));
      const bool onTop =
          std::ranges::any_of(top, [&](const CARD& t) { return t.SUIT == card.SUIT && t.VALUE == card.VALUE; });
      if (!onTop) deck.push_back(card);
    }
  }
  std::copy(deck.begin(), deck.end(), game.DECK.begin());
  game.CURCARD = 0;
  game.CARDSLEFT = left;
}

void Hold(HAND& hand, const std::vector<CARD>& cards) {
  Cards::CLEARHAND(hand);
  std::int16_t slot = 1;
  for (CARD card : cards) {
    card.STATE = PICKED;
    hand[slot++] = card;
  }
}

// How often each card stands among the undealt cards of the deck.
std::map<std::pair<int, int>, int> Undealt(const Game& game) {
  std::map<std::pair<int, int>, int> seen;
  for (std::int16_t i = game.CURCARD + 1; i <= game.CURCARD + game.CARDSLEFT; ++i) {
    ++seen[{game.DECK[i].SUIT, game.DECK[i].VALUE}];
  }
  return seen;
}

// The seed after `draws` draws from `seed`, by the chance source itself.
std::uint32_t SeedAfter(std::uint32_t seed, int draws) {
  script::SequenceClock clock({console::TimeOfDay{}});
  console::Chance chance(clock);
  chance.RANDSEED = seed;
  for (; draws > 0; --draws) chance.RandomBelow(1);
  return chance.RANDSEED;
}

// ---- the card model -----------------------------------------------------

TEST(Deck, FirstShuffleHoldsEveryCardOnce) {
  OpenTable t("");
  t.game.SHUFFLE();
  EXPECT_EQ(t.TakeOutput(), "*** 52 cards left.\n");
  EXPECT_EQ(t.game.CURCARD, 0);
  EXPECT_EQ(t.game.CARDSLEFT, 52);
  const auto seen = Undealt(t.game);
  EXPECT_EQ(seen.size(), 52u);
  EXPECT_TRUE(std::ranges::all_of(seen, [](const auto& entry) { return entry.second == 1; }));
  EXPECT_TRUE(std::ranges::all_of(t.game.DECK, [](const CARD& card) { return card.STATE == INDECK; }));
}

// One pass swapping each position with one of the whole deck: from seed 0
// these are the first cards, and exactly 52 draws are made.
TEST(Deck, ShuffleDrawsOncePerPositionOverTheWholeDeck) {
  OpenTable t("");
  t.game.chance.RANDSEED = 0;
  t.game.SHUFFLE();
  const std::vector<std::pair<CARDVALUE, CARDSUIT>> first = {{THREE, SPADES}, {FIVE, CLUBS},    {EIGHT, CLUBS},
                                                             {KING, CLUBS},   {NINE, DIAMONDS}, {ACE, HEARTS}};
  for (std::int16_t i = 1; i <= 6; ++i) {
    EXPECT_EQ(t.game.DECK[i].VALUE, first[i - 1].first) << "position " << i;
    EXPECT_EQ(t.game.DECK[i].SUIT, first[i - 1].second) << "position " << i;
  }
  EXPECT_EQ(t.game.chance.RANDSEED, SeedAfter(0, 52));
}

TEST(Deck, RebuildLeavesOutTheHeldCardsAndTakesBackTheRest) {
  OpenTable t("");
  t.game.SHUFFLE();
  for (int dealt = 0; dealt < 30; ++dealt) t.game.PICKCARD();  // earlier rounds
  const std::vector<CARD> player = {C(ACE, SPADES), C(TEN, HEARTS), C(DUECE, CLUBS), C(KING, DIAMONDS)};
  const std::vector<CARD> dealer = {C(SEVEN, HEARTS), C(ACE, DIAMONDS)};
  Hold(t.game.PLAYER, player);
  Hold(t.game.DEALER, dealer);
  t.TakeOutput();
  const std::uint32_t seed = t.game.chance.RANDSEED;

  t.game.SHUFFLE();

  EXPECT_EQ(t.TakeOutput(), "*** 46 cards left.\n");
  EXPECT_EQ(t.game.CARDSLEFT, 46);
  const auto seen = Undealt(t.game);
  EXPECT_EQ(seen.size(), 46u);
  for (const CARD& held : player) EXPECT_EQ(seen.count({held.SUIT, held.VALUE}), 0u);
  for (const CARD& held : dealer) EXPECT_EQ(seen.count({held.SUIT, held.VALUE}), 0u);
  for (std::int16_t i = 1; i <= 46; ++i) EXPECT_EQ(t.game.DECK[i].STATE, INDECK);
  EXPECT_EQ(t.game.chance.RANDSEED, SeedAfter(seed, 46));
}

// An emptied slot keeps the suit and value of an earlier round.
TEST(Deck, EmptySlotNeitherKeepsItsCardOutNorCounts) {
  OpenTable t("");
  Hold(t.game.PLAYER, {C(ACE, SPADES), C(KING, HEARTS)});
  Cards::CLEARHAND(t.game.PLAYER);
  t.game.PLAYER[1] = {CLUBS, TEN, PICKED};  // the next round's first card; slot 2 still reads king of hearts

  EXPECT_EQ(t.game.COUNTCARDS(t.game.PLAYER), 10);
  EXPECT_FALSE(Cards::INHAND(C(KING, HEARTS), t.game.PLAYER));
  t.game.SHUFFLE();
  EXPECT_EQ(t.TakeOutput(), "*** 51 cards left.\n");
  const auto seen = Undealt(t.game);
  EXPECT_EQ(seen.count({HEARTS, KING}), 1u);
  EXPECT_EQ(seen.count({CLUBS, TEN}), 0u);
}

TEST(Deck, FiveLeftDealsThenTheNextCardRebuildsFirst) {
  OpenTable t("");
  t.game.SHUFFLE();
  for (int dealt = 0; dealt < 47; ++dealt) t.game.PICKCARD();
  t.TakeOutput();
  ASSERT_EQ(t.game.CARDSLEFT, 5);

  EXPECT_EQ(t.game.PICKCARD(), 48);
  EXPECT_EQ(t.TakeOutput(), "");
  EXPECT_EQ(t.game.CARDSLEFT, 4);
  EXPECT_EQ(t.game.DECK[48].STATE, PICKED);

  EXPECT_EQ(t.game.PICKCARD(), 1);
  EXPECT_EQ(t.TakeOutput(), "Reshuffling ...\n*** 52 cards left.\n");
  EXPECT_EQ(t.game.CARDSLEFT, 51);
  EXPECT_EQ(t.game.DECK[1].STATE, PICKED);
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
    Hold(t.game.PLAYER, cards);
    EXPECT_EQ(t.game.COUNTCARDS(t.game.PLAYER), c.count) << "hand of " << c.values.size() << " cards";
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
    Hold(t.game.DEALER, cards);
    EXPECT_EQ(t.game.BLACKJACK(t.game.DEALER), c.blackjack) << +c.values[0] << " then " << +c.values[1];
  }
}

TEST(PrintCard, WritesTheCardInWordsAndEndsTheLine) {
  const std::pair<CARD, std::string> cases[] = {
      {C(ACE, DIAMONDS), "the ace of diamonds\n"},
      {C(DUECE, SPADES), "the two of spades\n"},
      {C(QUEEN, HEARTS), "the queen of hearts\n"},
      {C(SEVEN, CLUBS), "the seven of clubs\n"},
  };
  OpenTable t("");
  for (const auto& [card, text] : cases) {
    t.game.PRINTCARD(card);
    EXPECT_EQ(t.TakeOutput(), text);
  }
}

// ---- the rounds ---------------------------------------------------------

// A whole run of one round: the opening, a refused bet, one hit, the
// dealer busting, and the player leaving.
TEST(Round, PlaysTheSampleRoundFromAStackedDeck) {
  Table t("n\n250\n10\nh\ns\n0\n");
  Game& game = t.game;

  game.INITIALIZE();
  game.SHUFFLE();
  Stack(game, {C(NINE, CLUBS), C(SIX, CLUBS), C(FIVE, HEARTS), C(KING, SPADES), C(FOUR, DIAMONDS), C(TEN, HEARTS)});
  game.PlayRounds();

  EXPECT_EQ(t.TakeOutput(),
            kOpening + kBetRefused
            + kBet + "You drew the nine of clubs\n"
            "and the five of hearts\n"
            "\n"
            "The dealer's up card is the king of spades\n"
            "Your count is 14\n"
            + kHit + "You drew the four of diamonds\n"
            "Your count is 18\n"
            + kHit + "Dealer's hole card is the six of clubs\n"
            "Dealer drew the ten of hearts\n"
            "Dealer has 26.\n"
            "Dealer busts. You now have $110\n"
            + kBet + "You have quit with $110.\n");
}

// One round each, from the deal to the next bet prompt, which meets the end
// of the input and quits, or to the end of the money.
TEST(Round, SettlesByTheFirstRuleThatApplies) {
  const struct {
    const char* name;
    std::vector<CARD> player;  // in the order dealt, hits included
    std::vector<CARD> dealer;  // hole card, up card, then what the dealer draws
    const char* answers;
    std::int32_t money;
    const char* bet;
    std::string transcript;
  } cases[] = {
      {"dealer blackjack beats player blackjack", {C(ACE, SPADES), C(KING, HEARTS)}, {C(QUEEN, CLUBS), C(ACE, DIAMONDS)},
       "", 100, "10",
       "You drew the ace of spades\nand the king of hearts\n\nThe dealer's up card is the ace of diamonds\n"
       "Dealer's hole card is the queen of clubs\nDealer has 21.\n"
       "Dealer got a blackjack. You now have $90\n" + kBet + "You have quit with $90.\n"},
      {"player blackjack wins while the dealer draws to 17", {C(JACK, DIAMONDS), C(ACE, CLUBS)},
       {C(FIVE, SPADES), C(NINE, HEARTS), C(THREE, DIAMONDS)}, "", 100, "10",
       "You drew the jack of diamonds\nand the ace of clubs\n\nThe dealer's up card is the nine of hearts\n"
       "Dealer's hole card is the five of spades\nDealer drew the three of diamonds\nDealer has 17.\n"
       "Your blackjack wins! You now have $110\n" + kBet + "You have quit with $110.\n"},
      {"dealer blackjack is named before the player's bust", {C(NINE, SPADES), C(FIVE, DIAMONDS), C(KING, CLUBS)},
       {C(TEN, HEARTS), C(ACE, HEARTS)}, "h\n", 100, "10",
       "You drew the nine of spades\nand the five of diamonds\n\nThe dealer's up card is the ace of hearts\n"
       "Your count is 14\n" + kHit + "You drew the king of clubs\n"
       "Dealer's hole card is the ten of hearts\nDealer has 21.\n"
       "Dealer got a blackjack. You now have $90\n" + kBet + "You have quit with $90.\n"},
      {"both bust: no payout", {C(KING, SPADES), C(FOUR, HEARTS), C(QUEEN, DIAMONDS)},
       {C(SIX, CLUBS), C(TEN, HEARTS), C(TEN, SPADES)}, "h\n", 100, "10",
       "You drew the king of spades\nand the four of hearts\n\nThe dealer's up card is the ten of hearts\n"
       "Your count is 14\n" + kHit + "You drew the queen of diamonds\n"
       "Dealer's hole card is the six of clubs\nDealer drew the ten of spades\nDealer has 26.\n"
       "You busted. So did the dealer. No payout. You now have $100\n"
       + kBet + "You have quit with $100.\n"},
      {"player busts, dealer stands", {C(NINE, SPADES), C(FIVE, DIAMONDS), C(KING, CLUBS)},
       {C(SEVEN, HEARTS), C(TEN, DIAMONDS)}, "H\n", 100, "10",
       "You drew the nine of spades\nand the five of diamonds\n\nThe dealer's up card is the ten of diamonds\n"
       "Your count is 14\n" + kHit + "You drew the king of clubs\n"
       "Dealer's hole card is the seven of hearts\nDealer has 17.\n"
       "You busted. You now have $90\n" + kBet + "You have quit with $90.\n"},
      {"dealer busts", {C(TEN, CLUBS), C(SEVEN, SPADES)}, {C(SIX, HEARTS), C(TEN, DIAMONDS), C(NINE, CLUBS)}, "s\n",
       100, "10",
       "You drew the ten of clubs\nand the seven of spades\n\nThe dealer's up card is the ten of diamonds\n"
       "Your count is 17\n" + kHit + "Dealer's hole card is the six of hearts\nDealer drew the nine of clubs\n"
       "Dealer has 25.\nDealer busts. You now have $110\n" + kBet + "You have quit with $110.\n"},
      {"push", {C(TEN, CLUBS), C(EIGHT, DIAMONDS)}, {C(NINE, HEARTS), C(NINE, CLUBS)}, "stay\n", 100, "10",
       "You drew the ten of clubs\nand the eight of diamonds\n\nThe dealer's up card is the nine of clubs\n"
       "Your count is 18\n" + kHit + "Dealer's hole card is the nine of hearts\nDealer has 18.\n"
       "Push. You now have $100\n" + kBet + "You have quit with $100.\n"},
      {"win on the count", {C(TEN, CLUBS), C(NINE, DIAMONDS)}, {C(EIGHT, HEARTS), C(KING, HEARTS)}, "s\n", 100, "10",
       "You drew the ten of clubs\nand the nine of diamonds\n\nThe dealer's up card is the king of hearts\n"
       "Your count is 19\n" + kHit + "Dealer's hole card is the eight of hearts\nDealer has 18.\n"
       " You now have $110\n" + kBet + "You have quit with $110.\n"},
      {"losing the last money ends the game", {C(TEN, CLUBS), C(SEVEN, DIAMONDS)}, {C(NINE, HEARTS), C(KING, SPADES)},
       "s\n", 150, "150",
       "You drew the ten of clubs\nand the seven of diamonds\n\nThe dealer's up card is the king of spades\n"
       "Your count is 17\n" + kHit + "Dealer's hole card is the nine of hearts\nDealer has 19.\n"
       " You now have $0\nYou have run out of money.\n"},
      {"21 on the third card stands without a question", {C(FIVE, SPADES), C(SIX, HEARTS), C(KING, DIAMONDS)},
       {C(SEVEN, CLUBS), C(TEN, SPADES)}, "h\n", 100, "10",
       "You drew the five of spades\nand the six of hearts\n\nThe dealer's up card is the ten of spades\n"
       "Your count is 11\n" + kHit + "You drew the king of diamonds\n"
       "Dealer's hole card is the seven of clubs\nDealer has 17.\n"
       " You now have $110\n" + kBet + "You have quit with $110.\n"},
      {"five cards of 20 or less end the turn",
       {C(DUECE, SPADES), C(THREE, HEARTS), C(FOUR, CLUBS), C(DUECE, DIAMONDS), C(EIGHT, SPADES)},
       {C(EIGHT, DIAMONDS), C(NINE, SPADES)}, "h\nh\nh\n", 100, "10",
       "You drew the two of spades\nand the three of hearts\n\nThe dealer's up card is the nine of spades\n"
       "Your count is 5\n" + kHit + "You drew the four of clubs\n"
       "Your count is 9\n" + kHit + "You drew the two of diamonds\n"
       "Your count is 11\n" + kHit + "You drew the eight of spades\nYou can take only 5 cards.\n"
       "Dealer's hole card is the eight of diamonds\nDealer has 17.\n"
       " You now have $110\n" + kBet + "You have quit with $110.\n"},
      {"dealer stands on ace and six", {C(TEN, CLUBS), C(EIGHT, HEARTS)}, {C(ACE, HEARTS), C(SIX, SPADES)}, "s\n", 100,
       "10",
       "You drew the ten of clubs\nand the eight of hearts\n\nThe dealer's up card is the six of spades\n"
       "Your count is 18\n" + kHit + "Dealer's hole card is the ace of hearts\nDealer has 17.\n"
       " You now have $110\n" + kBet + "You have quit with $110.\n"},
      {"dealer stops after five cards at 16", {C(TEN, CLUBS), C(SEVEN, SPADES)},
       {C(DUECE, CLUBS), C(THREE, DIAMONDS), C(DUECE, HEARTS), C(FOUR, SPADES), C(FIVE, CLUBS)}, "s\n", 100, "10",
       "You drew the ten of clubs\nand the seven of spades\n\nThe dealer's up card is the three of diamonds\n"
       "Your count is 17\n" + kHit + "Dealer's hole card is the two of clubs\nDealer drew the two of hearts\n"
       "Dealer drew the four of spades\nDealer drew the five of clubs\nDealer has 16.\n"
       " You now have $110\n" + kBet + "You have quit with $110.\n"},
      {"a win past 32767 keeps the whole amount", {C(TEN, CLUBS), C(NINE, SPADES)}, {C(TEN, HEARTS), C(EIGHT, SPADES)},
       "s\n", 32700, "200",
       "You drew the ten of clubs\nand the nine of spades\n\nThe dealer's up card is the eight of spades\n"
       "Your count is 19\n" + kHit + "Dealer's hole card is the ten of hearts\nDealer has 18.\n"
       " You now have $32900\n" + kBet + "You have quit with $32900.\n"},
  };
  for (const auto& c : cases) {
    std::vector<CARD> top = {c.player[0], c.dealer[0], c.player[1], c.dealer[1]};
    top.insert(top.end(), c.player.begin() + 2, c.player.end());
    top.insert(top.end(), c.dealer.begin() + 2, c.dealer.end());
    OpenTable t(std::string(c.bet) + "\n" + c.answers);
    t.game.MONEY = c.money;
    Stack(t.game, top);
    t.game.PlayRounds();
    EXPECT_EQ(t.TakeOutput(), kBet + c.transcript) << c.name;
  }
}

// The deck runs low between two hits: the rebuild lines stand between the
// question and the card it deals, and that card is the new deck's first.
TEST(Round, RebuildDuringThePlayersHits) {
  OpenTable t("h\nh\ns\n");
  t.game.SHUFFLE();
  Stack(t.game, {C(DUECE, SPADES), C(NINE, DIAMONDS), C(THREE, HEARTS), C(TEN, CLUBS), C(FOUR, CLUBS)}, 9);
  t.game.BET = 10;
  t.game.DEALHANDS();
  t.game.PLAYERTAKES();

  const std::string output = t.TakeOutput();
  EXPECT_NE(output.find(kHit + "You drew the four of clubs\n"
                        "Your count is 9\n"
                        + kHit + "Reshuffling ...\n"
                        "*** 47 cards left.\n"
                        "You drew the "),
            std::string::npos)
      << output;
  EXPECT_EQ(t.game.CURCARD, 1);
  EXPECT_EQ(t.game.PLAYER[4].SUIT, t.game.DECK[1].SUIT);
  EXPECT_EQ(t.game.PLAYER[4].VALUE, t.game.DECK[1].VALUE);
  EXPECT_EQ(t.game.PLAYER[4].STATE, PICKED);
}

TEST(Bet, AcceptsZeroOrTwoTo200WithinTheMoney) {
  const struct {
    const char* typed;
    std::int32_t money;
    std::int16_t accepted;  // 0: refused
  } cases[] = {
      {"1", 100, 0},     {"201", 100, 0},   {"-5", 100, 0},    {"258", 100, 0},  {"-256", 100, 0},
      {"40000", 100, 0}, {"2", 100, 2},     {"200", 200, 200}, {"200", 199, 0},  {"160", 150, 0},
      {"150", 150, 150}, {"2", 1, 0},       {"200", 40000, 200},
  };
  for (const auto& c : cases) {
    OpenTable t(std::string(c.typed) + "\n");
    t.game.MONEY = c.money;
    const bool placed = t.game.GETBET();
    const std::string quit = kBet + "You have quit with $" + std::to_string(c.money) + ".\n";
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
    const script::Transcript run = script::Replay(Play, input, script::Readings({"12:34:56.78"}));
    EXPECT_EQ(run.output, script::Replay(Play, typed, script::Readings({"12:34:56.78"})).output) << input;
    EXPECT_EQ(run.exitCode, 0) << input;
  }
}

// The stop comes at the statement that read the bet. (Its module is the
// one the program is started under, tried on the built program.)
TEST(WholeGame, MalformedBetStopsTheProgram) {
  const script::Transcript run = script::Replay(Play, "n\nten\n", script::Readings({"12:34:56.78"}));
  const std::string stop = kBet + "Runtime error 106 at ";
  const std::size_t at = run.output.find(stop);
  ASSERT_NE(at, std::string::npos) << run.output;
  EXPECT_EQ(run.output.size(), at + stop.size() + 11) << run.output;  // XXXX:XXXX, ".", line end
  EXPECT_EQ(run.exitCode, 106);
}

}  // namespace
}  // namespace hitstand
