// orvikadm: the administration program of the discussion lists.
#include <string>
#include <vector>

#include "admin/admin_program.h"

int main(int argc, char** argv) {
  return orvik::RunAdministration(std::vector<std::string>(argv + 1, argv + argc));
}
