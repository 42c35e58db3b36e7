/*
 * Turns a mode's argument list into a help flag and a map from option name to value, which the
 * mode queries afterwards. The first error ends the parse and leaves the options read so far in
 * the map, so a caller must check the status before using any value.
 */
#include "bridge/app/mode_options.h"

#include <algorithm>

namespace orvik::bridge {

Status ModeOptions::Parse(const std::vector<std::string>& valued,
                          const std::vector<std::string>& arguments) {
  help_ = false;
  values_.clear();
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      help_ = true;
      continue;
    }
    // The length test also turns away a bare "--", which has no name after it.
    if (argument.size() < 3 || argument.compare(0, 2, "--") != 0) {
      return Status::Invalid("unexpected argument \"" + argument + "\"");
    }
    std::string name = argument.substr(2);
    std::string value;
    const size_t equals = name.find('=');
    if (equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    if (std::find(valued.begin(), valued.end(), name) == valued.end()) {
      return Status::Invalid("unknown option --" + name);
    }
    if (equals == std::string::npos) {
      if (i + 1 >= arguments.size()) return Status::Invalid("option --" + name + " needs a value");
      // Whatever comes next is the value: in "--from --to x", from gets "--to" and x is then an
      // unexpected argument.
      value = arguments[++i];
    }
    if (!values_.emplace(name, value).second) {
      return Status::Invalid("option --" + name + " given twice");
    }
  }
  return Status::Ok();
}

std::string ModeOptions::Value(const std::string& name, const std::string& fallback) const {
  auto found = values_.find(name);
  return found == values_.end() ? fallback : found->second;
}

}  // namespace orvik::bridge
