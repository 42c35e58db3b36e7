// What orvikbridge --help and each mode's --help print.
#pragma once

namespace orvik::bridge {

extern const char kProgramHelp[];
extern const char kInstallHelp[];
extern const char kReceiveHelp[];
extern const char kSendHelp[];

}  // namespace orvik::bridge
