// Splitting a DOS command line into program, arguments and redirections.

#include <string>

#include "platform/ascii_case.h"
#include "platform/command_interpreter.h"

namespace orvik {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsRedirection(char c) { return c == '>' || c == '<'; }

}  // namespace

// One pass from left to right, in which a redirection character ends a word as a blank does: "PROG
// a>out b" gives the arguments a and b and the output file out. Quotes have no meaning here, so a
// quoted text with a blank in it becomes two words.
Status ParseCommandLine(const std::string& line, ParsedCommand* command) {
  *command = ParsedCommand();
  std::vector<std::string> words;
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    if (IsRedirection(line[i])) {
      const bool input = line[i] == '<';
      bool append = false;
      ++i;
      if (!input && i < n && line[i] == '>') {
        append = true;
        ++i;
      }
      while (i < n && IsBlank(line[i])) ++i;
      size_t start = i;
      while (i < n && !IsBlank(line[i]) && !IsRedirection(line[i])) ++i;
      // The file name ends at the next redirection character, so "<<x" and ">>>x" fail here: no
      // name stands before the extra sign.
      if (i == start) {
        return Status::Invalid(std::string("command line: no file name after ") +
                               (input ? "<" : (append ? ">>" : ">")));
      }
      std::string file = line.substr(start, i - start);
      if (input) {
        command->inputFile = file;
      } else {
        command->outputFile = file;
        // Set together with the name, so in ">>a >b" the later ">" also takes back the append.
        command->appendOutput = append;
      }
      continue;
    }
    size_t start = i;
    while (i < n && !IsBlank(line[i]) && !IsRedirection(line[i])) ++i;
    words.push_back(line.substr(start, i - start));
  }
  if (words.empty()) return Status::Invalid("command line: no program named");
  command->program = words.front();
  command->arguments.assign(words.begin() + 1, words.end());
  return Status::Ok();
}

bool IsNullDevice(const std::string& name) {
  // DOS finds its devices under any directory and with any extension; a
  // colon may end the device name ("NUL:").
  std::string base = name;
  // Must come before the search below, where a closing colon would count as a separator and leave
  // an empty name. "C:\TMP\nul.txt" becomes nul.txt, then nul.
  if (!base.empty() && base.back() == ':') base.pop_back();
  size_t start = base.find_last_of("\\/:");
  if (start != std::string::npos) base.erase(0, start + 1);
  size_t dot = base.find('.');
  if (dot != std::string::npos) base.resize(dot);
  if (base.size() != 3) return false;
  return AsciiUpper(base[0]) == 'N' && AsciiUpper(base[1]) == 'U' && AsciiUpper(base[2]) == 'L';
}

}  // namespace orvik
