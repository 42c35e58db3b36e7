// orvikbridge receive in process, on a temporary mail tree with the bridge's
// gateway directory: what is queued for MHS, what is dropped or refused,
// and that a failed write leaves nothing behind.
#include "bridge/receive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sysexits.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bridge/bridge_paths.h"
#include "mail/netdir_table.h"
#include "mail/smf_message.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "tests/bridge/bridge_trees.h"
#include "tests/support/mail_tree.h"

namespace orvik::bridge {
namespace {

using orvik::testing::BinPath;
using orvik::testing::BridgeTreeOptions;
using orvik::testing::EmptyTreeOptions;
using orvik::testing::ListHostDirectory;
using orvik::testing::MailTree;
using orvik::testing::ProgramResult;
using orvik::testing::ReadHostFile;
using orvik::testing::RunProgramWithInput;
using orvik::testing::VisibleDosNames;
using orvik::testing::WriteHostFile;

// Every line gets its LF, the last one too, and an empty string in the list becomes the blank line
// between header and body: {"Subject: x", "", "hi"} gives "Subject: x\n\nhi\n".
std::string Lf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A std::FILE holding `bytes`, removed when closed.
std::FILE* FileWith(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  // Writing leaves the position at the end of the file; without the rewind the receiver would read
  // an empty message.
  std::rewind(file);
  return file;
}

// Rewinds first, because whoever wrote to the stream left its position at the end. The length from
// fread is passed to append, so NUL bytes survive. The caller still owns the stream and closes it.
std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char block[4096];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  return text;
}

// Each test gets its own mail tree, but inside one test the tree lives on across calls of Receive:
// queued files stay in IN and the log keeps growing. Queued and QueuedHeaderText want exactly one
// file in IN, so a test that loops over several accepted messages has to empty IN between them.
class ReceiveTest : public ::testing::Test {
 protected:
  // The options are a parameter so that a derived fixture can start from another kind of tree.
  explicit ReceiveTest(MailTree::Options options = BridgeTreeOptions())
      : tree_(options), real_(NewRealFileSystem()) {
    config_.domain = "example.org";
    config_.listsDomain = "lists.example.org";
  }

  // Runs RunReceive on `message`; `faults` as ORVIK_FAULT has them.
  int Receive(const std::string& message, const std::string& envelopeSender = "ann@example.com",
              const std::string& recipient = "library@example.org",
              const std::string& faults = "") {
    // Declared outside the if because fs points into it until the end of the function. It is built
    // anew for each call that names faults.
    std::unique_ptr<FileSystem> faulty;
    FileSystem* fs = real_.get();
    if (!faults.empty()) {
      Status made = NewFaultFileSystem(real_.get(), faults, &faulty);
      EXPECT_TRUE(made.ok()) << made.message();
      fs = faulty.get();
    }
    DriveMap drives;
    EXPECT_TRUE(DriveMap::Parse(tree_.DriveMapping(), &drives).ok());
    // Dos is built over the same fs that goes into the platform, so the faults are met whichever
    // of the two a write goes through.
    Dos dos(*fs, drives);
    DateTime now;
    EXPECT_TRUE(ParseDateTime("12-21-1994 16:20:05", &now).ok());
    // A fixed clock makes the Date line and the log's time stamp known text, 12-21-1994 16:20:05,
    // which the tests compare literally.
    std::unique_ptr<Clock> clock = NewFixedClock(now);
    Platform platform;
    platform.fs = fs;
    platform.dos = &dos;
    platform.clock = clock.get();
    BridgeContext context;
    context.platform = &platform;
    // The gateway name has to match the GATES/SMTP directory that Smtp() looks in, or the checks
    // would read a different place from the one the receiver writes to.
    context.paths = PathsOfBridge(tree_.MailDirDos(), "SMTP");
    context.config = config_;
    context.in = FileWith(message);
    context.err = std::tmpfile();
    // Output and errors share one stream, so err_ holds both in the order written, and the stream
    // is closed once, through context.err.
    context.out = context.err;
    ReceiveOptions options;
    options.envelopeSender = envelopeSender;
    options.recipient = recipient;
    const int exitStatus = RunReceive(context, options);
    // Has to come before the fclose calls, since a tmpfile is gone once closed.
    err_ = ReadAll(context.err);
    std::fclose(context.in);
    std::fclose(context.err);
    return exitStatus;
  }

  // Host paths and files below the bridge's gateway directory.
  std::string Smtp(const std::string& relative) const {
    return tree_.MailPath("GATES/SMTP/" + relative);
  }
  std::string ReadSmtp(const std::string& relative) const { return ReadHostFile(Smtp(relative)); }

  std::vector<std::string> In() const { return ListHostDirectory(Smtp("IN")); }
  std::vector<std::string> Parcels() const { return ListHostDirectory(Smtp("IPARCEL")); }
  std::string Log() const { return ReadSmtp("PUBLIC/BRIDGE.LOG"); }

  // The one message in IN, parsed.
  SmfMessage Queued() const {
    // A wrong count is reported with EXPECT, as ASSERT cannot be used in a function that returns a
    // value. The early return of an empty message then keeps names[0] from reaching into an empty
    // list, and the caller's own comparisons fail as well.
    SmfMessage message;
    const std::vector<std::string> names = In();
    EXPECT_EQ(names.size(), 1u);
    if (names.size() != 1) return message;
    Status parsed = ParseSmf(ReadSmtp("IN/" + names[0]), &message);
    EXPECT_TRUE(parsed.ok()) << parsed.message();
    return message;
  }
  // The raw header text of the one message in IN, as the gateway reads it.
  std::string QueuedHeaderText() const {
    const std::vector<std::string> names = In();
    // Gives "" without a report when the count is wrong. A check that some keyword is absent would
    // pass on that, so such a test should also call Queued(), which does report it.
    if (names.size() != 1) return "";
    const std::string bytes = ReadSmtp("IN/" + names[0]);
    return bytes.substr(0, HeaderEnd(bytes));
  }

  MailTree tree_;
  std::unique_ptr<FileSystem> real_;
  // Read anew by each Receive, so a test may change it between calls, as the size limit is changed
  // for each refusal case.
  BridgeConfig config_;
  // What the latest Receive printed; the next call overwrites it.
  std::string err_;
};

// One message with the header values and text expected in IN. The Date line is the same for all
// cases and is therefore not a field.
struct ConversionCase {
  const char* name;
  std::string message;
  const char* recipient;  // the envelope recipient
  const char* to;         // the recipient's MHS address
  // The user name is made from the local part, without its dot, in upper case and cut to eight
  // characters: joerg.mueller becomes JOERGMUE. The full address follows in braces, and the
  // display name in parentheses if there is one.
  const char* from;       // the From line's value
  // White space between two adjacent encoded words is dropped. Caf=C3=A9 decodes to Café and the
  // base64 4pSA to the bytes E2 94 80, a horizontal box line, so the result is Caf, 82, C4 in
  // CP437, with no space between the last two.
  const char* subject;    // CP437
  // Where a letter that is also a hex digit follows an escape, the literal is split in two, as
  // after \xE1 before the e; in one piece the compiler would read the e as part of the escape.
  std::string text;       // CP437, CR LF
};

TEST_F(ReceiveTest, QueuesTheMessageInCp437) {
  // Used by two cases with different recipients, so that their expectations differ in the To line
  // alone.
  const std::string plain = Lf({"From: Ann Example <ann@example.com>", "To: library@example.org",
                                "Subject: INDEX", "", "Please send the index.", "Thanks"});
  // In the quoted-printable case the "=" that ends the first line is a soft break, so both lines
  // join into one: E9, EF, FC and DF in Latin-1 become 82, 8B, 81 and E1. In the HTML case the
  // style sheet and the comment vanish, the title stays as text, runs of blanks shrink to one
  // space, no-break spaces become plain ones, and the bare "<" in "a < b" is kept as a character.
  const ConversionCase cases[] = {
      {"plain text", plain, "library@example.org", "LIBRARY @ LIBRARY",
       "ANN @ SMTP {ann@example.com} (Ann Example)", "INDEX",
       "Please send the index.\r\nThanks\r\n"},
      {"quoted-printable latin-1",
       Lf({"From: ann@example.com", "Subject: note", "MIME-Version: 1.0",
           "Content-Type: text/plain; charset=iso-8859-1",
           "Content-Transfer-Encoding: quoted-printable", "", "Caf=E9 na=EFve, =", "gr=FC=DFe"}),
       "library@example.org", "LIBRARY @ LIBRARY", "ANN @ SMTP {ann@example.com}", "note",
       "Caf\x82 na\x8Bve, gr\x81\xE1"
       "e\r\n"},
      {"8-bit UTF-8 with box drawing",
       Lf({"From: ann@example.com", "Subject: box", "MIME-Version: 1.0",
           "Content-Type: text/plain; charset=utf-8", "Content-Transfer-Encoding: 8bit", "",
           "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", "\xE2\x94\x82\xC3\xA9\xE2\x94\x82",
           "\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x9D"}),
       "library@example.org", "LIBRARY @ LIBRARY", "ANN @ SMTP {ann@example.com}", "box",
       "\xDA\xC4\xBF\r\n\xB3\x82\xB3\r\n\xC8\xCD\xBC\r\n"},
      {"RFC 2047 subject and display name",
       Lf({"From: =?ISO-8859-1?Q?J=F6rg_M=FCller?= <joerg.mueller@example.com>",
           "Subject: =?UTF-8?Q?Caf=C3=A9?= =?UTF-8?B?4pSA?= list", "", "hi"}),
       "library@example.org", "LIBRARY @ LIBRARY",
       "JOERGMUE @ SMTP {joerg.mueller@example.com} (J\x94rg M\x81ller)", "Caf\x82\xC4 list",
       "hi\r\n"},
      {"HTML only",
       Lf({"From: ann@example.com", "Subject: html", "MIME-Version: 1.0",
           "Content-Type: text/html; charset=utf-8", "",
           "<html><head><style>p { color: red }</style><title>T</title></head><body>",
           "<p>Hello&nbsp;<b>world</b>   &amp; all &lt;3</p>",
           "<p>Line&#160;two &eacute;&#x2500; <!-- hidden --> a < b</p></body></html>"}),
       "library@example.org", "LIBRARY @ LIBRARY", "ANN @ SMTP {ann@example.com}", "html",
       "[This text was taken from the HTML version of the message.]\r\n\r\nT\r\nHello world & "
       "all <3\r\nLine two \x82\xC4 a < b\r\n"},
      {"alternative: the plain part wins",
       Lf({"From: ann@example.com", "Subject: alt", "MIME-Version: 1.0",
           "Content-Type: multipart/alternative; boundary=b1", "", "--b1",
           "Content-Type: text/html", "", "<p>html</p>", "--b1", "Content-Type: text/plain", "",
           "plain", "--b1--"}),
       "library@example.org", "LIBRARY @ LIBRARY", "ANN @ SMTP {ann@example.com}", "alt",
       "plain\r\n"},
      // Without a From header the envelope sender is the sender.
      {"no From header", Lf({"Subject: HELP", "", "x"}), "library@example.org", "LIBRARY @ LIBRARY",
       "ANN @ SMTP {ann@example.com}", "HELP", "x\r\n"},
      {"list by its domain", plain, "demo@lists.example.org", "LIBRARY @ LIBRARY {DIST:DEMO}",
       "ANN @ SMTP {ann@example.com} (Ann Example)", "INDEX",
       "Please send the index.\r\nThanks\r\n"},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // ASSERT ends the whole test at the first case that is not accepted, since the checks after it
    // need a queued message.
    ASSERT_EQ(Receive(c.message, "ann@example.com", c.recipient), EX_OK) << err_;
    SmfMessage queued = Queued();
    // The complete list is compared, so an additional header line or a changed order fails too.
    EXPECT_EQ(queued.headerLines,
              (std::vector<std::string>{std::string("To: ") + c.to, std::string("From: ") + c.from,
                                        "Date: 12-21-1994 16:20:05",
                                        std::string("Subject: ") + c.subject}));
    EXPECT_EQ(queued.text, c.text);
    EXPECT_TRUE(Parcels().empty());
    // Leaves IN empty for the next case, whose Queued() expects one file. In() returns a list of
    // its own, so removing files while looping over it does no harm.
    for (const std::string& name : In()) std::remove(Smtp("IN/" + name).c_str());
  }
  // One line per message, never its text.
  const std::string log = Log();
  EXPECT_NE(log.find("12-21-1994 16:20:05 Message received from <ann@example.com> to "
                     "<library@example.org>: queued as IN\\"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("Please send"), std::string::npos) << log;
}

TEST_F(ReceiveTest, TheLibraryHostComesFromTheGatewayRecord) {
  // The table holds a host record for HQ and a gateway record naming FILES. The expected address
  // uses FILES, which shows that the gateway's record decides and neither the local host's name
  // nor the default LIBRARY does.
  LocalHostRecord host;
  host.hostName = "HQ";
  host.mhsVersion = 'F';
  WriteHostFile(tree_.MailPath("PUBLIC/NETDIR.TAB"),
                BuildLocalHostRecord(host) + BuildGatewayRecord("LIBRARY", "Orvikon", "FILES"));
  // The part after the plus sign is a second way to name a list, here under the main domain; Demo
  // is turned into upper case as DEMO.
  ASSERT_EQ(Receive(Lf({"Subject: INDEX", "", ""}), "ann@example.com", "library+Demo@example.org"),
            EX_OK)
      << err_;
  EXPECT_EQ(HeaderValue(Queued(), "To"), "LIBRARY @ FILES {DIST:DEMO}");
}

// A value from outside never makes a header line of its own, nor a keyword
// the gateway would act on.
TEST_F(ReceiveTest, HeaderValuesCannotCarryGatewayKeywords) {
  // The encoded subject decodes to INDEX, CR, LF, "Replies-To: CAROL @ HQ 1Attachment: X", since
  // an underscore stands for a space in Q encoding. The display name in From tries the same with a
  // quoted string.
  const std::string message =
      Lf({"From: \"Replies-To: BOB @ HQ\" <ann@example.com>",
          "Subject: =?UTF-8?Q?INDEX=0D=0AReplies-To:_CAROL_@_HQ_1Attachment:_X?=", "", "x"});
  ASSERT_EQ(Receive(message), EX_OK) << err_;
  const std::string header = QueuedHeaderText();
  EXPECT_EQ(HeaderTextValue(header, "REPLIES-TO:"), "") << header;
  EXPECT_EQ(HeaderTextValue(header, "ATTACHMENT:"), "") << header;
  // CR and LF become one space each, hence the two after INDEX, and a space goes in before the
  // colon of each keyword. The 1 in front of Attachment does not hide it from this treatment.
  EXPECT_EQ(HeaderValue(Queued(), "Subject"), "INDEX  Replies-To : CAROL @ HQ 1Attachment : X");
  // To, From, Date and Subject, and nothing more.
  EXPECT_EQ(Queued().headerLines.size(), 4u);
}

TEST_F(ReceiveTest, RequestWordsWithAColonPassUnchanged) {
  // The counterpart to the test above: these colons belong to request words, a drive letter or
  // "Re:", and a space put before them would change what the library is asked to do.
  for (const char* subject : {"SUBSCRIBE:DEMO", "DESUBSCRIBE:DEMO", "F:\\LIB\\A.TXT /IMPORT",
                              "Re: INDEX", "INDEX=OFFICE NEWS"}) {
    ASSERT_EQ(Receive(Lf({"From: ann@example.com", std::string("Subject: ") + subject, "", "x"})),
              EX_OK)
        << err_;
    EXPECT_EQ(HeaderValue(Queued(), "Subject"), subject);
    for (const std::string& name : In()) std::filesystem::remove(Smtp("IN/" + name));
  }
}

TEST_F(ReceiveTest, TheFirstAttachmentGoesToIparcelUnderItsDosName) {
  // The length is given because the data has a NUL as its fifth byte, where a string built from
  // the bare literal would end: 4 for %PDF, 4 for the bytes 00 01 02 FF and 7 for " binary" make
  // 15.
  const std::string bytes("%PDF\x00\x01\x02\xFF binary", 15);
  // The disposition's filename differs from the name on the content type, to show which one wins.
  // The preamble must not reach the text, and the second attachment must not become a parcel.
  const std::string message =
      Lf({"From: Ann <ann@example.com>",
          "Subject: SUBSCRIBE DEMO",
          "MIME-Version: 1.0",
          "Content-Type: multipart/mixed; boundary=\"outer\"",
          "",
          "preamble",
          "--outer",
          "Content-Type: text/plain; charset=us-ascii",
          "",
          "see the file",
          "--outer",
          "Content-Type: application/pdf; name=\"ignored.bin\"",
          "Content-Disposition: attachment; filename=\"Quarterly Report 1994.pdf\"",
          "Content-Transfer-Encoding: base64",
          "",
          "JVBERgABAv8gYmluYXJ5",
          "--outer",
          "Content-Type: text/plain",
          "Content-Disposition: attachment; filename=second.txt",
          "",
          "second",
          "--outer--"});
  ASSERT_EQ(Receive(message), EX_OK) << err_;
  const std::vector<std::string> parcels = Parcels();
  // Has to be an ASSERT, as parcels[0] is used from here on.
  ASSERT_EQ(parcels.size(), 1u);
  EXPECT_EQ(ReadHostFile(Smtp("IPARCEL/" + parcels[0])), bytes);
  const SmfMessage queued = Queued();
  // Two names are kept apart: Attachment is the file's actual name in IPARCEL, by which it is
  // found, and Attachment-Name is the sender's name cut to DOS form, Quarterly Report 1994.pdf
  // becoming QUARTERL.PDF.
  EXPECT_EQ(HeaderValue(queued, "Attachment"), parcels[0]);
  EXPECT_EQ(HeaderValue(queued, "Attachment-Name"), "QUARTERL.PDF");
  EXPECT_EQ(queued.text, "see the file\r\n");
  EXPECT_NE(Log().find("attachment IPARCEL\\" + parcels[0]), std::string::npos) << Log();
}

struct DropCase {
  const char* name;
  // Both "" and "<>" stand for the null sender that bounces carry.
  const char* envelopeSender;
  const char* header;  // one more header line, or ""
};

TEST_F(ReceiveTest, MachineMailIsLoggedAndDropped) {
  // The Precedence value is compared without regard to case, as BULK shows, and the Auto-Submitted
  // value may have a remark after it.
  const DropCase cases[] = {
      {"bounce", "", "From: MAILER-DAEMON@example.com"},
      {"bounce in brackets", "<>", ""},
      {"auto-reply", "ann@example.com", "Auto-Submitted: auto-replied (vacation)"},
      {"list traffic", "ann@example.com", "Precedence: list"},
      {"bulk", "ann@example.com", "Precedence: BULK"},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = Lf({c.header, "Subject: INDEX", "", "I am away."});
    // Dropped mail still returns EX_OK: a failure status would make the MTA send a bounce or try
    // again, and answering machine mail is how mail loops start.
    EXPECT_EQ(Receive(message, c.envelopeSender), EX_OK) << err_;
    EXPECT_TRUE(In().empty());
    EXPECT_TRUE(Parcels().empty());
  }
  const std::string log = Log();
  EXPECT_NE(log.find("Message dropped from <> to <library@example.org>: a bounce"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("(Auto-Submitted), not passed on"), std::string::npos) << log;
  EXPECT_NE(log.find("(Precedence), not passed on"), std::string::npos) << log;
  EXPECT_EQ(log.find("I am away"), std::string::npos) << log;
}

// n multiparts, each inside the one before.
std::string Nested(int depth) {
  std::vector<std::string> lines = {"From: ann@example.com", "Subject: deep", "MIME-Version: 1.0"};
  // The Content-Type pushed in each round serves as the header of the part opened by the round
  // before. With depth 2 the order is the header for b0, --b0, the header for b1, --b1, the text
  // part, --b1--, --b0--.
  for (int i = 0; i < depth; ++i) {
    lines.push_back("Content-Type: multipart/mixed; boundary=b" + std::to_string(i));
    lines.push_back("");
    lines.push_back("--b" + std::to_string(i));
  }
  lines.push_back("Content-Type: text/plain");
  lines.push_back("");
  lines.push_back("innermost");
  // Boundaries are closed from the inside out, the reverse of their opening.
  for (int i = depth - 1; i >= 0; --i) lines.push_back("--b" + std::to_string(i) + "--");
  return Lf(lines);
}

struct RefusalCase {
  const char* name;
  std::string message;
  const char* envelopeSender;
  const char* recipient;
  // Copied into config_ before the case runs.
  uint64_t maxSize;
  int exitStatus;
  // A part of the reason, expected both in the log and in what the receiver prints.
  const char* logged;
};

TEST_F(ReceiveTest, RefusesWhatItCannotTake) {
  // The header case needs the larger limit: its message is over 1 MB and would otherwise exceed
  // the 64 KB size limit as well, so the reason given could be the wrong one.
  constexpr uint64_t kSmall = 64 * 1024, kLarge = 4 * 1024 * 1024;
  const std::string ok = Lf({"From: ann@example.com", "Subject: INDEX", "", "x"});
  // The padding alone is 1048576 characters, so together with the field names the header is sure
  // to be over the limit.
  const std::string bigHeader =
      "From: ann@example.com\nX-Padding: " + std::string(1024 * 1024, 'a') + "\n\nx\n";
  // An unknown recipient gives EX_NOUSER, a message that cannot be taken EX_DATAERR; unlike
  // EX_TEMPFAIL, both tell the MTA not to try again. The last two cases differ in where the sender
  // comes from: without a From header the envelope's "ann" is judged, while with one the address
  // literal in From is refused although the envelope sender is fine.
  const RefusalCase cases[] = {
      {"unknown user", ok, "ann@example.com", "bob@example.org", kSmall, EX_NOUSER,
       "no such recipient here"},
      {"another domain", ok, "ann@example.com", "library@example.net", kSmall, EX_NOUSER,
       "no such recipient"},
      {"over the size limit", ok + std::string(64 * 1024, 'x'), "ann@example.com",
       "library@example.org", kSmall, EX_DATAERR, "over the bridge's size limit of 65536 bytes"},
      {"header over 1 MB", bigHeader, "ann@example.com", "library@example.org", kLarge, EX_DATAERR,
       "its header is over 1048576 bytes"},
      {"nested too deep", Nested(9), "ann@example.com", "library@example.org", kSmall, EX_DATAERR,
       "nest deeper than 8"},
      {"sender without domain", Lf({"Subject: INDEX", "", "x"}), "ann", "library@example.org",
       kSmall, EX_DATAERR, "no plain Internet address"},
      {"From with an address literal", Lf({"From: ann@[192.0.2.1]", "", "x"}), "ann@example.com",
       "library@example.org", kSmall, EX_DATAERR, "no plain Internet address"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The value outlives the loop, so the eight-level message after it runs under the last case's
    // 64 KB.
    config_.maxSize = c.maxSize;
    EXPECT_EQ(Receive(c.message, c.envelopeSender, c.recipient), c.exitStatus) << err_;
    EXPECT_TRUE(In().empty());
    EXPECT_TRUE(Parcels().empty());
    EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    EXPECT_NE(err_.find(c.logged), std::string::npos) << err_;
  }
  // The limit is the limit: eight levels pass.
  ASSERT_EQ(Receive(Nested(8)), EX_OK) << err_;
  EXPECT_EQ(Queued().text, "innermost\r\n");
}

// Every step of the publishing failing in turn: the MTA is told to try
// again, and neither IN nor IPARCEL keeps anything, not even a temporary.
TEST_F(ReceiveTest, AFailedWriteLeavesNothingAndAsksForARetry) {
  // Carries both an attachment and a text, so that the sequence of publishing steps runs twice,
  // first for the parcel and then for the message.
  const std::string message =
      Lf({"From: ann@example.com", "Subject: x", "MIME-Version: 1.0",
          "Content-Type: multipart/mixed; boundary=b", "", "--b", "Content-Type: text/plain", "",
          "text", "--b", "Content-Type: application/octet-stream",
          "Content-Disposition: attachment; filename=a.bin", "Content-Transfer-Encoding: base64",
          "", "AAEC", "--b--"});
  // Attachment file, IPARCEL, message file, IN: write, fsync, rename, directory fsync.
  const char* const faults[] = {
      "write:1:EIO",    "sync:1:EIO", "rename:1:EIO", "sync:2:EIO", "open:1:EMFILE",
      "write:2:ENOSPC", "sync:3:EIO", "rename:2:EIO", "sync:4:EIO", "open:2:EMFILE",
  };
  // The number in a fault picks which call of that operation fails. From write:2 on, the
  // attachment is already in IPARCEL and has to be taken out again; at sync:4 the message has been
  // renamed into IN as well, so both must go.
  for (const char* fault : faults) {
    SCOPED_TRACE(fault);
    EXPECT_EQ(Receive(message, "ann@example.com", "library@example.org", fault), EX_TEMPFAIL)
        << err_;
    // The directory is listed unfiltered, unlike OUT in the last test, so that a leftover
    // temporary file counts as a failure.
    EXPECT_EQ(In(), std::vector<std::string>{});
    EXPECT_EQ(Parcels(), std::vector<std::string>{});
    EXPECT_NE(err_.find("message deferred"), std::string::npos) << err_;
  }
  // And with no fault, both are there.
  ASSERT_EQ(Receive(message), EX_OK) << err_;
  // Shows that this message does produce a parcel, without which the empty lists above would prove
  // nothing.
  EXPECT_EQ(Parcels().size(), 1u);
}

// The whole way in: a received INDEX request delivered by mhs to the
// LIBRARY gateway as its kit's installer sets it up, and its answer
// routed back to the bridge, addressed to the sender's extended address.
class ReceiveThroughMhsTest : public ReceiveTest {
 protected:
  // Starts from an empty tree because the test has mhs init create the directories and gateways
  // itself.
  ReceiveThroughMhsTest() : ReceiveTest(EmptyTreeOptions()) {}
};

TEST_F(ReceiveThroughMhsTest, AnIndexRequestIsAnsweredToTheInternetSender) {
  // The order matters: init creates the tree, the kit files go into it, and then the installer
  // runs against it. Each step is asserted, as the later ones build on it.
  ProgramResult init = tree_.Run("mhs", {"init", "--gateway", "LIBRARY", "--gateway", "SMTP"});
  ASSERT_EQ(init.exitStatus, 0) << init.err;
  tree_.InstallKitFiles();
  ProgramResult installed =
      RunProgramWithInput(std::string(ORVIK_KIT_DIR) + "/ORVIK.EXE", {}, tree_.Environment(), "n");
  ASSERT_EQ(installed.exitStatus, 0) << installed.out << installed.err;
  // The bridge's sending side is not under test: it leaves OUT as it is.
  const std::string inpost = tree_.MailPath("GATES/SMTP/PUBLIC/INPOST.EXE");
  WriteHostFile(inpost, "#!/bin/sh\nexit 0\n");
  ASSERT_EQ(chmod(inpost.c_str(), 0755), 0);

  ASSERT_EQ(
      Receive(Lf({"From: Ann Example <ann.example@example.com>", "Subject: INDEX", "", "please"}),
              "ann.example@example.com"),
      EX_OK)
      << err_;
  // This single pass has to take the request from IN, let the LIBRARY gateway answer it and route
  // the answer to OUT, since nothing else runs before the checks.
  ProgramResult watch =
      tree_.Run("mhs", {"watch", "--once", "--backoff", "1"},
                {"PATH=" + ReadEnvironment().hostSearchPath, "MHS_BIN=" + BinPath("mhs")});
  EXPECT_TRUE(In().empty()) << watch.err;
  const std::vector<std::string> out =
      VisibleDosNames(ListHostDirectory(tree_.MailPath("GATES/SMTP/OUT")));
  // Asserted because out[0] is opened next; the output of watch is shown to help find where the
  // request got stuck.
  ASSERT_EQ(out.size(), 1u) << watch.err;
  SmfMessage answer;
  ASSERT_TRUE(ParseSmf(ReadHostFile(tree_.MailPath("GATES/SMTP/OUT/" + out[0])), &answer).ok());
  // Comparing the position with 0 tests for a prefix, so anything may follow the address. The name
  // is ann.example without its dot, in upper case and cut to eight characters.
  EXPECT_EQ(HeaderValue(answer, "To").find("ANNEXAMP @ SMTP {ann.example@example.com}"), 0u)
      << HeaderValue(answer, "To");
  EXPECT_EQ(HeaderValue(answer, "From").find("LIBRARY @ LIBRARY"), 0u)
      << HeaderValue(answer, "From");
  // The answer to INDEX comes with a file, so a missing name here means that the library replied
  // with text alone.
  EXPECT_FALSE(HeaderValue(answer, "Attachment-Name").empty()) << watch.err;
}

}  // namespace
}  // namespace orvik::bridge
