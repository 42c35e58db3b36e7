// Random names for unique and temporary files. The generator is seeded per
// process (a child of fork gets its own sequence) and per thread.
#include <unistd.h>

#include <random>

#include "platform/dos_internal.h"

namespace orvik::dos_internal {

namespace {

constexpr char kUniqueChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr size_t kUniqueLength = 8;
constexpr size_t kTemporaryLength = 16;

std::mt19937_64& Generator() {
  thread_local std::mt19937_64 generator;
  thread_local pid_t seededFor = 0;
  pid_t pid = ::getpid();
  if (seededFor != pid) {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), static_cast<unsigned>(pid)};
    generator.seed(seed);
    seededFor = pid;
  }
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
