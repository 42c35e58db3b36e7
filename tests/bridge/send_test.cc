// The bridge's sending side on a real mail tree: queue files in the
// bridge's OUT handed to a recording hand-off (and once to a stand-in
// sendmail through the real one), the messages parsed back with GMime for
// their headers, charset, attachments and list headers, and what each
// outcome of the hand-off leaves in OUT, OPARCEL and the bridge's log.
#include "bridge/send.h"

#include <gmime/gmime.h>
#include <gtest/gtest.h>
#include <sysexits.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bridge/bridge_paths.h"
#include "bridge/mime_library.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "tests/bridge/bridge_trees.h"
#include "tests/support/mail_tree.h"

namespace orvik::bridge {
namespace {

using testing::BridgeTreeOptions;
using testing::MailTree;

// Stands in for the mail program: it notes each hand-off and answers as the test has set it up, so
// no process is started. The defaults describe a program that starts and exits 0.
class FakeHandOff : public MailHandOff {
 public:
  struct Call {
    std::vector<std::string> argv;
    std::string message;
  };
  Status HandOff(const std::vector<std::string>& argv, const std::string& message,
                 int* exitStatus) override {
    // Recorded before the failure check, so an attempt that could not start still counts as a
    // call.
    calls.push_back({argv, message});
    // A failed start leaves *exitStatus unwritten, so the sender has to go by the status and not
    // read an exit code.
    if (startFails) return Status::NotFound("sendmail: cannot start: No such file or directory");
    *exitStatus = exitWith;
    return Status::Ok();
  }
  std::vector<Call> calls;
  int exitWith = 0;
  bool startFails = false;
};

// A parsed message, released at the end of the test.
class Parsed {
 public:
  // StartMime comes before the first GMime call. The unrefs drop only this function's own
  // references to the parser and the stream. A text that does not parse leaves message_ null,
  // which ok() reports; check it before using the other accessors, since they pass message_ on
  // unchecked.
  explicit Parsed(const std::string& bytes) {
    StartMime();
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size());
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    message_ = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    g_object_unref(stream);
  }
  ~Parsed() {
    if (message_ != nullptr) g_object_unref(message_);
  }
  // Two copies would both drop the one reference held in message_, so copying is ruled out.
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;

  bool ok() const { return message_ != nullptr; }
  GMimeMessage* get() const { return message_; }
  // The header's value, unfolded; empty when absent.
  std::string Header(const char* name) const {
    const char* value = g_mime_object_get_header(GMIME_OBJECT(message_), name);
    return value == nullptr ? std::string() : Unfolded(value);
  }
  // The list belongs to the message and is not released here, while the string is newly allocated
  // and is freed with g_free. FALSE asks for the readable form, without RFC 2047 encoding of
  // names.
  std::string Addresses(GMimeAddressType type) const {
    InternetAddressList* list = g_mime_message_get_addresses(message_, type);
    char* text = internet_address_list_to_string(list, nullptr, FALSE);
    std::string result = text == nullptr ? "" : text;
    g_free(text);
    return result;
  }
  // GMime hands back the decoded subject, so this cannot show whether it was encoded on the wire;
  // RawHeader serves for that.
  std::string Subject() const {
    const char* subject = g_mime_message_get_subject(message_);
    return subject == nullptr ? std::string() : subject;
  }
  // The parts of the body: the body itself when it is no multipart.
  std::vector<GMimeObject*> Parts() const {
    // The pointers are borrowed from the message, so the returned parts are valid only as long as
    // this Parsed lives.
    GMimeObject* body = g_mime_message_get_mime_part(message_);
    std::vector<GMimeObject*> parts;
    if (GMIME_IS_MULTIPART(body)) {
      GMimeMultipart* multipart = GMIME_MULTIPART(body);
      for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i) {
        parts.push_back(g_mime_multipart_get_part(multipart, i));
      }
    } else {
      parts.push_back(body);
    }
    return parts;
  }
  // The first text part decides, converted by GMime from its declared charset to UTF-8. A message
  // without a text part gives an empty string.
  std::string Text() const {
    for (GMimeObject* part : Parts()) {
      if (!GMIME_IS_TEXT_PART(part)) continue;
      char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(part));
      std::string result = text == nullptr ? "" : text;
      g_free(text);
      return result;
    }
    return {};
  }

  // Writing the wrapper out undoes the transfer encoding, so base64 comes back as the original
  // bytes. The byte array belongs to the stream and is copied before the unref. It is copied by
  // length, since an attachment may contain NUL bytes.
  static std::string Decoded(GMimePart* part) {
    GMimeStream* out = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(part), out);
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
    std::string result(reinterpret_cast<const char*>(bytes->data), bytes->len);
    g_object_unref(out);
    return result;
  }

 private:
  // Only the line ends are removed; the blank that begins a continuation line stays as the
  // separator, so "a\n b" becomes "a b". Blanks at the front of the whole value go too.
  static std::string Unfolded(std::string value) {
    std::string result;
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\n' || value[i] == '\r') continue;
      result += value[i];
    }
    while (!result.empty() && result.front() == ' ') result.erase(0, 1);
    return result;
  }
  GMimeMessage* message_ = nullptr;
};

// The raw header block of a message, up to its empty line.
std::string RawHeader(const std::string& message) {
  // Without an empty line find gives npos, and substr then returns the whole message. The search
  // is for bare LF line ends, the form in which the message is handed over.
  return message.substr(0, message.find("\n\n"));
}

const std::string kLibrary = "From: LIBRARY @ LIBRARY (Orvikon)";
const std::string kJoe = "JOE @ SMTP {joe@example.net} (Joe Bloggs)";

// Gives every test a mail tree of its own and a context whose platform points at the fixture's
// file system, drives and clock. Tests queue files, may change context_.config or handOff_, call
// Send, and then look at the recorded calls, the tree and the log.
class SendTest : public ::testing::Test {
 protected:
  SendTest() : tree_(BridgeTreeOptions()), fs_(NewRealFileSystem()) {
    DriveMap drives;
    // EXPECT is used because the ASSERT macros return from the function, which googletest does not
    // support in a constructor.
    EXPECT_TRUE(DriveMap::Parse(tree_.DriveMapping(), &drives).ok());
    dos_ = std::make_unique<Dos>(*fs_, drives);
    DateTime now;
    EXPECT_TRUE(ParseDateTime(tree_.now, &now).ok());
    // The fixed time makes the Date header predictable, and it gives every message of a test the
    // same moment.
    clock_ = NewFixedClock(now);
    platform_.fs = fs_.get();
    platform_.dos = dos_.get();
    platform_.clock = clock_.get();
    environment_.hostSearchPath = "/usr/bin:/bin";
    context_.platform = &platform_;
    context_.environment = &environment_;
    // SMTP is the host name that marks a recipient as the bridge's: "JOE @ SMTP" is sent on, while
    // "PAT @ HQ" is left to MHS.
    context_.paths = PathsOfBridge(tree_.MailDirDos(), "SMTP");
    context_.config.domain = "example.org";
    context_.config.listsDomain = "lists.example.org";
    // Normal and error output share one temporary file, which the system removes once the
    // destructor closes it.
    out_ = std::tmpfile();
    context_.out = out_;
    context_.err = out_;
  }
  ~SendTest() override { std::fclose(out_); }

  void Queue(const std::string& name, const std::vector<std::string>& headerLines,
             const std::string& text = "Hello.\r\n") {
    tree_.QueueMessage(name, headerLines, text);
  }
  // The run must return 0 even when messages are deferred or set aside; what became of them is
  // told by the summary alone.
  SendSummary Send() {
    SendSummary summary;
    EXPECT_EQ(RunSend(context_, handOff_, &summary), 0);
    return summary;
  }
  std::string Log() const { return tree_.ReadGatewayFile("PUBLIC/BRIDGE.LOG"); }
  // The static empty call gives the reference something to point at when nothing was handed over.
  // Otherwise it points into handOff_.calls, so it must not be kept across another Send or a reset
  // of handOff_.
  const FakeHandOff::Call& OnlyCall() {
    EXPECT_EQ(handOff_.calls.size(), 1u);
    static const FakeHandOff::Call kNone;
    return handOff_.calls.empty() ? kNone : handOff_.calls.front();
  }

  // Members are built in this order and destroyed in reverse: the constructor needs tree_ for the
  // drive mapping, and dos_ is made from *fs_, which has to outlive it.
  MailTree tree_;
  std::unique_ptr<FileSystem> fs_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<Clock> clock_;
  Platform platform_;
  Environment environment_;
  BridgeContext context_;
  std::FILE* out_ = nullptr;
  FakeHandOff handOff_;
};

// Follows a plain answer all the way through. The CP437 byte 0x82, for example, is é and must
// arrive as the UTF-8 pair C3 A9, and the box byte 0xC9 as E2 95 94.
TEST_F(SendTest, AnswerGoesOutAsAutoReplyFromTheLibraryInUtf8) {
  // "Café ä" and a box of double lines, as the gateway writes them in CP437.
  Queue("M1", {"To: " + kJoe, kLibrary, "Subject: Caf\x82 \x84"},
        "\xC9\xCD\xBB\r\n\xBA \x82\x81\x90 \xBA\r\n\xC8\xCD\xBC\r\n");
  const SendSummary summary = Send();
  EXPECT_EQ(summary.sent, 1);
  const FakeHandOff::Call& call = OnlyCall();
  // With -i a line holding a single dot does not end the message, -f sets the envelope sender, and
  // -- ends the options, so an address that begins with a dash cannot be taken for one.
  EXPECT_EQ(call.argv, (std::vector<std::string>{"/usr/sbin/sendmail", "-i", "-f",
                                                 "library@example.org", "--", "joe@example.net"}));
  Parsed parsed(call.message);
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.Addresses(GMIME_ADDRESS_TYPE_FROM), "Orvikon <library@example.org>");
  EXPECT_EQ(parsed.Addresses(GMIME_ADDRESS_TYPE_TO), "Joe Bloggs <joe@example.net>");
  EXPECT_EQ(parsed.Subject(), "Caf\xC3\xA9 \xC3\xA4");
  // Looks at the raw header because Subject() decodes, and would read the same if the UTF-8 bytes
  // had been sent as they are.
  EXPECT_NE(RawHeader(call.message).find("Subject: =?"), std::string::npos)
      << "a non-ASCII subject is RFC 2047-encoded";
  EXPECT_EQ(parsed.Text(),
            "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n"
            "\xE2\x95\x91 \xC3\xA9\xC3\xBC\xC3\x89 \xE2\x95\x91\n"
            "\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x9D\n");
  EXPECT_EQ(parsed.Header("Auto-Submitted"), "auto-replied");
  EXPECT_EQ(parsed.Header("MIME-Version"), "1.0");
  // The first 26 characters run through the blank after the seconds. The zone behind them is taken
  // from the actual value, so the test holds in any time zone of the host.
  EXPECT_EQ(parsed.Header("Date"), "Wed, 21 Dec 1994 16:20:05 " + parsed.Header("Date").substr(26));
  const std::string id = parsed.Header("Message-Id");
  // "<" and "@example.org>" make 14 characters, so a longer id has at least one character of its
  // own before the @.
  EXPECT_TRUE(id.size() > 14 && id.front() == '<' && id.ends_with("@example.org>")) << id;
  EXPECT_EQ(parsed.Header("List-Id"), "");
  EXPECT_EQ(parsed.Header("Precedence"), "");
  // Nothing but 7-bit lines goes to the transfer agent.
  for (const char c : call.message) EXPECT_EQ(static_cast<unsigned char>(c) & 0x80, 0);

  // An accepted message is removed from OUT; a file left there would be sent again by the next
  // run.
  EXPECT_FALSE(tree_.GatewayFileExists("OUT/M1"));
  EXPECT_NE(Log().find("Sent M1 to 1 recipient\r\n"), std::string::npos) << Log();
  // The subject's first three letters are the same in CP437, UTF-8 and ASCII, so this search finds
  // a leak in whichever charset the log might be written.
  EXPECT_EQ(Log().find("Caf"), std::string::npos) << "no text of the message in the log";
}

TEST_F(SendTest, NoticeFromTheAdministratorGoesOutAsTheLibrarysAnswer) {
  // Subscription notices and error reports carry the administrator's MHS
  // address as From; outside they are the library's.
  Queue("M1", {"To: " + kJoe, "From: ADMIN @ HQ (Demo list)", "Subject: Added"});
  EXPECT_EQ(Send().sent, 1);
  const FakeHandOff::Call& call = OnlyCall();
  // argv[3] is the word after -f, the envelope sender. It and the From header both change to the
  // library's address, while the display name "Demo list" is kept.
  EXPECT_EQ(call.argv[3], "library@example.org");
  Parsed parsed(call.message);
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.Addresses(GMIME_ADDRESS_TYPE_FROM), "Demo list <library@example.org>");
  EXPECT_EQ(parsed.Header("Auto-Submitted"), "auto-replied");
}

// Both messages go out in one run under a fixed clock, so the time alone cannot make their ids
// differ.
TEST_F(SendTest, MessageIdsDifferFromMessageToMessage) {
  Queue("M1", {"To: " + kJoe, kLibrary, "Subject: one"});
  Queue("M2", {"To: " + kJoe, kLibrary, "Subject: two"});
  EXPECT_EQ(Send().sent, 2);
  ASSERT_EQ(handOff_.calls.size(), 2u);
  Parsed first(handOff_.calls[0].message), second(handOff_.calls[1].message);
  EXPECT_NE(first.Header("Message-Id"), second.Header("Message-Id"));
}

TEST_F(SendTest, AttachmentsAreBase64PartsUnderTheirNamesAndLeaveWithTheMessage) {
  std::string binary;
  // Since 7 and 256 have no common factor, the bytes run through all 256 values, among them NUL,
  // CR, LF and Ctrl-Z, which a text conversion would damage.
  for (int i = 0; i < 3000; ++i) binary += static_cast<char>(i * 7 % 256);
  tree_.WriteGatewayFile("OPARCEL/P1", binary);
  tree_.WriteGatewayFile("OPARCEL/P2", "second\r\n");
  // The first parcel has a name line of its own. The second has none and is written in lower case,
  // so it must still find OPARCEL/P2 and be sent under the name P2.
  Queue("M1", {"To: " + kJoe, kLibrary, "Attachment: P1", "Attachment-Name: CATALOG.ZIP",
               "Attachment: p2", "Subject: Your files"});
  EXPECT_EQ(Send().sent, 1);
  Parsed parsed(OnlyCall().message);
  ASSERT_TRUE(parsed.ok());
  const std::vector<GMimeObject*> parts = parsed.Parts();
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_TRUE(GMIME_IS_TEXT_PART(parts[0]));
  // The CR LF of the queue file has become a bare LF in the text.
  EXPECT_EQ(parsed.Text(), "Hello.\n");
  const std::vector<std::pair<std::string, std::string>> expected = {{"CATALOG.ZIP", binary},
                                                                     {"P2", "second\r\n"}};
  // Part 0 is the text, so attachment i is found at i + 1, in the order of the header lines.
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_TRUE(GMIME_IS_PART(parts[i + 1]));
    GMimePart* part = GMIME_PART(parts[i + 1]);
    EXPECT_EQ(g_mime_part_get_content_encoding(part), GMIME_CONTENT_ENCODING_BASE64);
    EXPECT_EQ(std::string(g_mime_part_get_filename(part)), expected[i].first);
    EXPECT_EQ(Parsed::Decoded(part), expected[i].second);
  }
  // The parcels go only together with their message;
  // HandOffOutcomeDecidesWhatBecomesOfTheQueueFile covers the cases where both stay.
  EXPECT_TRUE(tree_.ListGatewayDirectory("OPARCEL").empty());
  EXPECT_TRUE(tree_.ListGatewayDirectory("OUT").empty());
}

// A distribution as the gateway writes it: To and From the list's return
// address, Send-To over continuation lines ended by LF alone.
std::string Distribution(size_t subscribers, const std::string& extraEntry = "") {
  std::string sendTo = "Send-To: ";
  for (size_t i = 0; i < subscribers; ++i) {
    sendTo += "U" + std::to_string(i) + " @ SMTP {u" + std::to_string(i) + "@example.net}";
    // The last subscriber is followed by a comma only if extraEntry comes after it.
    sendTo += i + 1 < subscribers || !extraEntry.empty() ? ",\n " : "\n";
  }
  if (!extraEntry.empty()) sendTo += extraEntry + "\n";
  const std::string list = "LIBRARY @ LIBRARY {DIST:DEMO} (Demo list)";
  return "SMF-70\r\nTo: " + list + "\r\n" + sendTo + "From: " + list +
         "\r\nImportance: Low\r\nSubject: Hello all\r\n\r\nA post.\r\n";
}

TEST_F(SendTest, DistributionToSixtyFourSubscribersIsOneHandOffWithListHeaders) {
  // The entry for an MHS user, delivered by MHS itself, is not the bridge's.
  tree_.WriteGatewayFile("OUT/D1", Distribution(64, "PAT @ HQ"));
  EXPECT_EQ(Send().sent, 1);
  const FakeHandOff::Call& call = OnlyCall();
  std::vector<std::string> expected = {"/usr/sbin/sendmail", "-i", "-f", "demo@lists.example.org",
                                       "--"};
  // The recipients keep the order of the Send-To line, and PAT @ HQ has no place among them, so
  // the log too counts 64 and not 65.
  for (int i = 0; i < 64; ++i) expected.push_back("u" + std::to_string(i) + "@example.net");
  EXPECT_EQ(call.argv, expected);
  Parsed parsed(call.message);
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.Addresses(GMIME_ADDRESS_TYPE_FROM), "Demo list <demo@lists.example.org>");
  // An empty address group fills the To header, because the subscribers' addresses may appear only
  // in the arguments.
  EXPECT_EQ(parsed.Header("To"), "undisclosed-recipients: ;");
  EXPECT_EQ(parsed.Header("List-Id"), "<demo.lists.example.org>");
  EXPECT_EQ(parsed.Header("List-Post"), "<mailto:demo@lists.example.org>");
  // %3A is the colon of DESUBSCRIBE:DEMO, percent-encoded for the mailto address.
  EXPECT_EQ(parsed.Header("List-Unsubscribe"),
            "<mailto:library@example.org?subject=DESUBSCRIBE%3ADEMO>");
  EXPECT_EQ(parsed.Header("Precedence"), "list");
  // A post to a list is no automatic reply, so it carries Precedence in place of the
  // Auto-Submitted header of an answer.
  EXPECT_EQ(parsed.Header("Auto-Submitted"), "");
  EXPECT_EQ(call.message.find("u1@example.net"), std::string::npos)
      << "subscribers are never shown to each other";
  EXPECT_NE(Log().find("Sent D1 to 64 recipients\r\n"), std::string::npos) << Log();
}

TEST_F(SendTest, ListWithoutListsDomainIsReachedThroughTheLibraryAddress) {
  // With no domain for lists, the list name becomes a suffix of the library's own mailbox,
  // library+demo, and List-Id falls back on the main domain.
  context_.config.listsDomain.clear();
  tree_.WriteGatewayFile("OUT/D1", Distribution(2));
  EXPECT_EQ(Send().sent, 1);
  Parsed parsed(OnlyCall().message);
  EXPECT_EQ(OnlyCall().argv[3], "library+demo@example.org");
  EXPECT_EQ(parsed.Header("List-Id"), "<demo.example.org>");
  EXPECT_EQ(parsed.Header("List-Post"), "<mailto:library+demo@example.org>");
}

TEST_F(SendTest, DistributionUnderItsAuthorsAddressHasTheLibraryAsEnvelopeSender) {
  std::string file = Distribution(2);
  const std::string list = "LIBRARY @ LIBRARY {DIST:DEMO} (Demo list)";
  // The To line holds the same list address, so the search includes "From: ", whose 6 characters
  // are added to the length replaced.
  file.replace(file.find("From: " + list), 6 + list.size(), "From: " + kJoe);
  tree_.WriteGatewayFile("OUT/D1", file);
  EXPECT_EQ(Send().sent, 1);
  Parsed parsed(OnlyCall().message);
  // Author and envelope sender part ways here: readers see Joe in From, while delivery failures go
  // back to the library and not to him.
  EXPECT_EQ(OnlyCall().argv[3], "library@example.org");
  EXPECT_EQ(parsed.Addresses(GMIME_ADDRESS_TYPE_FROM), "Joe Bloggs <joe@example.net>");
  EXPECT_EQ(parsed.Header("Precedence"), "list");
  EXPECT_EQ(parsed.Header("Auto-Submitted"), "");
}

TEST_F(SendTest, CopiesGoToCcAndEachAddressOnce) {
  Queue("M1",
        {"To: " + kJoe + ", PAT @ HQ", kLibrary,
         "Copies-To: ANN @ SMTP {ann@example.com}, J @ SMTP {JOE@example.net}", "Subject: x"});
  EXPECT_EQ(Send().sent, 1);
  EXPECT_EQ(OnlyCall().argv,
            (std::vector<std::string>{"/usr/sbin/sendmail", "-i", "-f", "library@example.org", "--",
                                      "joe@example.net", "ann@example.com"}));
  Parsed parsed(OnlyCall().message);
  EXPECT_EQ(parsed.Addresses(GMIME_ADDRESS_TYPE_TO), "Joe Bloggs <joe@example.net>");
  EXPECT_EQ(parsed.Addresses(GMIME_ADDRESS_TYPE_CC), "ann@example.com");
}

// One answer of the mail program and what it must lead to. When leftInOut and setAside are both
// false, the message was sent and its file is gone.
struct OutcomeCase {
  const char* name;
  int exitStatus;
  bool startFails;
  bool leftInOut, setAside;
  // Matched as a part of the log, so it may stop short of the full line.
  const char* logged;
};

TEST_F(SendTest, HandOffOutcomeDecidesWhatBecomesOfTheQueueFile) {
  // Failures that lie with the mail program or its host keep the file in OUT for a later run, a
  // bad configuration included. An unknown user would fail again each time, so that file is set
  // aside. 137 is 128 plus signal 9, the shell's way of reporting a killed process.
  const OutcomeCase cases[] = {
      {"accepted", 0, false, false, false, "Sent M1 to 1 recipient"},
      {"temporary failure", EX_TEMPFAIL, false, true, false, "Deferred M1: sendmail exited 75"},
      {"killed by a signal", 128 + 9, false, true, false, "Deferred M1: sendmail exited 137"},
      {"cannot write its queue", EX_IOERR, false, true, false, "Deferred M1: sendmail exited 74"},
      {"out of resources", EX_OSERR, false, true, false, "Deferred M1: sendmail exited 71"},
      {"misconfigured", EX_CONFIG, false, true, false, "Deferred M1: sendmail exited 78"},
      {"cannot start", 0, true, true, false, "Deferred M1: sendmail: cannot start"},
      {"unknown user", EX_NOUSER, false, false, true, "Set aside M1 as M1.BAD: sendmail exited 67"},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    tree_.WriteGatewayFile("OPARCEL/P1", "parcel");
    Queue("M1", {"To: " + kJoe, kLibrary, "Attachment: P1", "Subject: x"});
    // A fresh object forgets the calls and settings of the case before.
    handOff_ = FakeHandOff();
    handOff_.exitWith = c.exitStatus;
    handOff_.startFails = c.startFails;
    const SendSummary summary = Send();
    // Each message is counted under exactly one outcome.
    EXPECT_EQ(summary.sent + summary.deferred + summary.setAside, 1);
    EXPECT_EQ(tree_.GatewayFileExists("OUT/M1"), c.leftInOut);
    EXPECT_EQ(tree_.GatewayFileExists("OUT/M1.BAD"), c.setAside);
    // The attachment stays as long as its message does.
    EXPECT_EQ(tree_.GatewayFileExists("OPARCEL/P1"), c.leftInOut || c.setAside);
    EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    // Emptied so that a line from this case cannot satisfy the search of a later one.
    tree_.WriteGatewayFile("PUBLIC/BRIDGE.LOG", "");
    (void)dos_->DeleteIfExists(context_.paths.out + "M1");
    (void)dos_->DeleteIfExists(context_.paths.out + "M1.BAD");
    (void)dos_->DeleteIfExists(context_.paths.outParcel + "P1");
  }
}

TEST_F(SendTest, AHandOffThatCannotStartEndsTheRunWithEverythingLeft) {
  Queue("M1", {"To: " + kJoe, kLibrary, "Subject: x"});
  Queue("M2", {"To: " + kJoe, kLibrary, "Subject: y"});
  handOff_.startFails = true;
  const SendSummary summary = Send();
  // M2 is never tried, since the program that failed to start for M1 would fail for it as well;
  // yet it still counts as deferred.
  EXPECT_EQ(handOff_.calls.size(), 1u);
  EXPECT_EQ(summary.deferred, 2);
  EXPECT_TRUE(tree_.GatewayFileExists("OUT/M1"));
  EXPECT_TRUE(tree_.GatewayFileExists("OUT/M2"));
}

// A queue file the bridge must refuse, and the start of the reason it must log after "Set aside M1
// as M1.BAD: ".
struct RefusedCase {
  const char* name;
  std::string file;
  const char* reason;
};

TEST_F(SendTest, FilesThatCannotBeSentAreSetAsideAndLogged) {
  auto smf = [](const std::vector<std::string>& lines) {
    return testing::SmfMessage(lines, "text\r\n");
  };
  // The recipient "JOE @ SMTP" names the bridge's host but has no address in braces, so it counts
  // as none. The attachment with a path must be refused for its form, before anything outside
  // OPARCEL is looked up.
  const RefusedCase cases[] = {
      {"not SMF-70", "Hello\r\nthere\r\n\r\n", "the first line is not"},
      {"no empty line", "SMF-70\r\nTo: " + kJoe + "\r\n", "no empty line ends the header"},
      {"no Internet recipient", smf({"To: PAT @ HQ", kLibrary}), "no Internet recipient"},
      {"entry without address", smf({"To: JOE @ SMTP", kLibrary}), "no Internet recipient"},
      {"From an Internet address", smf({"To: " + kJoe, "From: X @ SMTP {ceo@example.com}"}),
       "From is an Internet address"},
      {"attachment path", smf({"To: " + kJoe, kLibrary, "Attachment: ..\\PUBLIC\\BRIDGE.CFG"}),
       "an attachment line names no file of OPARCEL"},
      {"attachment missing", smf({"To: " + kJoe, kLibrary, "Attachment: GONE"}),
       "attachment GONE is missing"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // From the second case on, M1.BAD is still there from the one before, so setting a file aside
    // must also work when that name is taken.
    tree_.WriteGatewayFile("OUT/M1", c.file);
    handOff_ = FakeHandOff();
    EXPECT_EQ(Send().setAside, 1);
    // All of these are found before the hand-off, so no part of a refused message reaches the mail
    // program.
    EXPECT_TRUE(handOff_.calls.empty());
    EXPECT_TRUE(tree_.GatewayFileExists("OUT/M1.BAD"));
    EXPECT_NE(Log().find("Set aside M1 as M1.BAD: " + std::string(c.reason)), std::string::npos)
        << Log();
    tree_.WriteGatewayFile("PUBLIC/BRIDGE.LOG", "");
  }
}

TEST_F(SendTest, FileHeldByItsWriterWaitsAndOthersGo) {
  Queue("M1", {"To: " + kJoe, kLibrary, "Subject: x"});
  Queue("M2", {"To: " + kJoe, kLibrary, "Subject: y"});
  // Already set aside by an earlier run, so it must be neither handed over nor counted.
  tree_.WriteGatewayFile("OUT/M3.BAD", "set aside before");
  // Stays open until the test ends, so M1 is held exclusively during the whole run.
  DosFile writer;
  ASSERT_TRUE(
      dos_->Open(context_.paths.out + "M1", DosAccess::kReadWrite, DosShare::kExclusive, &writer)
          .ok());
  const SendSummary summary = Send();
  EXPECT_EQ(summary.sent, 1);
  EXPECT_EQ(summary.deferred, 1);
  ASSERT_EQ(handOff_.calls.size(), 1u);
  EXPECT_TRUE(tree_.GatewayFileExists("OUT/M1"));
  EXPECT_FALSE(tree_.GatewayFileExists("OUT/M2"));
  EXPECT_TRUE(tree_.GatewayFileExists("OUT/M3.BAD"));
  EXPECT_NE(Log().find("Deferred M1: still being written"), std::string::npos) << Log();
}

std::string StandIn() {
  return std::string(ORVIK_SOURCE_DIR) + "/tests/bridge/sendmail_standin.sh";
}

TEST_F(SendTest, RealHandOffGivesTheStandInTheArgumentsAndTheWholeMessage) {
  const std::string dir = tree_.HostPath("standin");
  ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
  // The setting is a command with arguments of its own. The bridge appends its options and
  // addresses, and only those show up in the argv file.
  context_.config.sendmail = "sh " + StandIn() + " " + dir;
  // Big enough that the message cannot sit in a pipe while the program starts.
  tree_.WriteGatewayFile("OPARCEL/P1", std::string(1 << 20, 'z'));
  Queue("M1",
        {"To: " + kJoe, kLibrary, "Attachment: P1", "Attachment-Name: BIG.DAT", "Subject: x"});
  // The same summary serves all three runs. It reads one deferred message after each of the last
  // two, so the counts start over with every run.
  SendSummary summary;
  // RunSend without a hand-off argument starts the configured program for real.
  EXPECT_EQ(RunSend(context_, &summary), 0);
  EXPECT_EQ(summary.sent, 1) << Log();
  EXPECT_EQ(testing::ReadHostFile(dir + "/argv"),
            "-i\n-f\nlibrary@example.org\n--\njoe@example.net\n");
  Parsed parsed(testing::ReadHostFile(dir + "/stdin"));
  ASSERT_TRUE(parsed.ok());
  ASSERT_EQ(parsed.Parts().size(), 2u);
  EXPECT_EQ(Parsed::Decoded(GMIME_PART(parsed.Parts()[1])), std::string(1 << 20, 'z'));
  EXPECT_FALSE(tree_.GatewayFileExists("OUT/M1"));

  // The same program saying "try again later" keeps the file.
  testing::WriteHostFile(dir + "/exit", "75");
  Queue("M2", {"To: " + kJoe, kLibrary, "Subject: y"});
  EXPECT_EQ(RunSend(context_, &summary), 0);
  EXPECT_EQ(summary.deferred, 1);
  EXPECT_TRUE(tree_.GatewayFileExists("OUT/M2"));

  // A sendmail that is not there: nothing leaves OUT.
  context_.config.sendmail = "no-such-sendmail-here";
  EXPECT_EQ(RunSend(context_, &summary), 0);
  EXPECT_EQ(summary.deferred, 1);
  EXPECT_TRUE(tree_.GatewayFileExists("OUT/M2"));
}

}  // namespace
}  // namespace orvik::bridge
