// What every discussion-list operation shares: finding the list a request
// names, and the notice it answers with. A notice goes to the address the
// request is for, with a copy to the list's administrator when the
// operation asks for one; when the sender asked for no acknowledgement of
// errors it goes to the administrator alone. The gateway never writes to
// itself: a notice for its own address, an address on its own host or an
// address that cannot be delivered is dropped with a log line.
#pragma once

#include <string>

#include "gateway/core/gateway.h"
#include "gateway/core/templates.h"
#include "mail/list_files.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

// Shows "GETLISTNAME:" and "  Processing List: " + the name, and gives the
// list name the request text stands for (NormalizeListName).
Status ResolveListName(Gateway& gateway, const std::string& text, std::string* name);

// Reads the list's settings and makes it the list in hand: its name,
// description and administrator go into the template values and the
// status screen. The notice values (error-report mark, administrator-notice
// flag, status and action texts) start cleared, so nothing of an earlier
// answer of the message is carried into a notice.
Status ReadList(Gateway& gateway, TemplateValues& values, const std::string& name,
                ListSettings* list);

// The list's administrator, or the host's MHS administrator when the
// settings name none.
std::string ListAdministrator(const Gateway& gateway, const ListSettings& list);

// Whether the gateway may write to the address: it can be delivered, and
// it is neither the gateway's own address nor on the gateway's own host.
bool MaySendTo(const Gateway& gateway, const std::string& address);

// Writes the notice built from PUBLIC\templateName for the list in
// `values` (values.listName, listAdmin, listDescription, status, action,
// the mark and the flag), adding the log line of a notice that may not be
// written to `log`. The mark and the flag are cleared afterwards.
Status SendListNotice(Gateway& gateway, TemplateValues& values, const std::string& templateName,
                      DosFile& log);

// For a list file another program keeps (kBusy): the log line saying that
// the message waits for the next run; returns `busy`, which leaves the
// message queued. Any other status is returned as it is.
Status NoteBusyList(DosFile& log, const Status& busy);

}  // namespace orvik
