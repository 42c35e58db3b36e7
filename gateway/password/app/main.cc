#include <cstdio>

int main() {
  std::fprintf(stderr, "usage: password [--date MM-DD-YYYY] [SECRET]\npassword: not available yet\n");
  return 1;
}
