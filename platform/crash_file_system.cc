/*
 * Passes file operations on to base_ while keeping in memory what the disk would still hold if
 * unsynced changes were lost; Forget then puts base_ back into that state. Names and data are
 * tracked apart: undurableNames_ says what a changed name last durably stood for, and a Node keeps
 * a file's last synced bytes. Changing calls save the old state before they touch base_, and Sync
 * and SyncFileSystem drop what has become durable. Methods that lock mutex_ must not call one
 * another; the helpers that use the journal expect it to be held.
 */
#include "platform/crash_file_system.h"

#include <string_view>
#include <utility>
#include <vector>

namespace orvik {

namespace {

constexpr size_t kReadBlock = 64 * 1024;

// One spelling per path, so that "a//b/", "a/./b" and "a/c/../b" name the
// same entry as "a/b": what the path says, without asking the disk.
std::string Normal(const std::string& path) {
  const bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string_view> parts;
  for (size_t start = 0; start < path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A relative path may climb out of its start, so leading ".." parts are kept: "../../a"
      // stays as it is, while "/../a" becomes "/a".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
        continue;
      }
      if (absolute) continue;  // above the root is the root
    }
    parts.push_back(part);
  }
  std::string normal = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) normal += '/';
    normal += parts[i];
  }
  if (normal.empty() && !path.empty()) normal = ".";
  return normal;
}

// Expects a path from Normal. A bare name lies in ".", which is also how Normal spells the current
// directory, so Sync can match the two.
std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// `path` with its leading `from` replaced by `to`, when it lies in `from`.
bool Rebased(const std::string& path, const std::string& from, const std::string& to,
             std::string* result) {
  // The separator test keeps "a/bc" out of "a/b", and `from` itself gives false. With "a/b" moved
  // to "c", "a/b/x" becomes "c/x".
  if (path.size() <= from.size() || path.compare(0, from.size(), from) != 0 ||
      path[from.size()] != '/') {
    return false;
  }
  *result = to + path.substr(from.size());
  return true;
}

}  // namespace

Status CrashFileSystem::Open(const std::string& path, unsigned flags, int* fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string name = Normal(path);
  if (flags & kOpenDirectory) {
    Status s = base_->Open(path, flags, fd);
    if (s.ok()) openDirectories_[*fd] = name;
    return s;
  }
  HostFileInfo info;
  const Status found = base_->Stat(path, &info);
  const bool creates = (flags & kOpenCreate) && found.IsNotFound();
  // emplace keeps an entry that is already there, here and in the other methods: what counts is
  // what the name held before its first unsynced change. A durable file that was removed and is
  // now created anew must come back with its old data.
  if (creates) undurableNames_.emplace(name, Entry{Entry::kNothing, nullptr});
  // Opening with kOpenTruncate empties the file, so its data must be read first.
  if (found.ok() && info.isRegular && (flags & kOpenTruncate)) KeepData(NodeAt(name));
  Status s = base_->Open(path, flags, fd);
  if (!s.ok()) return s;
  HostFileInfo opened;
  Status known = base_->FileStat(*fd, &opened);
  if (!known.ok()) Trouble(known);
  if (opened.isDirectory) {
    openDirectories_[*fd] = name;
    return s;
  }
  Node* node = NodeAt(name);
  // A new file's data is durable only as empty: if its directory is synced but the file is not,
  // Forget leaves a file of no bytes under the name.
  if (creates) {
    Data empty;
    empty.mode = opened.mode;
    empty.modifiedSeconds = opened.modifiedSeconds;
    node->durable = std::move(empty);
  }
  openFiles_[*fd] = node;
  return s;
}

Status CrashFileSystem::Write(int fd, const void* data, size_t n) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto open = openFiles_.find(fd);
  if (open != openFiles_.end()) KeepData(open->second);
  return base_->Write(fd, data, n);
}

Status CrashFileSystem::Truncate(int fd, uint64_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto open = openFiles_.find(fd);
  if (open != openFiles_.end()) KeepData(open->second);
  return base_->Truncate(fd, size);
}

Status CrashFileSystem::Sync(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A failed sync makes nothing durable, so the journal is changed only after base_ reports
  // success.
  ORVIK_RETURN_IF_ERROR(base_->Sync(fd));
  auto directory = openDirectories_.find(fd);
  if (directory != openDirectories_.end()) {
    // Syncing a directory settles the names directly in it, not those in its subdirectories and
    // not the data of its files.
    for (auto it = undurableNames_.begin(); it != undurableNames_.end();) {
      it = ParentOf(it->first) == directory->second ? undurableNames_.erase(it) : std::next(it);
    }
  }
  auto file = openFiles_.find(fd);
  // The data kept for a file without a name is what its lost name would
  // bring back; nothing else refers to what the descriptor now holds.
  if (file != openFiles_.end() && !file->second->path.empty()) file->second->durable.reset();
  return Status::Ok();
}

Status CrashFileSystem::SyncFileSystem(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  ORVIK_RETURN_IF_ERROR(base_->SyncFileSystem(fd));
  undurableNames_.clear();
  for (const auto& node : nodes_) node->durable.reset();
  return Status::Ok();
}

Status CrashFileSystem::Close(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The descriptor is gone even when closing it fails.
  Status s = base_->Close(fd);
  openFiles_.erase(fd);
  openDirectories_.erase(fd);
  return s;
}

Status CrashFileSystem::Rename(const std::string& from, const std::string& to) {
  return RenameOf(from, to, true);
}

Status CrashFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  return RenameOf(from, to, false);
}

Status CrashFileSystem::RenameOf(const std::string& from, const std::string& to, bool replaces) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string source = Normal(from);
  const std::string target = Normal(to);
  const Entry moving = EntryAt(source);
  // A directory rename gets no entry of its own, so Forget does not undo it; the journal's paths
  // below it are moved along.
  if (moving.kind == Entry::kDirectory) {
    Status s = replaces ? base_->Rename(from, to) : base_->RenameNoReplace(from, to);
    if (s.ok()) MovedTree(source, target);
    return s;
  }
  // Both names are looked up while base_ still shows the old state. Creating t and renaming it
  // over f leaves t recorded as nothing and f as the old file, so Forget removes t and writes f's
  // old bytes.
  const Entry replaced = EntryAt(target);
  undurableNames_.emplace(source, moving);
  undurableNames_.emplace(target, replaced);
  // The replaced file loses its name, so its bytes must be copied while the path still leads to
  // them. There is no victim when replacing is not allowed or when both names lead to the same
  // node.
  Node* victim = replaces && replaced.node != moving.node ? replaced.node : nullptr;
  if (victim != nullptr) KeepData(victim);
  ORVIK_RETURN_IF_ERROR(replaces ? base_->Rename(from, to) : base_->RenameNoReplace(from, to));
  if (victim != nullptr) victim->path.clear();
  if (moving.node != nullptr) Moved(moving.node, target);
  return Status::Ok();
}

Status CrashFileSystem::Unlink(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string name = Normal(path);
  const Entry removed = EntryAt(name);
  undurableNames_.emplace(name, removed);
  if (removed.node != nullptr) KeepData(removed.node);
  ORVIK_RETURN_IF_ERROR(base_->Unlink(path));
  if (removed.node != nullptr) {
    nodeAt_.erase(name);
    // With an empty path the node lives on for undurableNames_ and open descriptors, and KeepData
    // no longer looks for it on disk.
    removed.node->path.clear();
  }
  return Status::Ok();
}

Status CrashFileSystem::MakeDirectory(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string name = Normal(path);
  undurableNames_.emplace(name, EntryAt(name));
  return base_->MakeDirectory(path);
}

Status CrashFileSystem::RemoveDirectory(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string name = Normal(path);
  undurableNames_.emplace(name, EntryAt(name));
  return base_->RemoveDirectory(path);
}

CrashFileSystem::Node* CrashFileSystem::NodeAt(const std::string& path) {
  auto found = nodeAt_.find(path);
  if (found != nodeAt_.end()) return found->second;
  // nodes_ owns the nodes through pointers, so the plain pointers in the maps stay valid as it
  // grows. A new node has no kept copy, which means that what is on disk counts as durable.
  nodes_.push_back(std::make_unique<Node>());
  Node* node = nodes_.back().get();
  node->path = path;
  nodeAt_[path] = node;
  return node;
}

CrashFileSystem::Entry CrashFileSystem::EntryAt(const std::string& path) {
  HostFileInfo info;
  Status s = base_->Stat(path, &info);
  if (s.IsNotFound()) return Entry{Entry::kNothing, nullptr};
  if (!s.ok()) {
    Trouble(s);
    return Entry{Entry::kNothing, nullptr};
  }
  if (info.isDirectory) return Entry{Entry::kDirectory, nullptr};
  return Entry{Entry::kFile, NodeAt(path)};
}

void CrashFileSystem::KeepData(Node* node) {
  // The first copy after a sync is the durable one; a later call must not replace it with unsynced
  // bytes.
  if (node->durable || node->path.empty()) return;
  Data data;
  Status s = ReadData(node->path, &data);
  if (!s.ok()) {
    Trouble(s);
    return;
  }
  node->durable = std::move(data);
}

void CrashFileSystem::Moved(Node* node, const std::string& to) {
  nodeAt_.erase(node->path);
  node->path = to;
  nodeAt_[to] = node;
}

void CrashFileSystem::MovedTree(const std::string& from, const std::string& to) {
  std::string rebased;
  std::map<std::string, Node*> nodeAt;
  for (const auto& [path, node] : nodeAt_) {
    if (Rebased(path, from, to, &rebased)) node->path = rebased;
    nodeAt[node->path] = node;
  }
  nodeAt_ = std::move(nodeAt);
  std::map<std::string, Entry> names;
  for (const auto& [path, entry] : undurableNames_) {
    names[Rebased(path, from, to, &rebased) ? rebased : path] = entry;
  }
  undurableNames_ = std::move(names);
  for (auto& [fd, path] : openDirectories_) {
    if (path == from) path = to;
    if (Rebased(path, from, to, &rebased)) path = rebased;
  }
}

void CrashFileSystem::Trouble(const Status& status) {
  // Kept instead of returned, since the caller's own operation may still succeed; Forget refuses
  // to work from an incomplete journal. The first error stays.
  if (trouble_.ok()) trouble_ = status.WithContext("crash journal");
}

Status CrashFileSystem::ReadData(const std::string& path, Data* data) {
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(base_->Stat(path, &info));
  data->mode = info.mode;
  data->modifiedSeconds = info.modifiedSeconds;
  data->bytes.clear();
  int fd;
  ORVIK_RETURN_IF_ERROR(base_->Open(path, kOpenRead, &fd));
  std::string block(kReadBlock, '\0');
  Status s;
  for (;;) {
    size_t got = 0;
    s = base_->Read(fd, block.data(), block.size(), &got);
    if (!s.ok() || got == 0) break;
    data->bytes.append(block, 0, got);
  }
  Status closed = base_->Close(fd);
  return s.ok() ? closed : s;
}

Status CrashFileSystem::DurableData(const Node& node, Data* data) {
  if (node.durable) {
    *data = *node.durable;
    return Status::Ok();
  }
  if (node.path.empty()) return Status::IoError("crash journal: lost the data of a removed file");
  return ReadData(node.path, data);
}

Status CrashFileSystem::Remove(const std::string& path) {
  HostFileInfo info;
  Status s = base_->Stat(path, &info);
  if (s.IsNotFound()) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(s);
  if (!info.isDirectory) return base_->Unlink(path);
  std::vector<HostDirEntry> entries;
  ORVIK_RETURN_IF_ERROR(base_->ListDirectory(path, &entries));
  for (const HostDirEntry& entry : entries) ORVIK_RETURN_IF_ERROR(Remove(path + "/" + entry.name));
  return base_->RemoveDirectory(path);
}

Status CrashFileSystem::WriteData(const std::string& path, const Data& data) {
  HostFileInfo info;
  Status s = base_->Stat(path, &info);
  if (s.ok() && !info.isRegular) {
    ORVIK_RETURN_IF_ERROR(Remove(path));
  } else if (s.ok()) {
    // A read-only file is put back too; its mode follows below.
    ORVIK_RETURN_IF_ERROR(base_->SetMode(path, info.mode | 0200));
  }
  int fd;
  ORVIK_RETURN_IF_ERROR(base_->Open(path, kOpenWrite | kOpenCreate | kOpenTruncate, &fd));
  Status written = base_->Write(fd, data.bytes.data(), data.bytes.size());
  Status closed = base_->Close(fd);
  ORVIK_RETURN_IF_ERROR(written);
  ORVIK_RETURN_IF_ERROR(closed);
  // Mode and time follow the close, and the time comes last, because writing changes the
  // modification time.
  ORVIK_RETURN_IF_ERROR(base_->SetMode(path, data.mode));
  return base_->SetModifiedTime(path, data.modifiedSeconds);
}

bool CrashFileSystem::UnderLostDirectory(const std::map<std::string, Target>& targets,
                                         const std::string& path) const {
  // Nothing can survive in a directory whose own name was lost: with "d" recorded as nothing,
  // "d/e/f" is skipped, since the walk goes through "d/e" to "d".
  for (std::string at = ParentOf(path); at != "." && at != "/"; at = ParentOf(at)) {
    auto found = targets.find(at);
    if (found != targets.end() && found->second.kind == Entry::kNothing) return true;
  }
  return false;
}

Status CrashFileSystem::Forget() {
  std::lock_guard<std::mutex> lock(mutex_);
  ORVIK_RETURN_IF_ERROR(trouble_);
  // Everything is read before anything is written: a name may have to get
  // back the data that another name holds now.
  std::map<std::string, Target> targets;
  for (const auto& [path, entry] : undurableNames_) {
    Target& target = targets[path];
    target.kind = entry.kind;
    // After an unsynced rename of a to b the node's path is b, so the data for a is read from
    // there before b is removed.
    if (entry.kind == Entry::kFile) ORVIK_RETURN_IF_ERROR(DurableData(*entry.node, &target.data));
  }
  for (const auto& node : nodes_) {
    // These files have a durable name but unsynced data. A name already in targets is left alone,
    // since what it durably stood for comes first.
    if (node->durable && !node->path.empty() && targets.count(node->path) == 0) {
      targets[node->path] = Target{Entry::kFile, *node->durable};
    }
  }
  // Removals first, then directories (a parent sorts before what it holds),
  // then files.
  for (const auto& [path, target] : targets) {
    if (target.kind == Entry::kNothing) ORVIK_RETURN_IF_ERROR(Remove(path));
  }
  for (const auto& [path, target] : targets) {
    if (target.kind != Entry::kDirectory || UnderLostDirectory(targets, path)) continue;
    HostFileInfo info;
    Status s = base_->Stat(path, &info);
    // An existing directory stays with what it holds; only something else under the name makes
    // way.
    if (s.ok() && info.isDirectory) continue;
    if (s.ok()) ORVIK_RETURN_IF_ERROR(Remove(path));
    ORVIK_RETURN_IF_ERROR(base_->MakeDirectory(path));
  }
  for (const auto& [path, target] : targets) {
    if (target.kind != Entry::kFile || UnderLostDirectory(targets, path)) continue;
    ORVIK_RETURN_IF_ERROR(WriteData(path, target.data));
  }
  // The maps point into nodes_, so they are emptied together with it. What base_ now holds is the
  // new durable state.
  nodes_.clear();
  nodeAt_.clear();
  openFiles_.clear();
  openDirectories_.clear();
  undurableNames_.clear();
  return Status::Ok();
}

}  // namespace orvik
