// The options of one orvikbridge mode: "--name VALUE" or "--name=VALUE",
// and "--help". The value is taken as it stands, even when it is empty or
// starts with "-", because an MTA hands over "--from ''" for a bounce and
// any sender it was given. Unknown options, a missing value, an option
// given twice and any argument that is no option are errors, so a
// mistyped pipe command is never half understood.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/status.h"

namespace orvik::bridge {

class ModeOptions {
 public:
  // `valued` names the options that take a value (without "--").
  Status Parse(const std::vector<std::string>& valued, const std::vector<std::string>& arguments);

  bool help() const { return help_; }
  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  // The option's value, or `fallback` when it was not given.
  std::string Value(const std::string& name, const std::string& fallback = "") const;

 private:
  bool help_ = false;
  std::map<std::string, std::string> values_;
};

}  // namespace orvik::bridge
