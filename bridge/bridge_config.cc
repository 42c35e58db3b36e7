/*
 * Reads, checks and writes the text of the bridge's settings. Parsing fills a record of its own
 * and copies it to the caller's only after the last check, so a failed parse leaves the caller's
 * settings as they were. Formatting writes the same keys that SetValue accepts, so the text can be
 * read back.
 */
#include "bridge/bridge_config.h"

#include <charconv>

#include "common/line_splitter.h"
#include "common/text.h"
#include "common/whole_file.h"

namespace orvik::bridge {

namespace {

Status LineError(int number, const std::string& reason) {
  return Status::Invalid(std::string(kBridgeConfigName) + " line " + std::to_string(number) + ": " +
                         reason);
}

bool ParseSize(const std::string& text, uint64_t* size) {
  if (text.empty()) return false;
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // "10M" stops before the M and is refused, as is a number too large for 64 bits. The caller's
  // size is written only on success.
  if (error != std::errc() || stop != end || value == 0) return false;
  *size = value;
  return true;
}

// One "key = value" line into the record; false for a key it does not know.
bool SetValue(const std::string& key, const std::string& value, BridgeConfig* config,
              bool* sizeValid) {
  *sizeValid = true;
  if (EqualsIgnoreCase(key, "domain")) {
    config->domain = LowerCase(value);
  } else if (EqualsIgnoreCase(key, "lists-domain")) {
    config->listsDomain = LowerCase(value);
  } else if (EqualsIgnoreCase(key, "library")) {
    config->library = UpperCase(value);
  } else if (EqualsIgnoreCase(key, "sendmail")) {
    // Kept in its own case, because host file names can be case-sensitive.
    config->sendmail = value;
  } else if (EqualsIgnoreCase(key, "max-size")) {
    *sizeValid = ParseSize(value, &config->maxSize);
  } else {
    return false;
  }
  return true;
}

}  // namespace

Status ParseBridgeConfig(const std::string& text, BridgeConfig* config) {
  BridgeConfig parsed;
  LineSplitter lines;
  lines.Feed(text);
  lines.Finish();
  int number = 0;
  std::string line;
  while (lines.Next(&line)) {
    // Blank and comment lines are counted too, so an error names the line an editor shows.
    ++number;
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    // The first "=" divides the line, so a value may contain more of them. A key that appears
    // twice keeps its last value.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return LineError(number, "no \"=\" in \"" + line + "\"");
    const std::string key = Trim(line.substr(0, equals));
    const std::string value = Trim(line.substr(equals + 1));
    bool sizeValid = true;
    // An unknown key leaves sizeValid true, so the result of SetValue has to be tested by itself.
    if (!SetValue(key, value, &parsed, &sizeValid)) {
      return LineError(number, "unknown setting \"" + key + "\"");
    }
    if (!sizeValid) return LineError(number, "max-size must be a whole number of bytes above 0");
  }
  if (parsed.domain.empty()) {
    return Status::Invalid(std::string(kBridgeConfigName) + ": no domain set");
  }
  // The defaults cover a missing line, but "library =" replaces its default with an empty value,
  // which is caught here. An empty lists-domain is allowed.
  if (parsed.library.empty() || parsed.sendmail.empty()) {
    return Status::Invalid(std::string(kBridgeConfigName) +
                           ": library and sendmail may not be empty");
  }
  *config = parsed;
  return Status::Ok();
}

std::string FormatBridgeConfig(const BridgeConfig& config) {
  std::string text = "; Orvikon Internet bridge settings (orvikbridge(1))\r\n";
  text += "domain = " + config.domain + "\r\n";
  text += "lists-domain = " + config.listsDomain + "\r\n";
  text += "library = " + config.library + "\r\n";
  text += "sendmail = " + config.sendmail + "\r\n";
  text += "max-size = " + std::to_string(config.maxSize) + "\r\n";
  return text;
}

Status ReadBridgeConfig(Dos& dos, const std::string& dosPath, BridgeConfig* config) {
  std::string text;
  ORVIK_RETURN_IF_ERROR(ReadWholeFile(dos, dosPath, &text));
  return ParseBridgeConfig(text, config);
}

}  // namespace orvik::bridge
