/*
 * Sorts a subcommand's arguments into option values and positionals in one pass from left to
 * right, checking options against the caller's list. Flags, single values and repeatable options
 * are all stored as lists under their names. The lookups are meant for use after Parse succeeds,
 * since an error leaves what was gathered up to then.
 */
#include "mhs/command_options.h"

namespace orvik::mhs {

Status CommandOptions::Parse(const std::vector<OptionSpec>& known,
                             const std::vector<std::string>& arguments) {
  values_.clear();
  positionals_.clear();
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" or a single-dash word such as "-x" counts as positional.
    if (optionsEnded || argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
      positionals_.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = argument.substr(2);
    std::string value;
    bool inlineValue = false;
    // The first "=" divides, so "--name=a=b" has the value "a=b".
    if (size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
      inlineValue = true;
    }
    const OptionSpec* option = nullptr;
    for (const OptionSpec& candidate : known) {
      if (candidate.name == name) option = &candidate;
    }
    if (option == nullptr) return Status::Invalid("unknown option --" + name);
    if (option->takesValue && !inlineValue) {
      if (i + 1 >= arguments.size()) return Status::Invalid("option --" + name + " needs a value");
      // The next argument is taken whatever it looks like: "--wait --help" makes "--help" the
      // value.
      value = arguments[++i];
    } else if (!option->takesValue && inlineValue) {
      return Status::Invalid("option --" + name + " takes no value");
    }
    // A flag stores an empty string, which makes Has() true and lets a second use be noticed.
    std::vector<std::string>& slot = values_[name];
    if (!slot.empty() && !option->repeatable) {
      return Status::Invalid("option --" + name + " given twice");
    }
    slot.push_back(value);
  }
  return Status::Ok();
}

std::string CommandOptions::Value(const std::string& name, const std::string& fallback) const {
  auto found = values_.find(name);
  return found == values_.end() ? fallback : found->second.front();
}

std::vector<std::string> CommandOptions::Values(const std::string& name) const {
  auto found = values_.find(name);
  return found == values_.end() ? std::vector<std::string>() : found->second;
}

}  // namespace orvik::mhs
