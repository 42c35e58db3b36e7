#include <cstdio>

int main() {
  std::fprintf(stderr, "usage: mhs init|send|run|deliver|mailbox ...\nmhs: not available yet\n");
  return 1;
}
