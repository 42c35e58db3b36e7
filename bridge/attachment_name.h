// The 8.3 name an Internet attachment travels under in MHS
// (Attachment-Name): the file name's last path component, upper-cased,
// characters DOS does not allow in a name dropped, the base cut to 8 and the
// extension (after the last ".") to 3 characters; "ATTACH" with the
// extension kept when no base is left, "ATTACH.DAT" when nothing is.
#pragma once

#include <string>
#include <string_view>

namespace orvik::bridge {

std::string DosAttachmentName(std::string_view fileName);

}  // namespace orvik::bridge
