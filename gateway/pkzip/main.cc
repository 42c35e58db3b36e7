// pkzip: the archiver the gateway runs for compressed answers. Not built yet:
// says so and fails, leaving no archive behind.
#include <cstdio>

int main() {
  std::fprintf(stderr, "usage: PKZIP archive[.] filespec...\npkzip: not available in this build\n");
  return 1;
}
