// A mail tree for end-to-end tests of the discussion lists: the real
// orvikgw answers messages queued in OUT; lists are made as the
// administration program makes them (settings and subscribers files in
// PUBLIC); the notice templates are small ones that show which template
// answered and every value it was given.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/library_tree.h"

namespace orvik::testing {

// The seven lines of a settings file.
struct ListSpec {
  std::string description = "Sales people";
  std::string administrator = "ann @ east";
  std::string approval = "N";
  std::string sizeLimit = "50";
  std::string history = "Y";
  std::string replies = "Y";
  std::string distribution = "Y";
};

class ListTree : public LibraryTree {
 public:
  ListTree() {
    WriteTestTemplates(*this);
    for (const char* name :
         {"ADDLIST", "ADDREQST", "DELLIST", "ISMEMBER", "NOTMEMB", "NODLADD", "NODLDEL", "NODLDIST",
          "NOMSGTXT", "NOAUTODL", "NORECIP", "DVASSIST"}) {
      Public(std::string(name) + ".MSG", {"%action%", std::string(name) + " %keyword% %listname%",
                                          "status=%status%", "desc=%listdesc% admin=%listadmin%"});
    }
  }

  void List(const std::string& name, const ListSpec& spec = ListSpec(),
            const std::vector<std::string>& subscribers = {}) const {
    Public(name + ".CFG", {spec.description, spec.administrator, spec.approval, spec.sizeLimit,
                           spec.history, spec.replies, spec.distribution});
    Public(name + ".SUB", subscribers);
  }
  std::string Subscribers(const std::string& name) const {
    return ReadGatewayFile("PUBLIC/" + name + ".SUB");
  }
  // Queues a message from `from` to `to`.
  void Send(const std::string& queueName, const std::string& from, const std::string& to,
            const std::string& subject, const std::string& text = "",
            const std::vector<std::string>& moreHeaders = {}) const {
    std::vector<std::string> headers = {"From: " + from, "To: " + to, "Subject: " + subject};
    headers.insert(headers.end(), moreHeaders.begin(), moreHeaders.end());
    QueueMessage(queueName, headers, text);
  }
  // Every answer's text, sorted (their names in IN are random).
  std::vector<std::string> AnswerTexts() const {
    std::vector<std::string> texts;
    for (const AnswerFile& answer : Answers()) texts.push_back(answer.text);
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  std::string Log() const { return ReadGatewayFile("PUBLIC/LIBRARY.LOG"); }
};

// The body lines of a notice from the test templates.
inline std::vector<std::string> NoticeBody(const std::string& templateName,
                                           const std::string& option, const std::string& list,
                                           const std::string& status, const std::string& desc,
                                           const std::string& admin) {
  return {templateName + " " + option + " " + list, "status=" + status,
          "desc=" + desc + " admin=" + admin};
}

// The activity-log entry of a message from `from`, sent to `sendTo`.
inline std::vector<std::string> LogHead(const std::string& from, const std::string& sendTo,
                                        const std::string& subject,
                                        const std::string& when = "12-21-1994 at 16:20:05") {
  return {std::string(73, '-'), "   Date & Time: " + when, "  Message From: " + from,
          "       Send To: " + sendTo, "   Msg Subject: " + subject};
}

}  // namespace orvik::testing
