// SPDX-License-Identifier: BSD-2-Clause
// Every program keeps its state in place: once it runs, no round of play may
// take memory from the heap, however long the session. Every allocation of
// this test binary is counted: by a counter in front of the C library's
// allocator, which replaces malloc and its kin, or, where a sanitizer brings
// an allocator of its own that the test must leave in place, by the hook
// that allocator calls on every allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "tests/support/programs.h"
#include "tests/support/script.h"

#ifndef __has_feature  // gcc's sanitizers say so in macros of their own
#define __has_feature(feature) 0
#endif

namespace {

// Volatile, as an optimiser takes an allocation to leave every object of the
// program as it was, and a hook's count would go unseen.
volatile std::size_t allocations = 0;
volatile bool counting = false;

void Count() {
  if (counting) allocations = allocations + 1;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || __has_feature(address_sanitizer) || \
    __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(hwaddress_sanitizer)

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));

namespace {

void CountHooked(const volatile void*, std::size_t) { Count(); }
void IgnoreFree(const volatile void*) {}

// Before main, so that the counter is in place for every test.
const int hooked = __sanitizer_install_malloc_and_free_hooks(CountHooked, IgnoreFree);

}  // namespace

#else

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

#endif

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

// However little money a game gives, a long session plays this many rounds.
constexpr int MANYROUNDS = 10;

// The allocations made while the program plays its campaign of `rounds`
// rounds, from the start of its main block to its end.
std::size_t AllocationsDuring(const programs::Entry& program, int rounds) {
  const programs::Campaign& campaign = program.campaign;
  script::Session<MarkerSink> session(campaign.Script(rounds), {script::At(campaign.clock)},
                                      MarkerSink(campaign.marker));
  allocations = 0;
  counting = true;
  const int exitCode = session.Play(program.play);
  counting = false;
  EXPECT_EQ(exitCode, 0) << rounds << " rounds";
  EXPECT_GE(session.output.count, std::min(rounds, MANYROUNDS)) << "rounds played of " << rounds;
  return allocations;
}

// Kept where the compiler cannot see that they go unused, so that no
// optimiser leaves out their allocations.
void* volatile block = nullptr;
int* volatile number = nullptr;
std::string* volatile text = nullptr;

TEST(HeapCounter, SeesTheAllocationsOfTheCAndCppRuntimes) {
  allocations = 0;
  counting = true;
  block = std::malloc(16);
  number = new int(7);
  text = new std::string(100, 'x');  // the string, and then its characters
  counting = false;
  EXPECT_EQ(allocations, 4u);
  delete text;
  delete number;
  std::free(block);
}

class HeapDuringPlay : public testing::TestWithParam<programs::Entry> {};

TEST_P(HeapDuringPlay, ShortAndLongSessionsAllocateNothing) {
  EXPECT_EQ(AllocationsDuring(GetParam(), 1), 0u);
  EXPECT_EQ(AllocationsDuring(GetParam(), GetParam().campaign.count), 0u);
}

INSTANTIATE_TEST_SUITE_P(Programs, HeapDuringPlay, testing::ValuesIn(programs::All()),
                         [](const testing::TestParamInfo<programs::Entry>& named) {
                           return std::string(named.param.name);
                         });

}  // namespace
