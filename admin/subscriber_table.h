// The subscribers of one list as the administration program edits them:
// entries in canonical form (NormalizeAddress), loaded from the list's
// subscribers file, changed in memory, and saved back through the list
// files module.
//
// Rules kept here:
// - Two entries are the same entry when their texts are equal with the
//   letters A to Z folded to a to z; a table never holds one twice.
// - An entry whose canonical form is empty (a text without a user name) is
//   never stored and never written.
// - A save changes the file as it stands at save time, under its exclusive
//   lock: the entries deleted since the load are taken out, the ones added
//   are put in unless there, and every other line stays, so a subscriber
//   the gateway added meanwhile is kept. The file is then written sorted.
// - After a load that failed the table may not be saved: `loadFailed` says
//   why.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

inline constexpr size_t kMaxSubscribers = 5000;
// How long a load or a save waits for the gateway to let go of the file.
inline constexpr int kSubscriberLockWaitMs = 10000;

struct SubscriberTable {
  std::vector<std::string> entries;
  // The entries as loaded, which a save compares with to know what changed.
  std::vector<std::string> loaded;
  std::string loadFailed;  // empty, or why the load failed
};

// user[.app] @ host[ rest]; a text without a user name gives "". An empty
// host becomes defaultHost; the rest is kept as it is.
std::string NormalizeAddress(std::string_view text, const std::string& defaultHost);
// The text with A to Z folded to a to z, as entries are compared.
std::string FoldedEntry(std::string_view entry);
bool SameEntry(std::string_view a, std::string_view b);
bool HoldsEntry(const SubscriberTable& table, std::string_view entry);

// Fills the table from the list's subscribers file, each line normalised,
// at most kMaxSubscribers, sorted. A missing file gives an empty table.
Status LoadSubscribers(Dos& dos, const std::string& gatewayDir, const std::string& name,
                       const std::string& defaultHost, SubscriberTable* table);
// Ascending by host name, equal hosts by the whole text, both folded.
void SortSubscribers(std::vector<std::string>* entries);
// Applies the table's changes since the load to the file (see above).
Status SaveSubscribers(Dos& dos, const std::string& gatewayDir, const std::string& name,
                       const std::string& defaultHost, SubscriberTable* table);

}  // namespace orvik
