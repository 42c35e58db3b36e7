// The MHS running marker: PUBLIC\MAISER00.DAT, which MHS keeps open with
// exclusive sharing while it works, so that `mhs deliver` never runs while
// `mhs run` has a gateway going (and the administration program can tell
// that MHS is busy).
#pragma once

#include <string>

#include "mhs/mail_tree.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik::mhs {

inline constexpr double kDefaultMarkerWaitSeconds = 10;

// Opens the marker with exclusive sharing into *marker, trying again every
// tenth of a second for up to waitSeconds while another process holds it.
// kBusy with a clear message when it stays held; kNotFound when the marker
// is missing (the tree was never laid out).
Status HoldRunningMarker(Dos& dos, const MailTree& tree, double waitSeconds, DosFile* marker);

}  // namespace orvik::mhs
