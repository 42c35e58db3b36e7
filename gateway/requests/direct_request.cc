/*
 * Turns a subject into the settings of one request by peeling recognised pieces off it: the
 * password first, in a call of its own, then an answer subject in parentheses, then the switches.
 * Each step works on the text its predecessors shortened or replaced, and later steps overwrite
 * the option and description of earlier ones, so the order decides which switch wins. What is left
 * at the end becomes the request text.
 */
#include "gateway/requests/direct_request.h"

#include "common/extract_between.h"
#include "common/text.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/requests/library_files.h"

namespace orvik {
namespace {

// Cuts the text before the switch (found without regard to case) and trims.
bool CutBeforeSwitch(std::string* text, std::string_view name) {
  // Text after the switch goes too: "F:\A.TXT /ZIP /EXEC" becomes "F:\A.TXT", and the later test
  // for /EXEC finds nothing.
  const size_t position = FindIgnoreCase(*text, name);
  if (position == std::string::npos) return false;
  *text = Trim(text->substr(0, position));
  return true;
}

bool HasSwitch(const std::string& text, std::string_view name) {
  return FindIgnoreCase(text, name) != std::string::npos;
}

}  // namespace

bool StripPassword(std::string_view subject, std::string_view password, std::string* rest) {
  if (password.empty()) return false;
  if (StartsWithIgnoreCase(subject, password)) {
    std::string text = Trim(subject.substr(password.size()));
    // One "=" is taken, with the blanks on either side: after the password, " = F:\A.TXT" is
    // trimmed to "= F:\A.TXT" and then to "F:\A.TXT".
    if (!text.empty() && text[0] == '=') text = TrimLeft(text.substr(1));
    *rest = text;
    return true;
  }
  if (EndsWithIgnoreCase(subject, password)) {
    std::string text = Trim(subject.substr(0, subject.size() - password.size()));
    if (!text.empty() && text.back() == '=') text = Trim(text.substr(0, text.size() - 1));
    *rest = text;
    return true;
  }
  return false;
}

Status PrepareDirectRequest(std::string subject, const GatewaySetup& setup,
                            const MoveLogFunction& moveLog, RequestWork* work,
                            TemplateValues* values) {
  const std::string answerSubject = ExtractBetween(subject, "(", ")");
  if (!answerSubject.empty()) {
    // Everything from "(" on is cut, so a switch counts only when it stands before the
    // parenthesis.
    subject = Trim(subject.substr(0, subject.find('(')));
    work->answerSubject = answerSubject;
  }
  // Read before the cuts, since one at /ZIP would take a following /IMPORT along.
  work->importSwitch = HasSwitch(subject, "/IMPORT");
  values->option = "COPY";
  if (CutBeforeSwitch(&subject, "/ZIP")) {
    work->zipSwitch = true;
    values->option = "ZIP";
    work->importSwitch = false;
  }
  values->description = subject;

  // Each test sees the subject as the previous one left it: HELP comes
  // before /LOG, and both before /DIR and /EXEC.
  if (HasSwitch(subject, "HELP")) {
    subject = PublicFile(setup, kAdminHelpFile);
    if (work->importSwitch) subject += " /IMPORT";
    work->answerSubject = "HELP: Admin Help for " + setup.displayName;
    values->description = "Admin Help for " + setup.displayName;
    values->option = "HELP";
  }
  if (HasSwitch(subject, "/LOG")) {
    subject = PublicFile(setup, kMovedLogFile);
    bool moved = false;
    // Without a log to move, the subject still names the moved log's path, but option, description
    // and logRequest stay as they were.
    ORVIK_RETURN_IF_ERROR(moveLog(&moved));
    if (moved) {
      if (work->importSwitch) subject += " /IMPORT";
      work->answerSubject = "LOG: " + setup.displayName + " Activity Log";
      values->description = setup.displayName + " Activity Log";
      values->option = "LOG";
      work->copiesToLine = AdministratorCopiesLine(setup);
      work->logRequest = true;
    }
  }
  if (CutBeforeSwitch(&subject, "/DIR")) {
    work->dirSwitch = true;
    values->description = subject;
    values->option = "DIR";
    work->zipSwitch = false;
  }
  if (CutBeforeSwitch(&subject, "/EXEC")) {
    work->execSwitch = true;
    values->description = subject;
    values->option = "EXEC";
  }
  work->requestText = subject;
  work->attachmentBaseName.clear();
  return Status::Ok();
}

}  // namespace orvik
