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

// The one message with that subject; a test failure naming the subjects
// there are when there is not exactly one.
const MimeMail* WithSubject(const std::vector<MimeMail>& mails, const std::string& subject) {
  const MimeMail* found = nullptr;
  int count = 0;
  std::string subjects;
  for (const MimeMail& mail : mails) {
    subjects += " [" + mail.subject + "]";
    if (mail.subject == subject) {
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

}  // namespace
}  // namespace orvik::testing
