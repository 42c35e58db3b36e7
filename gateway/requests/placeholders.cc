// Stand-ins until the request dispatch, the settings reader and the error
// reports exist: they do nothing, so every message stays unhandled and is set
// aside with ".BAD", and the display name stays the product name.
#include "gateway/core/error_reports.h"
#include "gateway/requests/dispatch.h"
#include "gateway/requests/library_config.h"

namespace orvik {

Status ReadLibraryConfig(Gateway&) { return Status::Ok(); }

Status DispatchMessage(Gateway&) { return Status::Ok(); }

Status SendReadReceipt(Gateway&) { return Status::Ok(); }

Status ForwardErrorReport(Gateway&) { return Status::Ok(); }

}  // namespace orvik
