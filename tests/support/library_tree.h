// A mail tree for end-to-end tests of the file library: the real orvikgw
// answers messages queued in OUT, and the tests read the answers it left in
// IN (with their attachments in IPARCEL) and the files of PUBLIC.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/mail_tree.h"

namespace orvik::testing {

struct AnswerFile {
  std::string name;
  std::string text;
};

class LibraryTree : public MailTree {
 public:
  // Writes PUBLIC\name holding the lines, each ended by CR LF.
  void Public(const std::string& name, const std::vector<std::string>& lines) const {
    WriteGatewayFile("PUBLIC/" + name, CrLfLines(lines));
  }
  // Queues a message from pat @ sales to the gateway.
  void Request(const std::string& name, const std::string& subject,
               const std::vector<std::string>& moreHeaders = {},
               const std::string& text = "") const {
    std::vector<std::string> headers = {"From: pat @ sales", "To: LIBRARY @ HQ",
                                        "Subject: " + subject};
    headers.insert(headers.end(), moreHeaders.begin(), moreHeaders.end());
    QueueMessage(name, headers, text);
  }
  // Runs the gateway once; returns what it printed.
  std::string RunOnce() const {
    const ProgramResult result = RunGateway();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return result.out;
  }
  std::vector<AnswerFile> Answers() const {
    std::vector<AnswerFile> answers;
    for (const std::string& name : ListGatewayDirectory("IN")) {
      answers.push_back({name, ReadGatewayFile("IN/" + name)});
    }
    return answers;
  }
  // Removes the answers and their attachments (as a delivery would).
  void ClearAnswers() const {
    for (const char* queue : {"IN", "IPARCEL"}) {
      for (const std::string& name : ListGatewayDirectory(queue)) {
        std::remove(GatewayPath(std::string(queue) + "/" + name).c_str());
      }
    }
  }
  // The one answer whose Subject line is `subject`, with the unique name in
  // its Attachment line written as "*"; *attachment receives the attached file.
  std::string AnswerWithSubject(const std::string& subject,
                                std::string* attachment = nullptr) const {
    std::vector<std::string> found;
    for (const AnswerFile& answer : Answers()) {
      if (answer.text.find("\r\nSubject: " + subject + "\r\n") != std::string::npos) {
        found.push_back(answer.text);
      }
    }
    EXPECT_EQ(found.size(), 1u) << "answers with the subject " << subject;
    if (found.size() != 1) return std::string();
    std::string text = found[0];
    const std::string key = "\r\nAttachment: ";
    const size_t at = text.find(key);
    if (at != std::string::npos) {
      const size_t start = at + key.size();
      const size_t end = text.find("\r\n", start);
      if (attachment != nullptr) {
        *attachment = ReadGatewayFile("IPARCEL/" + text.substr(start, end - start));
      }
      text.replace(start, end - start, "*");
    }
    return text;
  }
};

// The first lines of every answer to a request from pat @ sales.
inline std::vector<std::string> AnswerHead(const std::string& from = "LIBRARY @ HQ (Orvikon)",
                                           const std::string& to = "pat @ sales") {
  return {"SMF-70", "From: " + from, "To: " + to, "MCB-Options: NNNODDD", "Importance: Low"};
}

inline std::string Lines(std::vector<std::string> head, const std::vector<std::string>& rest) {
  head.insert(head.end(), rest.begin(), rest.end());
  return CrLfLines(head);
}

// Small templates whose answers show every value that matters.
inline void WriteTestTemplates(const LibraryTree& tree) {
  tree.Public("ATTACHED.MSG", {"; the answer for a found file", "", "%keyword%: %desc%",
                               "attach=%attach% status=%status%"});
  tree.Public("NOTFOUND.MSG", {"Not found: %desc%", "status=%status%"});
  tree.Public("WILDCOPY.MSG", {"Refused: %desc%", "status=%status%"});
  tree.Public("IMPORTED.MSG", {"%keyword%: %desc%", "-- imported --"});
  tree.Public("SHOWLIST.MSG", {"%keyword%: %desc%", "-- lists --"});
  tree.Public("BADKEYS.MSG", {"%action%", "%status%"});
}

}  // namespace orvik::testing
