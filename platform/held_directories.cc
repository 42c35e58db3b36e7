/*
 * Turns an absolute path into a directory descriptor and a last name, through a small table of
 * paths and descriptors. At and Directory cut the path down to a directory and ask Find, which
 * notes it on first sight, opens it on the second and answers from the table after that. The table
 * owns the descriptors: a caller must not close one, nor keep it across a later call, which may
 * close it.
 */
#include "platform/held_directories.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/path_components.h"

namespace orvik {

void HeldDirectories::DropAll() {
  for (const Held& held : held_) {
    if (held.fd >= 0) ::close(held.fd);
  }
  held_.clear();
  nextOut_ = 0;
}

int HeldDirectories::Find(std::string_view directory) {
  auto met = std::find_if(held_.begin(), held_.end(),
                          [directory](const Held& held) { return held.path == directory; });
  if (met == held_.end()) {
    // Noted now, opened at the next use.
    if (held_.size() < kMostHeld) {
      held_.push_back({std::string(directory), -1});
    } else {
      if (held_[nextOut_].fd >= 0) ::close(held_[nextOut_].fd);
      held_[nextOut_] = {std::string(directory), -1};
      nextOut_ = (nextOut_ + 1) % kMostHeld;
    }
    return -1;
  }
  if (met->fd < 0) {
    int fd;
    do {
      fd = ::open(met->path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      // Not there (yet): it is only noted again at its next use.
      held_.erase(met);
      // The erase leaves the table short of kMostHeld, so it grows by push_back before a slot is
      // given up again, and the turn can restart at 0.
      nextOut_ = 0;
      return -1;
    }
    met->fd = fd;
  }
  return met->fd;
}

int HeldDirectories::At(const std::string& path, const char** name) {
  *name = path.c_str();
  if (!on_ || path.empty() || path[0] != '/') return AT_FDCWD;
  const size_t slash = path.rfind('/');
  if (slash + 1 == path.size()) return AT_FDCWD;
  // "/a/b" has its last slash at 2 and looks up "/a"; "/b" has it at 0, where a length of 1 keeps
  // the "/".
  const int fd = Find(std::string_view(path).substr(0, slash == 0 ? 1 : slash));
  if (fd < 0) return AT_FDCWD;
  *name = path.c_str() + slash + 1;
  return fd;
}

int HeldDirectories::Directory(const std::string& path) {
  if (!on_ || path.empty() || path[0] != '/') return -1;
  std::string_view directory(path);
  while (directory.size() > 1 && directory.back() == '/') directory.remove_suffix(1);
  return Find(directory);
}

void HeldDirectories::Forget(const std::string& path) {
  std::string_view gone(path);
  while (gone.size() > 1 && gone.back() == '/') gone.remove_suffix(1);
  // After an erase the next entry has moved into slot i, so i advances only when nothing was
  // removed.
  for (size_t i = 0; i < held_.size();) {
    if (IsAtOrBelow(held_[i].path, gone)) {
      if (held_[i].fd >= 0) ::close(held_[i].fd);
      held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
      nextOut_ = 0;
    } else {
      ++i;
    }
  }
}

}  // namespace orvik
