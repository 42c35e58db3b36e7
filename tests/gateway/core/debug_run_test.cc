// The real gateway run with DEBUG (and STEP) and no terminal: LIBRARY.DBG
// gets its header and then exactly the status lines printed on standard
// output, and the access password appears in neither.
#include <gtest/gtest.h>

#include <string>

#include "common/text.h"
#include "tests/support/mail_tree.h"

namespace orvik::testing {
namespace {

// Turns each LF into CR LF, so that standard output can be compared with the debug file. The input
// must have bare LFs: an existing CR LF would come out with two CRs.
std::string WithCrLf(const std::string& lfText) {
  std::string crlf;
  for (char c : lfText) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

// The expected header of one run. The caller passes the command line in upper case, because that
// is how the gateway records it.
std::string DebugHeader(const std::string& commandLine) {
  return "\r\n"
         "========= 12-21-1994 ====== 16:20:05 =================\r\n"
         "Orvikon : 2.10a\r\n"
         "Command Issued  : " +
         commandLine +
         "\r\n"
         "\r\n";
}

TEST(DebugRunTest, EmptyQueueRunsAppendToTheDebugFile) {
  MailTree tree;
  tree.WriteGatewayFile("PUBLIC/LIBRARY.DAT", "; index\r\n");
  const std::string commandLine = tree.GatewayDirDos() + " DEBUG STEP";
  for (int run = 0; run < 2; ++run) {
    // The switches go in as lower-case words, while the header must show them in upper case,
    // joined by single blanks. STEP finds no terminal here, so the run must end by itself, with no
    // prompt in its output.
    ProgramResult result = tree.RunGatewayWith({tree.GatewayDirDos(), "debug", "step"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out,
              "Orvikon - Processing requests on 12-21-1994 at 16:20:05\n"
              "Counting Messages\n"
              "Orvikon - No Requests to Process on 12-21-1994 at 16:20:05\n");
  }
  const std::string oneRun = DebugHeader(UpperCase(commandLine)) +
                             "Orvikon - Processing requests on 12-21-1994 at 16:20:05\r\n"
                             "Counting Messages\r\n"
                             "Orvikon - No Requests to Process on 12-21-1994 at 16:20:05\r\n";
  // Two identical blocks: the second run appends its own header and lines without touching the
  // first. This works only because both runs see the same fixed time.
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/LIBRARY.DBG"), oneRun + oneRun);
}

TEST(DebugRunTest, DirectRequestKeepsThePasswordOutOfEveryFile) {
  MailTree tree;
  tree.WriteGatewayFile("PUBLIC/LIBRARY.DAT", "; index\r\n");
  // Stored as Zebra42 but sent as zebra42 in the subject, so the request is recognised, and its
  // password hidden, whatever the case.
  tree.WriteGatewayFile("PUBLIC/PASSWORD.DAT", "Zebra42\r\n");
  tree.QueueMessage("MSG00001",
                    {"To: LIBRARY @ HQ", "From: joe @ hq", "Subject: zebra42 = C:\\AUTOEXEC.BAT"},
                    "hello\r\n");
  ProgramResult result = tree.RunGatewayWith({tree.GatewayDirDos(), "DEBUG"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;

  const std::string debugFile = tree.ReadGatewayFile("PUBLIC/LIBRARY.DBG");
  const std::string header = DebugHeader(UpperCase(tree.GatewayDirDos() + " DEBUG"));
  ASSERT_TRUE(debugFile.starts_with(header)) << debugFile;
  // Once the header is cut off, the file must equal standard output byte for byte, apart from the
  // line ends.
  EXPECT_EQ(debugFile.substr(header.size()), WithCrLf(result.out));
  // Eight asterisks for a password of seven characters: the mask does not give away the length.
  // The rest of the subject stays readable.
  EXPECT_NE(result.out.find("  Subject: ******** = C:\\AUTOEXEC.BAT\n"), std::string::npos)
      << result.out;
  for (const char* name : {"PUBLIC/LIBRARY.DBG", "PUBLIC/LIBRARY.LOG", "PUBLIC/LIBRARY.ERR"}) {
    const std::string bytes = tree.ReadGatewayFile(name);
    // Searches without regard to case, because the password could leak in the form stored or in
    // the form sent. The bytes are printed on failure to show where.
    EXPECT_EQ(FindIgnoreCase(bytes, "zebra42"), std::string::npos) << name << "\n" << bytes;
  }
  EXPECT_EQ(FindIgnoreCase(result.out, "zebra42"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace orvik::testing
