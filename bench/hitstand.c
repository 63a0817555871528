// SPDX-License-Identifier: BSD-2-Clause
/* hitstand's peer: what the game does before it meets the end of input,
   plainly in C. It seeds its generator from the time of day, builds the
   deck of the cards neither hand holds and shuffles it, one draw a card,
   then asks for the first bet, which the end of input makes a bet of 0.
   bench/run writes opening.h with the game's opening text, up to its
   first prompt, and the texts it writes after, from its transcripts. */
#include <stdio.h>
#include <time.h>

#include "opening.h"

enum { SUITS = 4, VALUES = 13, HANDSIZE = 5 };

struct card {
  int suit, value, held;
};

struct card deck[SUITS * VALUES], player[HANDSIZE], dealer[HANDSIZE];
unsigned seed;

/* The seed, taken from the time of day. */
static void Seed(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  seed = (unsigned)local.tm_sec << 24 | (unsigned)(now.tv_nsec / 10000000) << 16 | (unsigned)local.tm_hour << 8 |
         (unsigned)local.tm_min;
}

static int Held(int suit, int value, const struct card *hand) {
  for (int i = 0; i < HANDSIZE; ++i) {
    if (hand[i].held && hand[i].suit == suit && hand[i].value == value) return 1;
  }
  return 0;
}

static void Shuffle(void) {
  int count = 0;
  for (int suit = 0; suit < SUITS; ++suit) {
    for (int value = 0; value < VALUES; ++value) {
      if (!Held(suit, value, player) && !Held(suit, value, dealer)) {
        deck[count++] = (struct card){suit, value, 0};
      }
    }
  }
  printf(SHUFFLED, count);
  for (int i = 0; i < count; ++i) {
    seed = seed * 134775813u + 1u;
    const int other = (int)(seed >> 16) % count;
    const struct card swapped = deck[i];
    deck[i] = deck[other];
    deck[other] = swapped;
  }
}

int main(void) {
  fputs(OPENING, stdout);
  (void)getchar();
  fputs(DECLINED, stdout);
  Seed();
  Shuffle();
  fputs(BET, stdout);
  int bet;
  if (scanf("%d", &bet) != 1) bet = 0;
  if (bet == 0) printf(QUIT, 100);
  return 0;
}
