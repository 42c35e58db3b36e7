#include "gateway/lists/subscription.h"

#include "common/text.h"
#include "gateway/requests/not_available.h"

namespace orvik {
namespace {

std::string ListLabel(const std::string& listName) {
  return listName.empty() ? std::string("LIBRARY") : UpperCase(Trim(listName));
}

}  // namespace

// This build has no discussion lists: the sender is told so.
Status SubscribeRequest(Gateway& gateway, TemplateValues& values, RequestEntry* entry,
                        const std::string& listName) {
  values.option = "SUBSCRIBE";
  if (entry != nullptr) entry->description = "Addition to Discussion List";
  return SendNotAvailableAnswer(gateway, "SUBSCRIBE",
                                "Joining the discussion list " + ListLabel(listName));
}

Status UnsubscribeRequest(Gateway& gateway, TemplateValues& values, RequestEntry* entry,
                          const std::string& listName) {
  values.option = "DESUBSCRIBE";
  if (entry != nullptr) entry->description = "Removal from Discussion List";
  return SendNotAvailableAnswer(gateway, "DESUBSCRIBE",
                                "Leaving the discussion list " + ListLabel(listName));
}

}  // namespace orvik
