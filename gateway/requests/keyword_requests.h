// Keyword requests: the words of a subject collected into the RequestTable,
// resolved in the file index, weeded (the unmatched ones reported in one
// BADKEYS.MSG report sent first), and answered one by one.
#pragma once

#include <string>

#include "gateway/core/gateway.h"
#include "gateway/core/message_handler.h"
#include "gateway/core/templates.h"
#include "gateway/requests/request_table.h"
#include "platform/status.h"

namespace orvik {

class FileIndexCache;

// Each request that decides what becomes of the message sets *disposition;
// the last one decides.
//
// Splits the request list into table entries and starts the requests that
// act at once (LISTS, HELP, INDEX, SUBSCRIBE, DESUBSCRIBE).
Status ParseKeywordList(Gateway& gateway, TemplateValues& values, const std::string& list,
                        RequestTable* table, Disposition* disposition);
// Builds the table from the subject, resolves it over the file index held
// by `index` and weeds it, and sends the report of unmatched keywords.
Status CollectRequests(Gateway& gateway, TemplateValues& values, FileIndexCache& index,
                       RequestTable* table, Disposition* disposition);
// Answers every entry of the table, in order.
Status AnswerKeywordRequests(Gateway& gateway, TemplateValues& values, RequestTable* table,
                             Disposition* disposition);

// Clears the values that belong to one answer; the list values stay for the
// whole message.
void ClearAnswerValues(TemplateValues* values);

}  // namespace orvik
