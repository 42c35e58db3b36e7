// ORVIK: the installer and launcher of the gateway.
#include <string>
#include <vector>

#include "install/orvik_program.h"

int main(int argc, char** argv) {
  return orvik::RunOrvik(std::vector<std::string>(argv + 1, argv + argc));
}
