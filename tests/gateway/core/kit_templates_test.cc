// End to end: the kit's own settings, file index, help files and templates,
// installed as they ship, answer requests without a placeholder left over.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/library_tree.h"

namespace orvik::testing {
namespace {

TEST(KitTemplatesTest, AnswersFromTheShippedFilesAreComplete) {
  LibraryTree tree;
  for (const auto& entry : std::filesystem::directory_iterator(ORVIK_KIT_DIR)) {
    const std::string name = entry.path().filename().string();
    const std::string extension = entry.path().extension().string();
    if (extension == ".MSG" || extension == ".HLP" || name == "LIBRARY.DAT" ||
        name == "CONFIG.LIB") {
      tree.WriteGatewayFile("PUBLIC/" + name, ReadHostFile(entry.path().string()));
    }
  }
  tree.Request("MSG1", "INDEX HELP TEMPLATE LISTS NOSUCH INDEX/IMPORT HELP/IMPORT MISSING");
  tree.Public("LIBRARY.DAT", {"!", "INDEX|This catalogue|INDEX", "HELP|How to use it|HELP",
                              "TEMPLATE|A model|TEMPLATE.MSG", "MISSING|Not there|NONE.TXT"});
  tree.RunOnce();

  const std::vector<AnswerFile> answers = tree.Answers();
  EXPECT_EQ(answers.size(), 8u);
  std::set<std::string> attachments;
  for (const AnswerFile& answer : answers) {
    EXPECT_EQ(answer.text.find('%'), std::string::npos) << answer.text;
    const size_t at = answer.text.find("\r\nAttachment: ");
    if (at != std::string::npos) attachments.insert(answer.text.substr(at + 14, 8));
  }
  // Every file in IPARCEL belongs to an answer: the catalogue of lists,
  // made for LISTS alone, is gone once imported.
  const std::vector<std::string> parcels = tree.ListGatewayDirectory("IPARCEL");
  EXPECT_EQ(std::set<std::string>(parcels.begin(), parcels.end()), attachments);
  EXPECT_EQ(attachments.size(), 3u);

  const std::string lists = tree.AnswerWithSubject("LISTS: List of Discussion Lists");
  EXPECT_NE(lists.find("\r\nSorry, but we have no discussion lists on this host.\r\n"),
            std::string::npos);
  // HELP/IMPORT puts the help text into the answer.
  size_t helpTexts = 0;
  for (const AnswerFile& answer : answers) {
    if (answer.text.find("\r\nSubject: HELP: How to use it\r\n") != std::string::npos &&
        answer.text.find("Using the Orvikon file library by mail") != std::string::npos &&
        answer.text.find("\r\nAttachment: ") == std::string::npos) {
      ++helpTexts;
    }
  }
  EXPECT_EQ(helpTexts, 1u);
}

// The answers of the password holder's options, failed ones included, from
// the shipped templates.
TEST(KitTemplatesTest, OptionAnswersFromTheShippedFilesAreComplete) {
  LibraryTree tree;
  for (const char* name : {"ATTACHED.MSG", "IMPORTED.MSG", "ZIPERR.MSG", "EXECERR.MSG"}) {
    tree.WriteGatewayFile(std::string("PUBLIC/") + name,
                          ReadHostFile(std::string(ORVIK_KIT_DIR) + "/" + name));
  }
  tree.WriteGatewayFile("PUBLIC/PASSWORD.DAT", "secret\r\n");
  WriteHostFile(tree.HostPath("LIB/A.TXT"), "file a\r\n");
  WriteHostFile(tree.HostPath("LIB/FAIL.SH"), "#!/bin/sh\nexit 1\n");
  ASSERT_EQ(chmod(tree.HostPath("LIB/FAIL.SH").c_str(), 0755), 0);
  tree.Request("MSG1", "secret=F:\\LIB\\*.* /ZIP");  // no PKZIP on this PATH
  tree.Request("MSG2", "secret=F:\\LIB\\FAIL.SH /EXEC");
  tree.Request("MSG3", "secret=F:\\LIB\\*.* /DIR");
  tree.Request("MSG4", "secret=F:\\LIB\\*.* /DIR /IMPORT");
  ProgramResult result = tree.RunGateway({"PATH=/usr/bin:/bin"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  const std::vector<AnswerFile> answers = tree.Answers();
  EXPECT_EQ(answers.size(), 4u);
  std::set<std::string> subjects;
  for (const AnswerFile& answer : answers) {
    EXPECT_EQ(answer.text.find('%'), std::string::npos) << answer.text;
    const size_t at = answer.text.find("\r\nSubject: ") + 11;
    subjects.insert(answer.text.substr(at, answer.text.find("\r\n", at) - at));
  }
  EXPECT_EQ(subjects,
            (std::set<std::string>{"DIR: F:\\LIB\\*.*", "EXEC: F:\\LIB\\FAIL.SH (command failed)",
                                   "ZIP: F:\\LIB\\*.* (compression failed)"}));
}

}  // namespace
}  // namespace orvik::testing
