// Program search and DOS-path arguments for the command interpreter.

#include "platform/program_search.h"

#include <algorithm>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "platform/path_components.h"

namespace orvik {
namespace {

// Plain ASCII comparison, so the process locale has no say in what counts as a drive letter.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Pieces lose the blanks around them and empty ones are dropped, so "C:\DOS;; D:\BIN " gives
// "C:\DOS" and "D:\BIN", and an empty text gives no pieces.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  // With start equal to the size the last pass sees an empty piece, which is dropped; end + 1 then
  // moves start past the size and ends the loop.
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.erase(0, 1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.pop_back();
    if (!part.empty()) parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

// The names tried for a program, in DOS's order.
std::vector<std::string> Candidates(const std::string& name) {
  // The colon counts as a separator too, so "A:RUN" is judged by "RUN". Only the last component
  // decides about the extension: the dot in "C:\V1.2\RUN" does not stop the three extensions from
  // being tried.
  size_t lastSeparator = name.find_last_of("\\/:");
  std::string last = lastSeparator == std::string::npos ? name : name.substr(lastSeparator + 1);
  if (last.find('.') != std::string::npos) return {name};
  return {name + ".COM", name + ".EXE", name + ".BAT", name};
}

bool EndsWithBat(const std::string& path) {
  return path.size() >= 4 && AsciiUpperCase(path.substr(path.size() - 4)) == ".BAT";
}

std::string JoinDos(const std::string& dir, const std::string& name) {
  // Nothing goes in after a colon, because "C:" and "RUN" must stay the drive-relative "C:RUN"; a
  // backslash would move the search to the root of the drive.
  if (dir.empty() || dir.back() == '\\' || dir.back() == '/' || dir.back() == ':') {
    return dir + name;
  }
  return dir + "\\" + name;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Writes *found only on success, so a failed candidate leaves it as the caller set it. A directory
// that happens to bear the name is passed over, and the search goes on with the next candidate.
bool TryDosPath(Dos& dos, const std::string& dosPath, FoundProgram* found) {
  std::string hostPath;
  if (!dos.Resolve(dosPath, &hostPath).ok()) return false;
  HostFileInfo info;
  if (!dos.fs().Stat(hostPath, &info).ok() || !info.isRegular) return false;
  found->hostPath = hostPath;
  found->isBatch = EndsWithBat(hostPath);
  return true;
}

bool TryDosDirectory(Dos& dos, const std::string& dir, const std::vector<std::string>& candidates,
                     FoundProgram* found) {
  // Every candidate is tried in this directory before the caller moves on, so a .BAT in an earlier
  // directory wins over a .COM in a later one.
  for (const std::string& candidate : candidates) {
    if (TryDosPath(dos, JoinDos(dir, candidate), found)) return true;
  }
  return false;
}

// Host directories are searched as the host does it, but a name written in
// upper case ("PKZIP") still finds the host's lower-case program.
bool TryHostDirectory(FileSystem& fs, const std::string& dir,
                      const std::vector<std::string>& candidates, FoundProgram* found) {
  std::vector<HostDirEntry> entries;
  // A directory that cannot be listed counts as one without a match, so a stale search path entry
  // does not end the search.
  if (!fs.ListDirectory(dir, &entries).ok()) return false;
  for (const std::string& candidate : candidates) {
    std::string wanted = AsciiUpperCase(candidate);
    std::vector<std::string> matches;
    for (const HostDirEntry& entry : entries) {
      if (AsciiUpperCase(entry.name) == wanted) matches.push_back(entry.name);
    }
    // The exact spelling first, the others in byte order.
    std::sort(matches.begin(), matches.end(), [&](const std::string& a, const std::string& b) {
      // For the candidate "PKZIP" and the entries "pkzip", "Pkzip" and "PKZIP", the order becomes
      // "PKZIP", "Pkzip", "pkzip". The result therefore does not depend on the order in which the
      // directory was listed.
      if ((a == candidate) != (b == candidate)) return a == candidate;
      return a < b;
    });
    for (const std::string& match : matches) {
      std::string hostPath = JoinHost(dir, match);
      HostFileInfo info;
      if (!fs.Stat(hostPath, &info).ok() || !info.isRegular) continue;
      bool isBatch = EndsWithBat(match);
      // Any one of the owner, group and other execute bits is enough. A batch file needs none,
      // since the interpreter runs its lines itself.
      if (!isBatch && (info.mode & 0111) == 0) continue;
      found->hostPath = hostPath;
      found->isBatch = isBatch;
      return true;
    }
  }
  return false;
}

}  // namespace

// The separators differ because DOS directories contain colons themselves ("C:\DOS").
SearchPath SearchPathFromEnvironment(const Environment& environment) {
  SearchPath searchPath;
  searchPath.dosDirectories = Split(environment.dosSearchPath, ';');
  searchPath.hostDirectories = Split(environment.hostSearchPath, ':');
  return searchPath;
}

Status FindProgram(Dos& dos, const SearchPath& searchPath, const std::string& name,
                   FoundProgram* found) {
  *found = FoundProgram();
  const std::vector<std::string> candidates = Candidates(name);
  const Status notFound = Status::NotFound(name + ": program not found");
  // A name with a path is settled here: when none of its candidates exists, the search directories
  // are not consulted.
  if (name.find_first_of(":\\/") != std::string::npos) {
    for (const std::string& candidate : candidates) {
      if (TryDosPath(dos, candidate, found)) return Status::Ok();
    }
    return notFound;
  }
  // A current drive of 0 means that there is none, and the search starts with the DOS directories.
  if (dos.currentDrive() != 0) {
    std::string current = std::string(1, dos.currentDrive()) + ":" + dos.CurrentDirectory();
    if (TryDosDirectory(dos, current, candidates, found)) return Status::Ok();
  }
  for (const std::string& dir : searchPath.dosDirectories) {
    if (TryDosDirectory(dos, dir, candidates, found)) return Status::Ok();
  }
  for (const std::string& dir : searchPath.hostDirectories) {
    if (TryHostDirectory(dos.fs(), dir, candidates, found)) return Status::Ok();
  }
  return notFound;
}

std::string HostFormOfArgument(Dos& dos, const std::string& argument) {
  // The size test comes first because it guards the three index accesses. A drive-relative
  // "X:NAME" also goes back unchanged.
  if (argument.size() < 3 || !IsLetter(argument[0]) || argument[1] != ':' ||
      (argument[2] != '\\' && argument[2] != '/')) {
    return argument;
  }
  if (!dos.drives().IsMapped(argument[0])) return argument;
  // Fold "." and ".." here rather than through the DOS layer, so that the
  // part that does not exist yet keeps its spelling (a trailing "." of a name
  // included).
  std::vector<std::string> components;
  // Skips the three characters "X:\", which the root below puts back with a backslash whichever
  // slash the argument used.
  FoldPathComponents(std::string_view(argument).substr(3), "\\/", &components);
  const std::string root = std::string(1, argument[0]) + ":\\";
  // Tries the longest leading part first and shortens it by one component until one resolves. The
  // decrement inside the condition lets the unsigned counter reach 0, the bare root, without
  // wrapping. If only C:\OUT resolves for "C:\OUT\new\a.txt", existing stops at 1 and "NEW" and
  // "A.TXT" are appended to its host path.
  for (size_t existing = components.size() + 1; existing-- > 0;) {
    std::string dosPath = root;
    for (size_t i = 0; i < existing; ++i) dosPath = JoinDos(dosPath, components[i]);
    std::string hostPath;
    if (!dos.Resolve(dosPath, &hostPath).ok()) continue;
    for (size_t i = existing; i < components.size(); ++i) {
      hostPath = JoinHost(hostPath, AsciiUpperCase(components[i]));
    }
    return hostPath;
  }
  // Reached when not even the root of the drive resolves.
  return argument;
}

std::string CurrentHostDirectory(Dos& dos) {
  if (dos.currentDrive() == 0) return "";
  std::string hostPath;
  if (!dos.Resolve(std::string(1, dos.currentDrive()) + ":" + dos.CurrentDirectory(), &hostPath)
           .ok()) {
    return "";
  }
  return hostPath;
}

}  // namespace orvik
