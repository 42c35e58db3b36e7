#include "platform/own_path.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace orvik {

Status OwnExecutablePath(std::string* path) {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n < 0) return Status::IoError(std::string("/proc/self/exe: ") + std::strerror(errno));
  path->assign(buffer, static_cast<size_t>(n));
  return Status::Ok();
}

}  // namespace orvik
