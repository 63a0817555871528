// Every program keeps its state in place: once it runs, no round of play may
// take memory from the heap, however long the session. The allocator of this
// test binary is replaced by a counter in front of the C library's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "dicepair/dicepair.h"
#include "hitstand/rounds.h"
#include "horsedice/horsedice.h"
#include "lobshot/lobshot.h"
#include "radixquiz/radixquiz.h"
#include "triodice/triodice.h"
#include "tests/support/script.h"

namespace {

std::size_t allocations = 0;
bool counting = false;

void Count() {
  if (counting) ++allocations;
}

}  // namespace

extern "C" {

void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

// operator new and the rest of the C++ runtime allocate through these.
void* malloc(std::size_t size) noexcept {
  Count();
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  Count();
  return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
  Count();
  return __libc_realloc(block, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
  Count();
  *block = __libc_memalign(alignment, size);
  return *block == nullptr ? ENOMEM : 0;
}

}  // extern "C"

namespace {

// Output that counts where a marker stands in it, so that taking it never
// allocates.
class MarkerSink final : public console::ByteSink {
 public:
  explicit MarkerSink(std::string_view marker) : marker_(marker) {}

  console::IoResult Write(std::span<const char> bytes) override {
    for (const char c : bytes) {
      std::copy(window_ + 1, window_ + marker_.size(), window_);
      window_[marker_.size() - 1] = c;
      if (std::string_view(window_, marker_.size()) == marker_) ++count;
    }
    return {bytes.size(), 0};
  }
  bool IsCharacterDevice() const override { return false; }

  int count = 0;

 private:
  std::string_view marker_;
  char window_[64] = {};
};

// Sessions of one program: the input for a number of rounds, which it plays
// at least, and the text it writes once in every round.
struct Session {
  std::string_view program;
  console::Program play;
  std::string (*input)(int rounds);
  std::string_view marker;
  int longRounds;
  std::string_view clock = "12:34:56.78";
};

void PrintTo(const Session& s, std::ostream* os) { *os << s.program; }

std::string Repeated(std::string_view text, int times, std::string_view between = "") {
  std::string result;
  for (int i = 0; i < times; ++i) {
    if (i > 0) result += between;
    result += text;
  }
  return result;
}

// At 12:34:56.78 every enemy stands at 215 feet: even targets are hit with the
// third shell, odd ones take all ten shells and miss.
std::string LobshotTargets(int rounds) {
  std::string input;
  for (int target = 0; target < rounds; ++target) {
    if (target > 0) input += "y\n";
    input += target % 2 == 0 ? "10\n4\n5\n" : Repeated("45\n", 10);
  }
  return input + "n\n";
}

// "2" bets 2 and, at "Hit or stay? ", stays; 100 dollars last 50 such hands.
std::string HitstandHands(int rounds) { return "n\n" + Repeated("2\n2\n", rounds); }

std::string DicepairRounds(int rounds) { return "n\n" + Repeated("6\n1\n", rounds, "y\n") + "n\n"; }

// The clock stands still, so every turn rolls 5 and 6, and horse 11 goes.
// Each turn looks at the board first.
std::string HorsediceRace(int players) {
  return std::to_string(players) + "\n" + Repeated("p\n\n11\n", 2 * players);
}

std::string TriodiceRounds(int rounds) { return "n\n" + Repeated("1\n3\n", rounds, "y\n") + "n\n"; }

std::string RadixquizDrills(int rounds) {
  return Repeated("1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n", rounds, "y\n") + "n\n";
}

const Session SESSIONS[] = {
    {"lobshot", lobshot::Play, LobshotTargets, "The enemy is ", 200},
    {"hitstand", hitstand::Play, HitstandHands, "The dealer's up card is ", 50},
    {"dicepair", dicepair::Play, DicepairRounds, "Die#1    Die#2", 200},
    {"horsedice", horsedice::Play, HorsediceRace, "You rolled a ", 10, "00:01:00.00"},
    {"triodice", triodice::Play, TriodiceRounds, "Die1  Die2  Die3", 200},
    {"radixquiz", radixquiz::Play, RadixquizDrills, "You got ", 200},
};

// The allocations made while the program runs a session of `rounds` rounds,
// from the start of its main block to its end.
std::size_t AllocationsDuring(const Session& s, int rounds) {
  script::ScriptSource source(s.input(rounds));
  MarkerSink sink(s.marker);
  script::SequenceClock clock({script::At(s.clock)});
  console::Console con(source, sink);
  console::Chance chance(clock);
  allocations = 0;
  counting = true;
  const int exitCode = console::Run(con, chance, s.play);
  counting = false;
  EXPECT_EQ(exitCode, 0) << rounds << " rounds";
  EXPECT_GE(sink.count, rounds) << "rounds played of " << rounds;
  return allocations;
}

// Kept where the compiler cannot see that they go unused.
void* volatile block = nullptr;
int* volatile number = nullptr;

TEST(HeapCounter, SeesTheAllocationsOfTheCAndCppRuntimes) {
  allocations = 0;
  counting = true;
  block = std::malloc(16);
  number = new int(7);
  std::string text(100, 'x');
  counting = false;
  EXPECT_EQ(allocations, 3u);
  delete number;
  std::free(block);
}

class HeapDuringPlay : public testing::TestWithParam<Session> {};

TEST_P(HeapDuringPlay, ShortAndLongSessionsAllocateNothing) {
  const std::size_t shortSession = AllocationsDuring(GetParam(), 1);
  const std::size_t longSession = AllocationsDuring(GetParam(), GetParam().longRounds);
  EXPECT_EQ(shortSession, 0u);
  EXPECT_EQ(longSession, shortSession);
}

INSTANTIATE_TEST_SUITE_P(Programs, HeapDuringPlay, testing::ValuesIn(SESSIONS),
                         [](const testing::TestParamInfo<Session>& named) { return std::string(named.param.program); });

}  // namespace
