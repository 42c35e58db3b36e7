// orvikadm from its command line to its exit status: "--help", the
// platform, start-up with its failures on the plain console, the terminal
// the screens need, and the screens.
#pragma once

#include <string>
#include <vector>

namespace orvik {

// `arguments` are argv[1] on.
int RunAdministration(const std::vector<std::string>& arguments);

// What "orvikadm --help" prints: the usage and the environment it reads.
extern const char kAdministrationUsage[];

}  // namespace orvik
