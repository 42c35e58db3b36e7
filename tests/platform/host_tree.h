// A throw-away host directory for the platform tests, removed afterwards,
// with small helpers to lay out and read back files by host path.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvik::testing {

class HostTree {
 public:
  HostTree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/orvik-fs-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (::mkdtemp(buffer.data()) != nullptr) root_ = buffer.data();
  }
  ~HostTree() {
    std::error_code ignored;
    // Read-only entries made by a test must not stop the clean-up.
    for (auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored)) {
      ::chmod(entry.path().c_str(), 0755);
    }
    std::filesystem::remove_all(root_, ignored);
  }
  HostTree(const HostTree&) = delete;
  HostTree& operator=(const HostTree&) = delete;

  const std::string& root() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

  void Dir(const std::string& relative) const {
    std::filesystem::create_directories(Path(relative));
  }
  void File(const std::string& relative, const std::string& bytes = "") const {
    std::filesystem::path path(Path(relative));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(Path(relative)); }
  // Entry names of a directory, sorted.
  std::vector<std::string> List(const std::string& relative = "") const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (auto& entry : std::filesystem::directory_iterator(Path(relative), ignored)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string root_;
};

}  // namespace orvik::testing
