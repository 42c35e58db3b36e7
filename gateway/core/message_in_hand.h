// The message-in-hand record, gatewayDir PUBLIC\INHAND.DAT: which queued
// messages a run took in hand and did not finish, and how many runs ended
// while handling each. A run notes a message before it processes it and
// forgets it after disposal, so an entry found at start-up means that an
// earlier run died on that message (a crash, a kill, a power cut) or ended
// on a failure of the file system while it had it in hand. A message on
// which kMaxDeaths runs ended so is set aside instead of being taken again,
// so it cannot stop the service.
//
// One line per message: NAME COUNT.
#pragma once

#include <string>
#include <vector>

#include "gateway/core/gateway_setup.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

inline constexpr int kMaxDeaths = 2;

class MessageInHand {
 public:
  // Reads the record; entries whose queue file is gone are dropped. A
  // missing record is empty; an unreadable line is ignored.
  Status Load(Dos& dos, const GatewaySetup& setup);
  // How many runs died while handling `name`.
  int DeathsOf(const std::string& name) const;
  // Notes `name` as in hand (with the runs that died on it so far) and writes
  // the record.
  Status TakeInHand(const std::string& name);
  // Drops `name`. The record on disk is brought up to date by the next
  // TakeInHand or by Finish: until then it may still name a message that
  // has left the queue, which Load ignores.
  void Forget(const std::string& name);
  // Undoes TakeInHand: the run ends without dying on `name` (ESC), so the
  // runs that died on it before are all that is kept.
  void Release(const std::string& name);
  // Writes the record as it stands at the end of a run (removed when
  // nothing is left in it).
  Status Finish();

 private:
  struct Entry {
    std::string name;
    int deaths = 0;  // runs that ended on it, counting the run now handling it
  };
  Entry* Find(const std::string& name);
  const Entry* Find(const std::string& name) const;
  Status Save();

  Dos* dos_ = nullptr;
  std::string path_;
  // The record, kept open once this run has written it: each message in
  // hand rewrites it in place, without the cost of emptying and recreating
  // the file.
  DosFile record_;
  uint64_t recordSize_ = 0;
  std::vector<Entry> entries_;
  bool onDisk_ = false;
  bool changed_ = false;  // entries_ differ from the record on disk
};

}  // namespace orvik
