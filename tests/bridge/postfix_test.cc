// End to end through a real Postfix: a private instance per test (see
// tests/support/postfix_instance.h) whose example.org and lists.example.org
// mail goes to `orvikbridge receive` through pipe(8), and whose example.net
// users have Maildirs. The harness is proved first on its own (SMTP and
// sendmail into Maildirs; the pipe service's user, environment and
// arguments with a stand-in command); then Internet users talk to the
// LIBRARY gateway and the DEMO list through the bridge, and what reaches
// their Maildirs is read back with GMime.
#include <gmime/gmime.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/mime_library.h"
#include "common/text.h"
#include "tests/bridge/bridge_trees.h"
#include "tests/support/mail_tree.h"
#include "tests/support/postfix_instance.h"

namespace orvik::testing {
namespace {

// One leaf part of a message as GMime sees it.
struct MimeLeaf {
  std::string mimeType;  // "text/plain", lower case
  std::string charset;
  std::string fileName;
  std::string encoding;  // "base64", "quoted-printable", "8bit", ...
  bool attachment = false;
  std::string content;  // transfer encoding undone
};

// A Maildir message parsed back with GMime.
struct MimeMail {
  bool parsed = false;
  std::string subject;                                       // RFC 2047 decoded, UTF-8
  std::string from;                                          // the first From mailbox's address
  std::vector<std::pair<std::string, std::string>> headers;  // top-level, in order
  std::vector<MimeLeaf> leaves;

  // The first header of that name (any case), "" when there is none.
  std::string Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
      if (EqualsIgnoreCase(key, name)) return value;
    }
    return std::string();
  }
  bool HasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& header) { return EqualsIgnoreCase(header.first, name); });
  }
  // The first text/plain part that is not an attachment.
  const MimeLeaf* Text() const {
    for (const MimeLeaf& leaf : leaves) {
      if (leaf.mimeType == "text/plain" && !leaf.attachment) return &leaf;
    }
    return nullptr;
  }
  std::vector<const MimeLeaf*> Attachments() const {
    std::vector<const MimeLeaf*> found;
    for (const MimeLeaf& leaf : leaves) {
      if (leaf.attachment) found.push_back(&leaf);
    }
    return found;
  }
};

std::string Text(const char* text) { return text != nullptr ? text : ""; }

std::string Decoded(GMimePart* part) {
  GMimeDataWrapper* wrapper = g_mime_part_get_content(part);
  if (wrapper == nullptr) return std::string();
  GMimeStream* stream = g_mime_stream_mem_new();
  g_mime_data_wrapper_write_to_stream(wrapper, stream);
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
  std::string content(reinterpret_cast<const char*>(bytes->data), bytes->len);
  g_object_unref(stream);
  return content;
}

void CollectLeaf(GMimeObject*, GMimeObject* object, gpointer data) {
  if (!GMIME_IS_PART(object)) return;
  GMimePart* part = GMIME_PART(object);
  MimeLeaf leaf;
  GMimeContentType* type = g_mime_object_get_content_type(object);
  char* mimeType = g_mime_content_type_get_mime_type(type);
  leaf.mimeType = LowerCase(Text(mimeType));
  g_free(mimeType);
  leaf.charset = Text(g_mime_content_type_get_parameter(type, "charset"));
  leaf.fileName = Text(g_mime_part_get_filename(part));
  leaf.encoding = Text(g_mime_content_encoding_to_string(g_mime_part_get_content_encoding(part)));
  leaf.attachment = g_mime_part_is_attachment(part) || !leaf.fileName.empty();
  leaf.content = Decoded(part);
  static_cast<MimeMail*>(data)->leaves.push_back(std::move(leaf));
}

MimeMail ParseMail(const std::string& text) {
  bridge::StartMime();
  MimeMail mail;
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(text.data(), text.size());
  GMimeParser* parser = g_mime_parser_new_with_stream(stream);
  g_object_unref(stream);
  GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
  g_object_unref(parser);
  if (message == nullptr) return mail;
  mail.parsed = true;
  mail.subject = Text(g_mime_message_get_subject(message));
  InternetAddressList* from = g_mime_message_get_from(message);
  if (from != nullptr && internet_address_list_length(from) > 0) {
    InternetAddress* address = internet_address_list_get_address(from, 0);
    if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
      mail.from = Text(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
    }
  }
  GMimeHeaderList* headers = g_mime_object_get_header_list(GMIME_OBJECT(message));
  for (int i = 0; i < g_mime_header_list_get_count(headers); ++i) {
    GMimeHeader* header = g_mime_header_list_get_header_at(headers, i);
    mail.headers.emplace_back(Text(g_mime_header_get_name(header)),
                              Text(g_mime_header_get_value(header)));
  }
  g_mime_message_foreach(message, CollectLeaf, &mail);
  g_object_unref(message);
  return mail;
}

std::vector<MimeMail> ParseAll(const std::vector<std::string>& texts) {
  std::vector<MimeMail> mails;
  for (const std::string& text : texts) mails.push_back(ParseMail(text));
  return mails;
}

// The one message with that subject (or one starting with it); a test
// failure naming the subjects there are when there is not exactly one.
const MimeMail* WithSubject(const std::vector<MimeMail>& mails, const std::string& subject,
                            bool prefix = false) {
  const MimeMail* found = nullptr;
  int count = 0;
  std::string subjects;
  for (const MimeMail& mail : mails) {
    subjects += " [" + mail.subject + "]";
    if (prefix ? mail.subject.rfind(subject, 0) == 0 : mail.subject == subject) {
      found = &mail;
      ++count;
    }
  }
  if (count != 1) {
    ADD_FAILURE() << count << " messages with the subject [" << subject
                  << "]; subjects:" << subjects;
    return nullptr;
  }
  return found;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The address and the subject of the first mailto URL of a List-* header
// ("<mailto:list@host?subject=WORD%20WORD>"), percent-decoded.
bool MailtoOf(const std::string& header, std::string* address, std::string* subject) {
  const size_t start = header.find("<mailto:");
  const size_t end = header.find('>', start);
  if (start == std::string::npos || end == std::string::npos) return false;
  const std::string url = header.substr(start + 8, end - start - 8);
  const size_t query = url.find('?');
  *address = url.substr(0, query);
  subject->clear();
  if (query == std::string::npos) return true;
  const std::string key = "subject=";
  const size_t at = LowerCase(url).find(key, query);
  if (at == std::string::npos) return true;
  const std::string encoded = url.substr(at + key.size(), url.find('&', at) - at - key.size());
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%' && i + 2 < encoded.size()) {
      *subject += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      *subject += encoded[i];
    }
  }
  return true;
}

// True when one line of the text holds every one of the parts.
bool HasLineWith(const std::string& text, const std::vector<std::string>& parts) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    if (std::all_of(parts.begin(), parts.end(),
                    [&](const std::string& part) { return Contains(line, part); })) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

// --- the harness on its own

TEST(PostfixHarness, SmtpAndSendmailDeliverToMaildirs) {
  ORVIK_SKIP_WITHOUT_POSTFIX();
  PostfixInstance postfix({});
  ASSERT_TRUE(postfix.started());

  ASSERT_TRUE(postfix.SendWithSwaks("ann@example.net", "joe@example.net", "Lunch",
                                    "Hello Joe,\nlunch at noon?\n"));
  // The bridge's hand-off: the envelope sender and recipients on the command line.
  const ProgramResult handedOff =
      postfix.Sendmail({"-i", "-f", "library@example.org", "--", "ann@example.net"},
                       "From: library@example.org\nTo: ann@example.net\nSubject: Your answer\n"
                       "\nHere it is.\n.\nNot the end.\n");
  ASSERT_EQ(handedOff.exitStatus, 0) << handedOff.out << handedOff.err;

  const std::vector<MimeMail> joe = ParseAll(postfix.WaitForMaildir("joe", 1));
  const std::vector<MimeMail> ann = ParseAll(postfix.WaitForMaildir("ann", 1));
  ASSERT_TRUE(postfix.WaitForQueueEmpty());
  ASSERT_EQ(joe.size(), 1u);
  ASSERT_EQ(ann.size(), 1u);

  EXPECT_EQ(joe[0].subject, "Lunch");
  EXPECT_EQ(joe[0].from, "ann@example.net");
  ASSERT_NE(joe[0].Text(), nullptr);
  EXPECT_TRUE(Contains(joe[0].Text()->content, "lunch at noon?")) << joe[0].Text()->content;

  EXPECT_EQ(ann[0].subject, "Your answer");
  EXPECT_EQ(ann[0].Header("Return-Path"), "<library@example.org>");
  ASSERT_NE(ann[0].Text(), nullptr);
  // -i: a line holding only "." is text, not the end of the message.
  EXPECT_TRUE(Contains(ann[0].Text()->content, "\n.\nNot the end.")) << ann[0].Text()->content;
}

TEST(PostfixHarness, PipeServiceRunsItsCommandAsNobodyWithEnvironmentAndOneRecipient) {
  ORVIK_SKIP_WITHOUT_POSTFIX();
  MailTree tree;  // only its directory is used: somewhere nobody may write
  ASSERT_EQ(chmod(tree.root().c_str(), 0777), 0);
  const std::string standIn = tree.HostPath("standin.sh");
  WriteHostFile(standIn,
                "#!/bin/sh\n"
                "out=\"$STANDIN_DIR/run.$$\"\n"
                "{ echo \"user=$(id -un)\"; echo \"MV=$MV\"; echo \"DRIVES=$ORVIK_DRIVES\";\n"
                "  echo \"NOW=$ORVIK_NOW\"; for a in \"$@\"; do echo \"arg=[$a]\"; done;\n"
                "  echo '--- message'; cat; } > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
  ASSERT_EQ(chmod(standIn.c_str(), 0755), 0);

  PostfixSettings settings;
  settings.pipeProgram = standIn;
  settings.pipeEnvironment = {"MV=F:\\", "ORVIK_DRIVES=" + tree.DriveMapping(),
                              "ORVIK_NOW=12-21-1994 16:20:05", "STANDIN_DIR=" + tree.root()};
  PostfixInstance postfix(settings);
  ASSERT_TRUE(postfix.started());

  // Two recipients in one SMTP transaction: one run each.
  ASSERT_TRUE(postfix.SendWithSwaks("joe@example.net", "library@example.org,demo@lists.example.org",
                                    "INDEX", "please"));
  // A bounce: the empty sender reaches the command as an empty argument.
  const ProgramResult bounce = postfix.Sendmail(
      {"-i", "-f", "", "--", "library@example.org"},
      "From: MAILER-DAEMON@example.net\nSubject: Undelivered Mail\n\nIt bounced.\n");
  ASSERT_EQ(bounce.exitStatus, 0) << bounce.out << bounce.err;
  ASSERT_TRUE(postfix.WaitForQueueEmpty());

  std::vector<std::string> runs;
  for (const std::string& name : ListHostDirectory(tree.root())) {
    if (name.rfind("run.", 0) == 0 && !Contains(name, ".tmp")) {
      runs.push_back(ReadHostFile(tree.HostPath(name)));
    }
  }
  ASSERT_EQ(runs.size(), 3u);
  std::vector<std::string> commandLines;
  for (const std::string& run : runs) {
    const std::string head = run.substr(0, run.find("--- message\n"));
    EXPECT_TRUE(Contains(head, "user=nobody\nMV=F:\\\nDRIVES=" + tree.DriveMapping() +
                                   "\nNOW=12-21-1994 16:20:05\n"))
        << run;
    commandLines.push_back(head.substr(head.find("arg=")));
    // flags=R: the envelope sender travels in a Return-Path header too.
    EXPECT_TRUE(Contains(run, "--- message\nReturn-Path: <")) << run;
  }
  std::sort(commandLines.begin(), commandLines.end());
  EXPECT_EQ(commandLines,
            (std::vector<std::string>{
                "arg=[receive]\narg=[--from]\narg=[]\narg=[--to]\narg=[library@example.org]\n",
                "arg=[receive]\narg=[--from]\narg=[joe@example.net]\narg=[--to]\n"
                "arg=[demo@lists.example.org]\n",
                "arg=[receive]\narg=[--from]\narg=[joe@example.net]\narg=[--to]\n"
                "arg=[library@example.org]\n",
            }));
}

// --- Internet users, the bridge, the LIBRARY gateway and the DEMO list
//
// Needs every mode of orvikbridge (install, receive, and send as INPOST.EXE),
// as documented by `orvikbridge --help`.

constexpr char kNewsText[] = "Head Office News, December\r\n\r\nThe library now answers mail.\r\n";

class BridgeThroughPostfixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVIK_SKIP_WITHOUT_POSTFIX();
    // The receiving side runs as nobody, in the tree root made for this test.
    ASSERT_EQ(chmod(tree_.root().c_str(), 0755), 0);

    const ProgramResult init = tree_.Run(
        "mhs", {"init", "--host", "HQ", "--description", "Head Office", "--admin", "ADMIN"});
    ASSERT_EQ(init.exitStatus, 0) << init.out << init.err;
    // Enter takes the default name LIBRARY; n: no password program.
    const ProgramResult library = RunProgramWithInput(std::string(ORVIK_KIT_DIR) + "/ORVIK.EXE", {},
                                                      tree_.Environment(), "\rn");
    ASSERT_EQ(library.exitStatus, 0) << library.out << library.err;
    WriteLibraryFiles();
    WriteDemoList();

    PostfixSettings settings;
    settings.pipeProgram = BinPath("orvikbridge");
    settings.pipeEnvironment = tree_.Environment();
    postfix_ = std::make_unique<PostfixInstance>(settings);
    ASSERT_TRUE(postfix_->started());

    const ProgramResult bridge =
        tree_.Run("orvikbridge", {"install", "--domain", "example.org", "--lists-domain",
                                  "lists.example.org", "--sendmail", postfix_->SendmailCommand()});
    ASSERT_EQ(bridge.exitStatus, 0) << bridge.out << bridge.err;
  }

  // The kit's sample index with one file of ours: its description has a
  // CP437 accented letter (0x82, e acute) that must reach the user as UTF-8.
  void WriteLibraryFiles() const {
    const std::string index = ReadHostFile(std::string(ORVIK_KIT_DIR) + "/LIBRARY.DAT") +
                              CrLfLines({"NEWS|Caf\x82 newsletter|F:\\LIBRARY\\NEWS.TXT"});
    WriteHostFile(Library("PUBLIC/LIBRARY.DAT"), index);
    WriteHostFile(tree_.HostPath("LIBRARY/NEWS.TXT"), kNewsText);
  }

  // A list anybody may join and its subscribers may write to, as the
  // administration program writes it: description, administrator, approval,
  // attachment limit in KB, history, replies to the list, subscribers write.
  void WriteDemoList() const {
    WriteHostFile(Library("PUBLIC/DEMO.CFG"),
                  CrLfLines({"Demo list", "ADMIN @ HQ", "N", "50", "Y", "Y", "Y"}));
    WriteHostFile(Library("PUBLIC/DEMO.SUB"), CrLfLines({"ADMIN @ HQ"}));
    ASSERT_EQ(mkdir(Library("DEMO").c_str(), 0777), 0);
  }

  std::string Library(const std::string& relative) const {
    return tree_.MailPath("GATES/LIBRARY/" + relative);
  }

  // MHS runs the gateways until nothing is left, then Postfix delivers what
  // the bridge handed it.
  void RunMhs() const {
    ASSERT_TRUE(postfix_->WaitForQueueEmpty());
    const ProgramResult watch = tree_.Run("mhs", {"watch", "--once"});
    ASSERT_EQ(watch.exitStatus, 0) << watch.out << watch.err;
    ASSERT_TRUE(postfix_->WaitForQueueEmpty()) << watch.err;
  }

  // What user's Maildir holds after RunMhs, parsed; a test failure unless it
  // is `count` messages. Postfix's queue is empty by then, so whatever was
  // handed to it has arrived: the short wait is only for a slow file system.
  std::vector<MimeMail> Received(const std::string& user, size_t count) const {
    postfix_->WaitForMaildir(user, count, 5);
    const std::vector<std::string> texts = postfix_->Maildir(user);
    EXPECT_EQ(texts.size(), count) << user << "'s Maildir";
    return ParseAll(texts);
  }

  ScopedUmask umask_{0};  // before the tree: what root's programs make, nobody may change
  MailTree tree_{EmptyTreeOptions()};
  std::unique_ptr<PostfixInstance> postfix_;
};

// What every message from the bridge carries: MIME 1.0, a Date and a
// Message-ID, its text as valid UTF-8 text/plain.
void ExpectInternetMail(const MimeMail& mail) {
  ASSERT_TRUE(mail.parsed);
  EXPECT_EQ(Trim(mail.Header("MIME-Version")), "1.0") << mail.subject;
  EXPECT_TRUE(mail.HasHeader("Date")) << mail.subject;
  EXPECT_TRUE(Contains(mail.Header("Message-ID"), "@")) << mail.subject;
  const MimeLeaf* text = mail.Text();
  ASSERT_NE(text, nullptr) << mail.subject << ": no text/plain part";
  EXPECT_TRUE(EqualsIgnoreCase(text->charset, "utf-8")) << mail.subject << ": " << text->charset;
  EXPECT_TRUE(
      g_utf8_validate(text->content.data(), static_cast<gssize>(text->content.size()), nullptr))
      << mail.subject;
}

// An answer of the gateway: from the library's address, marked as machine mail.
void ExpectAnswer(const MimeMail& mail) {
  ExpectInternetMail(mail);
  EXPECT_EQ(mail.from, "library@example.org") << mail.subject;
  EXPECT_EQ(Trim(mail.Header("Auto-Submitted")), "auto-replied") << mail.subject;
}

// A distribution of the DEMO list, with the headers a mail program needs.
void ExpectDistribution(const MimeMail& mail) {
  ExpectInternetMail(mail);
  EXPECT_EQ(mail.from, "demo@lists.example.org") << mail.subject;
  const std::string listId = LowerCase(mail.Header("List-Id"));
  EXPECT_TRUE(Contains(listId, "<demo.lists.example.org>")) << mail.Header("List-Id");
  EXPECT_TRUE(Contains(mail.Header("List-Post"), "<mailto:demo@lists.example.org>"))
      << mail.Header("List-Post");
  const std::string unsubscribe = mail.Header("List-Unsubscribe");
  EXPECT_TRUE(Contains(unsubscribe, "mailto:")) << unsubscribe;
  EXPECT_TRUE(Contains(unsubscribe, "DESUBSCRIBE")) << unsubscribe;
  EXPECT_EQ(LowerCase(Trim(mail.Header("Precedence"))), "list") << mail.subject;
}

TEST_F(BridgeThroughPostfixTest, InternetUsersUseTheLibraryAndTheList) {
  // Requests and subscriptions from two Internet users, and an auto-responder
  // talking to the library.
  ASSERT_TRUE(postfix_->SendWithSwaks("joe@example.net", "library@example.org", "INDEX", "\n"));
  ASSERT_TRUE(postfix_->SendWithSwaks("joe@example.net", "library@example.org", "NEWS", "\n"));
  for (const char* user : {"joe@example.net", "ann@example.net"}) {
    ASSERT_TRUE(postfix_->SendWithSwaks(user, "library@example.org", "SUBSCRIBE:DEMO", "\n"));
  }
  // Machine mail, which must get no answer: an auto-reply, bulk mail, and a
  // bounce (empty envelope sender) whose header claims to be from joe.
  ASSERT_TRUE(postfix_->SendWithSwaks("ann@example.net", "library@example.org", "INDEX",
                                      "I am out of the office.\n",
                                      {"Auto-Submitted: auto-replied"}));
  ASSERT_TRUE(postfix_->SendWithSwaks("ann@example.net", "library@example.org", "HELP",
                                      "Our weekly news.\n", {"Precedence: bulk"}));
  const ProgramResult bounce =
      postfix_->Sendmail({"-i", "-f", "", "--", "library@example.org"},
                         "From: joe@example.net\nTo: library@example.org\nSubject: HELP\n"
                         "\nYour message could not be delivered.\n");
  ASSERT_EQ(bounce.exitStatus, 0) << bounce.out << bounce.err;
  RunMhs();

  const std::vector<MimeMail> joe = Received("joe", 3);
  const std::vector<MimeMail> ann = Received("ann", 1);
  for (const MimeMail& mail : joe) ExpectInternetMail(mail);
  for (const MimeMail& mail : ann) ExpectInternetMail(mail);

  // INDEX: the catalogue, attached in base64, lists our file.
  if (const MimeMail* index = WithSubject(joe, "INDEX:", true)) {
    ExpectAnswer(*index);
    const std::vector<const MimeLeaf*> attachments = index->Attachments();
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0]->encoding, "base64");
    EXPECT_TRUE(EqualsIgnoreCase(attachments[0]->fileName, "LIBRARY.LST"))
        << attachments[0]->fileName;
    EXPECT_TRUE(Contains(attachments[0]->content, "NEWS")) << attachments[0]->content;
  }
  // A keyword: the file itself, byte for byte; its description, CP437 in the
  // index, in UTF-8 in the decoded subject.
  if (const MimeMail* news = WithSubject(joe, "NEWS: Caf\xC3\xA9 newsletter")) {
    ExpectAnswer(*news);
    const std::vector<const MimeLeaf*> attachments = news->Attachments();
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0]->encoding, "base64");
    EXPECT_TRUE(EqualsIgnoreCase(attachments[0]->fileName, "NEWS.TXT")) << attachments[0]->fileName;
    EXPECT_EQ(attachments[0]->content, kNewsText);
  }
  // The list's notice of each subscription (from the list's administrator).
  for (const std::vector<MimeMail>* mails : {&joe, &ann}) {
    if (const MimeMail* joined = WithSubject(*mails, "Head Office DEMO Discussion List")) {
      ASSERT_NE(joined->Text(), nullptr);
      EXPECT_TRUE(Contains(joined->Text()->content, "added to the DEMO discussion list"))
          << joined->Text()->content;
    }
  }
  // The machine mail got no answer (the counts above: ann's one message is
  // her subscription's), and the bridge logged what it dropped.
  for (const std::vector<MimeMail>* mails : {&joe, &ann}) {
    for (const MimeMail& mail : *mails) {
      EXPECT_NE(mail.subject.rfind("HELP", 0), 0u) << mail.subject;
    }
  }
  for (const MimeMail& mail : ann) EXPECT_NE(mail.subject.rfind("INDEX", 0), 0u) << mail.subject;
  const std::string bridgeLog = ReadHostFile(tree_.MailPath("GATES/SMTP/PUBLIC/BRIDGE.LOG"));
  EXPECT_TRUE(HasLineWith(LowerCase(bridgeLog), {"ann@example.net", "auto"})) << bridgeLog;
  const std::string subscribers = ReadHostFile(Library("PUBLIC/DEMO.SUB"));
  EXPECT_TRUE(Contains(subscribers, "{joe@example.net}")) << subscribers;
  EXPECT_TRUE(Contains(subscribers, "{ann@example.net}")) << subscribers;

  // Each writes to the list from the Internet; the other gets it, in UTF-8
  // as written (every character has a CP437 form on the way through MHS).
  ASSERT_TRUE(
      postfix_->SendWithSwaks("joe@example.net", "demo@lists.example.org", "Lunch on Friday",
                              "Gr\xC3\xBC\xC3\x9F"
                              "e aus dem B\xC3\xBCro \xE2\x94\x80 Joe\n",
                              {"MIME-Version: 1.0", "Content-Type: text/plain; charset=utf-8",
                               "Content-Transfer-Encoding: 8bit"}));
  ASSERT_TRUE(postfix_->SendWithSwaks("ann@example.net", "demo@lists.example.org",
                                      "Re: Lunch on Friday", "Count me in.\n"));
  RunMhs();
  const std::vector<MimeMail> joeLater = Received("joe", 4);
  const std::vector<MimeMail> annLater = Received("ann", 2);
  if (const MimeMail* post = WithSubject(annLater, "Lunch on Friday")) {
    ExpectDistribution(*post);
    ASSERT_NE(post->Text(), nullptr);
    EXPECT_TRUE(Contains(post->Text()->content,
                         "Gr\xC3\xBC\xC3\x9F"
                         "e aus dem B\xC3\xBCro \xE2\x94\x80 Joe"))
        << post->Text()->content;
  }
  if (const MimeMail* post = WithSubject(joeLater, "Re: Lunch on Friday")) {
    ExpectDistribution(*post);
    ASSERT_NE(post->Text(), nullptr);
    EXPECT_TRUE(Contains(post->Text()->content, "Count me in.")) << post->Text()->content;
  }

  // A post from the MHS side reaches both Internet subscribers in one hand-off.
  const ProgramResult sent =
      RunProgramWithInput(BinPath("mhs"),
                          {"send", "--to", "LIBRARY.DEMO @ LIBRARY", "--from", "ADMIN @ HQ",
                           "--subject", "From the office", "--text", "-"},
                          tree_.Environment(), "The office is closed on Monday.\r\n");
  ASSERT_EQ(sent.exitStatus, 0) << sent.out << sent.err;
  RunMhs();
  for (const auto& [user, count] : {std::pair<const char*, size_t>{"joe", 5}, {"ann", 3}}) {
    const std::vector<MimeMail> mails = Received(user, count);
    if (const MimeMail* post = WithSubject(mails, "From the office")) ExpectDistribution(*post);
  }
  // Postfix's queue manager took it as one message for both.
  EXPECT_TRUE(HasLineWith(
      postfix_->Log(), {"/qmgr[", "from=<demo@lists.example.org>,", ", nrcpt=2 (queue active)"}));

  // ann leaves the list the way her mail program offers: List-Unsubscribe.
  std::string address;
  std::string subject;
  if (const MimeMail* post = WithSubject(annLater, "Lunch on Friday")) {
    ASSERT_TRUE(MailtoOf(post->Header("List-Unsubscribe"), &address, &subject))
        << post->Header("List-Unsubscribe");
  }
  ASSERT_FALSE(address.empty());
  ASSERT_TRUE(postfix_->SendWithSwaks("ann@example.net", address, subject, "\n"));
  RunMhs();
  Received("ann", 4);
  const std::string remaining = ReadHostFile(Library("PUBLIC/DEMO.SUB"));
  EXPECT_FALSE(Contains(remaining, "{ann@example.net}")) << remaining;
  EXPECT_TRUE(Contains(remaining, "{joe@example.net}")) << remaining;
}

}  // namespace
}  // namespace orvik::testing
