// Random names for unique and temporary files. The generator is seeded per
// process (a child of fork gets its own sequence) and per thread.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <random>

#include "platform/dos_internal.h"

namespace orvik::dos_internal {

namespace {

constexpr char kUniqueChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr size_t kUniqueLength = 8;
constexpr size_t kTemporaryLength = 16;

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

std::string RandomChars(size_t length) {
  std::uniform_int_distribution<int> pick(0, sizeof(kUniqueChars) - 2);
  std::mt19937_64& generator = Generator();
  std::string name(length, '0');
  for (char& c : name) c = kUniqueChars[pick(generator)];
  return name;
}

}  // namespace

std::string RandomUniqueName() { return RandomChars(kUniqueLength); }

std::string RandomTemporaryName() { return "~orvik-" + RandomChars(kTemporaryLength) + ".tmp"; }

}  // namespace orvik::dos_internal
