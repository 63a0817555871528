// SPDX-License-Identifier: BSD-2-Clause
#include "horsedice/horsedice.h"

#include <bitset>

namespace horsedice {

using console::Char;
using console::Int;
using console::Line;

namespace {

// The numbers a roll lets the player name, 1 to 12.
using NUMBERSET = std::bitset<NUMHORSES + 1>;

// The whole answer counts: 259 is not 3.
bool Contains(const NUMBERSET& set, std::int16_t n) {
  // The range is tested before the index, since a bitset does not check it. Position 0 exists but
  // is never set, as a die shows at least 1, so an answer of 0 is refused.
  return n >= 0 && static_cast<std::size_t>(n) < set.size() && set[static_cast<std::size_t>(n)];
}

// Both numbers count from 1 and are not checked here: player 1 with horse 12 is BOARD[0][11].
HORSE& HorseOf(Game& game, std::int16_t PLAYERNUM, std::int16_t HORSENUM) {
  return game.BOARD[static_cast<std::size_t>(PLAYERNUM - 1)][static_cast<std::size_t>(HORSENUM - 1)];
}

std::uint8_t ROLLDIE(console::Chance& chance) { return static_cast<std::uint8_t>(chance.RandomBelow(DIEFACES) + 1); }

void SHOWBOARD(const Game& game) {
  console::Console& con = game.con;
  for (std::int16_t i = 1; i <= game.NUMPLAYERS; ++i) {
    con.Write("Player number ", Int(i), Line);
    const STABLE& stable = game.BOARD[static_cast<std::size_t>(i - 1)];
    for (std::int16_t h = 1; h <= NUMHORSES; ++h) {
      const HORSE& horse = stable[static_cast<std::size_t>(h - 1)];
      con.WriteLine();  // ends the line of the horse before
      con.Write(Int(h, 2), " - ");
      // One cell is drawn for each step of the track, and the horse stands in cell POSITION. A
      // horse still at 0 has no mark: horse 1 shows four empty cells, and after one move the first
      // is marked.
      for (int j = 1; j <= horse.POSITION + horse.REMAINING; ++j) {
        con.WriteText(j == horse.POSITION ? " (*)" : " ( )");
      }
    }
    con.WriteLine();
    con.WriteLine();
  }
  con.WriteLine();
}

void MOVEHORSE(Game& game, std::int16_t PLAYERNUM, std::int16_t HORSENUM) {
  HORSE& horse = HorseOf(game, PLAYERNUM, HORSENUM);
  --horse.REMAINING;
  ++horse.POSITION;
  // WON is set anew by each move, not only raised, so a further move after a win could clear it.
  // Callers must stop once it is true.
  game.WON = horse.REMAINING == 0;
  if (game.WON) {
    console::Console& con = game.con;
    con.WriteLine();
    con.Write("Congratulations player ", Int(PLAYERNUM), Line);
    con.Write("Your horse ", Int(HORSENUM), " has won the race!", Line);
  }
}

}  // namespace

bool Game::GETPLAYERS() {
  const auto valid = [this] { return NUMPLAYERS >= 1 && NUMPLAYERS <= MAXPLAYERS; };
  con.WriteText("How many players? ");
  NUMPLAYERS = con.ReadInt();
  while (!valid() && !con.InputExhausted()) {
    con.Write("Sorry, only numbers between 1 and ", Int(MAXPLAYERS), " are allowed.", Line);
    con.WriteText("How many players? ");
    NUMPLAYERS = con.ReadInt();
  }
  // The loop also ends when the input does, with NUMPLAYERS perhaps still out of range. BOARD has
  // room for MAXPLAYERS, so Race goes on only when this is true.
  return valid();
}

void Game::SETUPBOARD() {
  for (std::int16_t player = 1; player <= NUMPLAYERS; ++player) {
    for (std::int16_t h = 1; h <= NUMHORSES; ++h) {
      HORSE& horse = HorseOf(*this, player, h);
      horse.REMAINING = TRACKLENGTH[static_cast<std::size_t>(h - 1)];
      horse.POSITION = 0;
    }
  }
}

bool Game::TAKETURN(std::int16_t PLAYERNUM) {
  con.Write("Player number ", Int(PLAYERNUM), Char(' '));
  const char ANSWER = con.ReadChar();
  if (ANSWER == 'p' || ANSWER == 'P') {
    SHOWBOARD(*this);
    con.SkipLine();
  }
  const std::uint8_t DIE1 = ROLLDIE(chance);
  const std::uint8_t DIE2 = ROLLDIE(chance);
  const auto TOTAL = static_cast<std::int16_t>(DIE1 + DIE2);
  NUMBERSET ALLOWED;
  // A double leaves two numbers to choose from: 3 and 3 allow 3 and 6.
  ALLOWED[DIE1] = ALLOWED[DIE2] = ALLOWED[static_cast<std::size_t>(TOTAL)] = true;
  con.Write("You rolled a ", Int(DIE1), " and a ", Int(DIE2), " with a total of ", Int(TOTAL), Line);
  con.WriteText("Which do you want? ");
  std::int16_t CHOICE = con.ReadInt();
  while (!Contains(ALLOWED, CHOICE) && !con.InputExhausted()) {
    con.Write("Sorry, but only ", Int(DIE1), ", ", Int(DIE2), ", or ", Int(TOTAL), Line);
    con.Write(" is allowed.", Line);
    con.WriteText("Which do you want? ");
    CHOICE = con.ReadInt();
  }
  if (!Contains(ALLOWED, CHOICE)) return false;
  // With 2 and 5 rolled, naming 7 moves horse 7 one step, while naming either 2 or 5 moves both
  // horse 2 and horse 5. The total is always above each die, so the two cases cannot meet.
  if (CHOICE == TOTAL) {
    MOVEHORSE(*this, PLAYERNUM, TOTAL);
  } else {
    MOVEHORSE(*this, PLAYERNUM, DIE1);
    // On a double the same horse moves twice. If the first step wins, a second would take
    // REMAINING to -1 and set WON back to false.
    if (!WON) MOVEHORSE(*this, PLAYERNUM, DIE2);
  }
  return true;
}

void Game::Race() {
  WON = false;
  if (GETPLAYERS()) {
    SETUPBOARD();
    CURPLAYER = 1;
    while (!WON) {
      // Reseeding comes before the prompt, so the dice hang on when the turn began, not on when
      // the player answered.
      chance.ReseedFromClock();
      if (!TAKETURN(CURPLAYER)) break;  // the players have gone
      // With three players the turn passes from 1 to 2 to 3 and back to 1.
      CURPLAYER = CURPLAYER == NUMPLAYERS ? 1 : CURPLAYER + 1;
    }
  }
  con.WriteLine();
  con.WriteLine();
}

void Play(console::Console& con, console::Chance& chance) {
  Game game{con, chance};
  game.Race();
}

}  // namespace horsedice
