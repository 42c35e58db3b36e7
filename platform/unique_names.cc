// Random names for unique and temporary files. The generator is seeded per
// process (a child of fork gets its own sequence) and per thread.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <random>

#include "platform/dos_internal.h"

namespace orvik::dos_internal {

namespace {

constexpr char kUniqueChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr size_t kUniqueLength = 8;
constexpr size_t kTemporaryLength = 16;
constexpr std::string_view kTemporarySuffix = ".tmp";
static_assert(kTemporaryPrefix.size() + kTemporaryLength + kTemporarySuffix.size() ==
              kTemporaryNameLength);

// Bumped in the child of every fork, so that a generator knows it must seed
// itself again without asking for the process id at every name.
std::atomic<unsigned> forkGeneration{1};

void CountFork() { forkGeneration.fetch_add(1, std::memory_order_relaxed); }

std::mt19937_64& Generator() {
  static const bool forksCounted = ::pthread_atfork(nullptr, nullptr, CountFork) == 0;
  thread_local std::mt19937_64 generator;
  thread_local unsigned seededIn = 0;
  thread_local pid_t seededFor = 0;
  const unsigned generation = forkGeneration.load(std::memory_order_relaxed);
  if (seededIn == generation && (forksCounted || seededFor == ::getpid())) return generator;
  const pid_t pid = ::getpid();
  std::random_device device;
  std::seed_seq seed{device(), device(), device(), static_cast<unsigned>(pid)};
  generator.seed(seed);
  seededIn = generation;
  seededFor = pid;
  return generator;
}

// Appends `length` characters of kUniqueChars, each drawn uniformly: a draw
// of 64 bits holds kPerDraw of them, taken as base-36 digits, and a draw at
// or above the largest multiple of 36^kPerDraw is drawn again.
void AppendRandomChars(size_t length, std::string* out) {
  constexpr uint64_t kBase = sizeof(kUniqueChars) - 1;
  constexpr int kPerDraw = 12;
  constexpr uint64_t kSpan = [] {
    uint64_t span = 1;
    for (int i = 0; i < kPerDraw; ++i) span *= kBase;
    return span;
  }();
  constexpr uint64_t kLimit = UINT64_MAX / kSpan * kSpan;
  std::mt19937_64& generator = Generator();
  const size_t start = out->size();
  out->resize(start + length);
  char* next = out->data() + start;
  while (length > 0) {
    uint64_t draw = generator();
    if (draw >= kLimit) continue;
    for (int i = 0; i < kPerDraw && length > 0; ++i, --length) {
      *next++ = kUniqueChars[draw % kBase];
      draw /= kBase;
    }
  }
}

}  // namespace

std::string RandomUniqueName() {
  std::string name;
  AppendRandomChars(kUniqueLength, &name);
  return name;
}

void AppendTemporaryName(std::string* out) {
  out->reserve(out->size() + kTemporaryNameLength);
  *out += kTemporaryPrefix;
  AppendRandomChars(kTemporaryLength, out);
  *out += kTemporarySuffix;
}

std::string RandomTemporaryName() {
  std::string name;
  AppendTemporaryName(&name);
  return name;
}

}  // namespace orvik::dos_internal
