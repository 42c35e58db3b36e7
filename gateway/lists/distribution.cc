#include "gateway/lists/distribution.h"

#include "common/text.h"
#include "gateway/core/not_available.h"

namespace orvik {

// This build has no discussion lists: the sender is told so, and the
// message is not passed on to anybody.
Status DistributeRequest(Gateway& gateway, TemplateValues& values, const std::string& listName) {
  values.option = "DISTRIBUTE";
  const std::string name = listName.empty() ? std::string("LIBRARY") : UpperCase(Trim(listName));
  return SendNotAvailableAnswer(gateway, "DISTRIBUTE",
                                "Distribution to the discussion list " + name);
}

}  // namespace orvik
