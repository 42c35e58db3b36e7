// What `ORVIK --help` prints.
#pragma once

namespace orvik {

extern const char kOrvikUsage[];

}  // namespace orvik
