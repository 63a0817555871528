// SPDX-License-Identifier: BSD-2-Clause
#include "hitstand/rounds.h"

#include <string_view>

namespace hitstand {

using console::Char;
using console::Int;
using console::Line;

namespace {

bool IsHit(char c) { return c == 'h' || c == 'H'; }

// A bet of 0 passes because it is the way out, not a wager. With 50 left, 50 passes and 51 does
// not; with 1 left, only 0 passes, as MINBET is 2.
bool IsAcceptable(std::int16_t bet, std::int32_t money) {
  return bet == 0 || (bet >= MINBET && bet <= MAXBET && bet <= money);
}

}  // namespace

void Game::INITIALIZE() {
  INSTRUCTIONS();
  // A new CARD starts out as PICKED, so an uncleared hand would seem to hold the two of spades and
  // SHUFFLE would leave that card out of the deck.
  Cards::CLEARHAND(cards.PLAYER);
  Cards::CLEARHAND(cards.DEALER);
  MONEY = STARTAMOUNT;
  cards.CARDSLEFT = 0;
  // The only seeding of the run: every card after it follows from this reading.
  chance.ReseedFromClock();
}

void Game::INSTRUCTIONS() {
  con.Write(Char(' ', 15), "Blackjack for one", Line);
  con.Write("Do you want instructions? ", Line);
  const char RESPONSE = con.ReadChar();
  if (console::IsYes(RESPONSE)) {
    con.Write("This program plays a simple version of blackjack. Neither", Line);
    con.Write("splitting, nor modification of the bet after the hand has", Line);
    con.Write("been dealt is allowed.", Line);
  }
  con.WriteLine();
}

// Asks until the bet is acceptable. False when the player leaves with a bet
// of 0, which is also what an exhausted input reads as.
bool Game::GETBET() {
  constexpr std::string_view BETPROMPT = "Size of bet (0 to end)? ";
  con.WriteText(BETPROMPT);
  BET = con.ReadInt();
  while (!IsAcceptable(BET, MONEY)) {
    con.Write("A bet must be between ", Int(MINBET, 1), " and ", Int(MAXBET, 1), Line);
    con.Write("and must be no larger than the amount of money you have.", Line);
    con.Write("Enter 0 to leave.", Line);
    con.WriteText(BETPROMPT);
    BET = con.ReadInt();
  }
  if (BET != 0) return true;
  con.Write("You have quit with $", Int(MONEY, 1), Char('.'), Line);
  return false;
}

// A rebuild of the deck, if one is due, happens before the card is copied.
void Game::Deal(HAND& AHAND, std::int16_t SLOT) {
  // PICKCARD may rebuild the deck and start again from position 1, so the position it returns is
  // the one to use. The card is copied into the hand at once, which lets INHAND keep it out of any
  // later rebuild.
  const std::int16_t position = cards.PICKCARD();
  AHAND[SLOT] = cards.DECK[position];
}

// Cards go out in turn, player first, and fill slots 1 and 2 of each hand, the two that BLACKJACK
// looks at. The dealer's slot 1 stays unnamed until DEALERTAKES.
void Game::DEALHANDS() {
  Deal(cards.PLAYER, 1);
  Deal(cards.DEALER, 1);
  Deal(cards.PLAYER, 2);
  Deal(cards.DEALER, 2);
  con.WriteText("You drew ");
  cards.PRINTCARD(cards.PLAYER[1]);
  con.WriteText("and ");
  cards.PRINTCARD(cards.PLAYER[2]);
  con.WriteLine();
  con.WriteText("The dealer's up card is ");
  cards.PRINTCARD(cards.DEALER[2]);
}

void Game::PLAYERTAKES() {
  // ATCARD is the next free slot, 3 after the deal. ANSWER starts as a hit only to let the loop
  // begin.
  std::int16_t ATCARD = 3;
  char ANSWER = 'h';
  while (ATCARD <= MAXHANDSIZE && cards.COUNTCARDS(cards.PLAYER) < BUSTED && IsHit(ANSWER)) {
    con.Write("Your count is ", Int(cards.COUNTCARDS(cards.PLAYER)), Line);
    con.WriteText("Hit or stay? ");
    ANSWER = con.ReadChar();
    if (IsHit(ANSWER)) {
      Deal(cards.PLAYER, ATCARD);
      con.WriteText("You drew ");
      cards.PRINTCARD(cards.PLAYER[ATCARD]);
      ++ATCARD;
    }
  }
  // ATCARD passes MAXHANDSIZE only when all five slots are filled. A fifth card that brings the
  // count to 21 or more ends the turn without this message.
  if (cards.COUNTCARDS(cards.PLAYER) < BUSTED && ATCARD > MAXHANDSIZE) {
    con.Write("You can take only ", Int(MAXHANDSIZE, 1), " cards.", Line);
  }
}

void Game::DEALERTAKES() {
  con.WriteText("Dealer's hole card is ");
  cards.PRINTCARD(cards.DEALER[1]);
  // The dealer draws on 16 and stays on 17, also when an ace counted as 11 makes the 17. This runs
  // even after the player has busted, and WHOWON needs it to tell whether both did.
  for (std::int16_t ATCARD = 3; ATCARD <= MAXHANDSIZE && cards.COUNTCARDS(cards.DEALER) < DEALERSTAYS; ++ATCARD) {
    Deal(cards.DEALER, ATCARD);
    con.WriteText("Dealer drew ");
    cards.PRINTCARD(cards.DEALER[ATCARD]);
  }
}

// The first rule that applies settles the round; a dealer's blackjack is
// tested before everything else.
void Game::WHOWON() {
  con.Write("Dealer has ", Int(cards.COUNTCARDS(cards.DEALER), 1), Char('.'), Line);
  const std::int16_t P = cards.COUNTCARDS(cards.PLAYER);
  const std::int16_t D = cards.COUNTCARDS(cards.DEALER);
  // Two blackjacks therefore cost the player the bet instead of giving a push.
  if (cards.BLACKJACK(cards.DEALER)) {
    con.WriteText("Dealer got a blackjack.");
    MONEY -= BET;
  } else if (cards.BLACKJACK(cards.PLAYER)) {
    con.WriteText("Your blackjack wins!");
    MONEY += BET;
  } else if (P > BUSTED) {
    con.WriteText("You busted.");
    // With 24 against 22 the bet stays with the player; with 24 against 19 it is lost.
    if (D > BUSTED) {
      con.WriteText(" So did the dealer. No payout.");
    } else {
      MONEY -= BET;
    }
  } else if (D > BUSTED) {
    con.WriteText("Dealer busts.");
    MONEY += BET;
  } else if (P == D) {
    con.WriteText("Push.");
  } else if (P > D) {
    MONEY += BET;
  } else {
    MONEY -= BET;
  }
  con.Write(" You now have $", Int(MONEY, 1), Line);
}

// Rounds until the player leaves or has no money left.
void Game::PlayRounds() {
  do {
    if (!GETBET()) return;
    DEALHANDS();
    if (!cards.BLACKJACK(cards.PLAYER)) PLAYERTAKES();
    DEALERTAKES();
    WHOWON();
    // Both hands must last until WHOWON has counted them and be emptied before the next deal.
    // Otherwise old cards in slots 3 to 5 would still count, and a rebuild would keep them out of
    // the deck.
    Cards::CLEARHAND(cards.PLAYER);
    Cards::CLEARHAND(cards.DEALER);
  } while (MONEY > 0);
  con.Write("You have run out of money.", Line);
}

void Play(console::Console& con, console::Chance& chance) {
  Game game{con, chance};
  game.INITIALIZE();
  // This must follow INITIALIZE, which empties the hands the deck is built around and seeds the
  // draws that order it.
  game.cards.SHUFFLE();
  game.PlayRounds();
}

}  // namespace hitstand
