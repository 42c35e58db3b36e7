// The request dispatch: decides what a queued message asks for and hands each
// request to the code that answers it. Runs once per message, after
// ProcessMessage has taken the header apart.
#pragma once

#include "gateway/core/gateway.h"
#include "gateway/core/message_handler.h"
#include "gateway/requests/file_index_cache.h"
#include "platform/status.h"

namespace orvik {

// Classifies gateway.message and answers it; *disposition receives what
// becomes of the message (the last request that decides wins; "set aside"
// when none does). kCancelled when the operator pressed ESC. Keyword
// requests are resolved over `index`.
Status DispatchMessage(Gateway& gateway, FileIndexCache& index, Disposition* disposition);

// The file library and the discussion lists as the run cycle's message
// handler: CONFIG.LIB at start-up, DispatchMessage for every request.
class LibraryRequests : public MessageHandler {
 public:
  Status ReadSettings(Gateway& gateway) override;
  Status Dispatch(Gateway& gateway, Disposition* disposition) override {
    return DispatchMessage(gateway, index_, disposition);
  }

 private:
  // The handler lives for the whole run, so LIBRARY.DAT is read once.
  FileIndexCache index_;
};

}  // namespace orvik
