/*
 * Reads the link /proc/self/exe for the running program's path, and names neighbouring files by
 * exchanging a path's extension.
 */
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
  // readlink adds no terminating NUL, so the length comes from n.
  path->assign(buffer, static_cast<size_t>(n));
  return Status::Ok();
}

std::string OwnPathWithExtension(const std::string& ownPath, const std::string& extension) {
  size_t name = ownPath.find_last_of('/');
  name = name == std::string::npos ? 0 : name + 1;
  size_t dot = ownPath.rfind('.');
  // In "/a.b/c" the dot is four characters from the end but lies before the name, so "." is
  // appended.
  bool threeLetters = dot != std::string::npos && dot >= name && ownPath.size() - dot == 4;
  if (!threeLetters) return ownPath + "." + extension;
  return ownPath.substr(0, ownPath.size() - 3) + extension;
}

}  // namespace orvik
