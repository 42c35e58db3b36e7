// orvikgw: the gateway program. Until the run cycle exists it prints its
// usage and fails.
#include <cstdio>

int main() {
  std::fprintf(stderr, "usage: orvikgw GATEWAYDIR [DEBUG] [STEP]\norvikgw: not available yet\n");
  return 1;
}
