// Keyword requests: the words of a subject collected into the RequestTable,
// resolved in the file index, weeded (the unmatched ones reported in one
// BADKEYS.MSG report sent first), and answered one by one.
#pragma once

#include <string>

#include "gateway/core/gateway.h"
#include "gateway/requests/request_table.h"
#include "gateway/requests/templates.h"
#include "platform/status.h"

namespace orvik {

// Splits the request list into table entries and starts the requests that
// act at once (LISTS, HELP, INDEX, SUBSCRIBE, DESUBSCRIBE).
Status ParseKeywordList(Gateway& gateway, TemplateValues& values, const std::string& list,
                        RequestTable* table);
// Builds the table from the subject, resolves and weeds it, and sends the
// report of unmatched keywords.
Status CollectRequests(Gateway& gateway, TemplateValues& values, RequestTable* table);
// Answers every entry of the table, in order.
Status AnswerKeywordRequests(Gateway& gateway, TemplateValues& values, RequestTable* table);

// Clears the values that belong to one answer; the list values stay for the
// whole message.
void ClearAnswerValues(TemplateValues* values);

}  // namespace orvik
