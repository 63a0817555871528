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

#include "lobshot/lobshot.h"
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

// Output that keeps only its last complete line, so that taking it never
// allocates.
class LastLineSink final : public console::ByteSink {
 public:
  console::IoResult Write(std::span<const char> bytes) override {
    for (const char c : bytes) {
      if (c == '\n') {
        std::copy_n(line_, lineLength_, last_);
        lastLength_ = lineLength_;
        lineLength_ = 0;
      } else if (lineLength_ < sizeof line_) {
        line_[lineLength_++] = c;
      }
    }
    return {bytes.size(), 0};
  }
  bool IsCharacterDevice() const override { return false; }

  std::string_view LastLine() const { return {last_, lastLength_}; }

 private:
  char line_[128] = {};
  std::size_t lineLength_ = 0;
  char last_[128] = {};
  std::size_t lastLength_ = 0;
};

// A session of `rounds` rounds of one program: its input, the clock reading
// every reseed gets, and the closing line the session must end with.
struct Session {
  std::string_view program;
  console::Program play;
  std::string (*input)(int rounds);
  std::string (*closing)(int rounds);
  std::string_view clock = "12:34:56.78";
};

void PrintTo(const Session& s, std::ostream* os) { *os << s.program; }

// At 12:34:56.78 every enemy stands at 215 feet: even targets are hit with the
// third shell, odd ones take all ten shells and miss.
std::string LobshotTargets(int rounds) {
  std::string input;
  for (int target = 0; target < rounds; ++target) {
    if (target > 0) input += "y\n";
    input += target % 2 == 0 ? "10\n4\n5\n" : "45\n45\n45\n45\n45\n45\n45\n45\n45\n45\n";
  }
  return input + "n\n";
}

std::string LobshotClosing(int rounds) {
  return "You killed " + std::to_string((rounds + 1) / 2) + " of the enemy.";
}

const Session SESSIONS[] = {
    {"lobshot", lobshot::Play, LobshotTargets, LobshotClosing},
};

// The allocations made while the program runs a session of `rounds` rounds,
// from the start of its main block to its end.
std::size_t AllocationsDuring(const Session& s, int rounds) {
  script::ScriptSource source(s.input(rounds));
  LastLineSink sink;
  script::SequenceClock clock({script::At(s.clock)});
  console::Console con(source, sink);
  console::Chance chance(clock);
  allocations = 0;
  counting = true;
  const int exitCode = console::Run(con, chance, s.play);
  counting = false;
  EXPECT_EQ(exitCode, 0) << rounds << " rounds";
  EXPECT_EQ(sink.LastLine(), s.closing(rounds)) << rounds << " rounds";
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
  const std::size_t longSession = AllocationsDuring(GetParam(), 200);
  EXPECT_EQ(shortSession, 0u);
  EXPECT_EQ(longSession, shortSession);
}

INSTANTIATE_TEST_SUITE_P(Programs, HeapDuringPlay, testing::ValuesIn(SESSIONS),
                         [](const testing::TestParamInfo<Session>& named) { return std::string(named.param.program); });

}  // namespace
