// orvikadm: the list administration program. Not built yet: says so and fails.
#include <cstdio>

int main() {
  std::fprintf(stderr, "usage: orvikadm [gateway]\norvikadm: not available in this build\n");
  return 1;
}
