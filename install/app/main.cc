// ORVIK: the installer and launcher. Not built yet: says so and fails.
#include <cstdio>

int main() {
  std::fprintf(stderr, "usage: ORVIK [gateway name]\nORVIK: not available in this build\n");
  return 1;
}
