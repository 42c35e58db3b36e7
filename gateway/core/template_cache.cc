/*
 * Holds at most one entry per exact spelling of a path: Find compares the file's present identity
 * with the entry's, and after a null the caller may read the file and hand its bytes to Keep.
 */
#include "gateway/core/template_cache.h"

#include <utility>

namespace orvik {

const std::string* TemplateCache::Find(Dos& dos, const std::string& dosPath) {
  for (const Entry& entry : entries_) {
    if (entry.dosPath != dosPath) continue;
    std::string hostPath;
    HostFileInfo info;
    if (!dos.Resolve(dosPath, &hostPath, &info).ok() || !info.isRegular) return nullptr;
    // A stale entry stays where it is until the next Keep for its path overwrites it.
    return IdentityOf(info) == entry.identity ? &entry.bytes : nullptr;
  }
  return nullptr;
}

const std::string* TemplateCache::Keep(const std::string& dosPath, const HostFileInfo& info,
                                       std::string bytes) {
  for (Entry& entry : entries_) {
    if (entry.dosPath != dosPath) continue;
    entry.identity = IdentityOf(info);
    entry.bytes = std::move(bytes);
    return &entry.bytes;
  }
  entries_.push_back(Entry{dosPath, IdentityOf(info), std::move(bytes)});
  return &entries_.back().bytes;
}

}  // namespace orvik
