#include "gateway/lists/subscription.h"

#include "common/text.h"
#include "gateway/core/not_available.h"

namespace orvik {
namespace {

std::string ListLabel(const std::string& listName) {
  return listName.empty() ? std::string("LIBRARY") : UpperCase(Trim(listName));
}

}  // namespace

// This build has no discussion lists: the sender is told so.
Status SubscribeRequest(Gateway& gateway, TemplateValues& values, std::string* entryDescription,
                        const std::string& listName, Disposition* disposition) {
  values.option = "SUBSCRIBE";
  if (entryDescription != nullptr) *entryDescription = "Addition to Discussion List";
  ORVIK_RETURN_IF_ERROR(SendNotAvailableAnswer(
      gateway, "SUBSCRIBE", "Joining the discussion list " + ListLabel(listName)));
  *disposition = Disposition::kHandled;
  return Status::Ok();
}

Status UnsubscribeRequest(Gateway& gateway, TemplateValues& values, std::string* entryDescription,
                          const std::string& listName, Disposition* disposition) {
  values.option = "DESUBSCRIBE";
  if (entryDescription != nullptr) *entryDescription = "Removal from Discussion List";
  ORVIK_RETURN_IF_ERROR(SendNotAvailableAnswer(
      gateway, "DESUBSCRIBE", "Leaving the discussion list " + ListLabel(listName)));
  *disposition = Disposition::kHandled;
  return Status::Ok();
}

}  // namespace orvik
