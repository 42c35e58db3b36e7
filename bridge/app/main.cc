// orvikbridge: carries mail between the Internet and the MHS network.
#include <cstdio>

int main() {
  std::fputs("orvikbridge: not built yet\n", stderr);
  return 70;
}
