// CommandOptions: the options of one mhs subcommand. Options are "--name"
// or "--name VALUE" ("--name=VALUE" also works); everything else is a
// positional argument ("--" ends the options). Unknown options, a missing
// value and a repeated single-valued option are errors.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/status.h"

namespace orvik::mhs {

struct OptionSpec {
  std::string name;  // without the leading "--"
  bool takesValue = false;
  bool repeatable = false;
};

class CommandOptions {
 public:
  Status Parse(const std::vector<OptionSpec>& known, const std::vector<std::string>& arguments);

  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  // The value of a single-valued option, or `fallback` when it was not given.
  std::string Value(const std::string& name, const std::string& fallback = "") const;
  // Every value of a repeatable option, in command-line order.
  std::vector<std::string> Values(const std::string& name) const;
  const std::vector<std::string>& positionals() const { return positionals_; }

 private:
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::string> positionals_;
};

}  // namespace orvik::mhs
