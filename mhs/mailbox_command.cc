// mhs mailbox: shows what a user has received.
#include <string>
#include <vector>

#include "common/text.h"
#include "common/whole_file.h"
#include "mail/smf_message.h"
#include "mhs/commands.h"
#include "mhs/message_placement.h"

namespace orvik::mhs {

namespace {

constexpr const char* kHelp =
    "usage: mhs mailbox USER [--full]\n"
    "Lists the messages in the user's mailbox USERS\\<USER>, one line each:\n"
    "  <file>  From: <from>  Subject: <subject>  [Attachment: <name>]\n"
    "With --full, prints each message instead: a line \"==== <file> ====\", the\n"
    "header and the text (CR LF shown as line ends), and for an attachment\n"
    "\"[attachment <name>: <n> bytes]\" followed by its contents when they are text.\n";

// Text is shown as it stands; anything with control characters other than
// tab, form feed, CR, LF and a final Ctrl-Z is not.
bool IsPrintable(const std::string& bytes) {
  size_t end = bytes.size();
  if (end > 0 && bytes[end - 1] == '\x1A') --end;
  for (size_t i = 0; i < end; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if ((c < 0x20 && c != '\t' && c != '\f' && c != '\r' && c != '\n') || c == 0x7F) return false;
  }
  return true;
}

// CR LF becomes LF; the text always ends with a line end.
void PrintText(std::FILE* out, const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    shown += text[i];
  }
  if (!shown.empty() && shown.back() == '\x1A') shown.pop_back();
  std::fwrite(shown.data(), 1, shown.size(), out);
  if (!shown.empty() && shown.back() != '\n') std::fputc('\n', out);
}

struct AttachmentInfo {
  std::string file;  // in PARCEL
  std::string name;  // as the recipient sees it
};

std::vector<AttachmentInfo> AttachmentsOf(const SmfMessage& message) {
  std::vector<AttachmentInfo> attachments;
  std::vector<std::string> names = HeaderValues(message, "Attachment-Name");
  for (size_t line : AttachmentLines(message)) {
    AttachmentInfo info;
    std::string keyword;
    (void)SplitHeaderLine(message.headerLines[line], &keyword, &info.file);
    size_t index = attachments.size();
    info.name = index < names.size() && !names[index].empty() ? names[index] : info.file;
    attachments.push_back(info);
  }
  return attachments;
}

void ShowAttachment(MhsContext& context, const std::string& parcelDir,
                    const AttachmentInfo& attachment) {
  std::string bytes;
  Status status = attachment.file.find_first_of("\\/:") == std::string::npos
                      ? ReadWholeFile(*context.dos, JoinDosPath(parcelDir, attachment.file), &bytes)
                      : Status::Invalid("not a file name");
  if (!status.ok()) {
    std::fprintf(context.out, "[attachment %s: missing (%s)]\n", attachment.name.c_str(),
                 attachment.file.c_str());
    return;
  }
  std::fprintf(context.out, "[attachment %s: %zu bytes]\n", attachment.name.c_str(), bytes.size());
  if (IsPrintable(bytes)) PrintText(context.out, bytes);
}

}  // namespace

int MailboxCommand(MhsContext& context, const Arguments& arguments) {
  const std::string command = "mailbox";
  CommandOptions options;
  bool done = false;
  int exit = ParseCommandOptions(context, command, kHelp, {{"full", false, false}}, arguments,
                                 &options, &done);
  if (done) return exit;
  if (options.positionals().size() != 1) return UsageError(context, command, "name one user");
  std::string user = UpperCase(options.positionals()[0]);
  if (!IsValidMhsName(user)) {
    return UsageError(context, command, "\"" + user + "\" is not a user name");
  }

  Dos& dos = *context.dos;
  MailTree tree;
  Status status = OpenMailTree(context, true, &tree);
  if (!status.ok()) return Fail(context, command, status);
  const std::string mailbox = tree.MailboxDir(user);
  if (!dos.IsDirectory(mailbox)) {
    return Fail(context, command,
                Status::NotFound("unknown user " + user + " (no mailbox " + mailbox + ")"));
  }
  std::vector<DosDirEntry> entries;
  status = dos.Search(mailbox + "\\*.", kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive,
                      &entries);
  if (!status.ok()) return Fail(context, command, status.WithContext(mailbox));

  bool full = options.Has("full");
  for (const DosDirEntry& entry : entries) {
    if ((entry.attributes & kAttrDirectory) != 0) continue;
    std::string bytes;
    SmfMessage message;
    status = ReadWholeFile(dos, JoinDosPath(mailbox, entry.name), &bytes);
    if (status.ok()) status = ParseSmf(bytes, &message);
    if (!status.ok()) {
      std::fprintf(context.out, "%s  (unreadable: %s)\n", entry.name.c_str(),
                   status.message().c_str());
      continue;
    }
    std::vector<AttachmentInfo> attachments = AttachmentsOf(message);
    if (!full) {
      std::string line = entry.name + "  From: " + HeaderValue(message, "From") +
                         "  Subject: " + HeaderValue(message, "Subject");
      for (const AttachmentInfo& attachment : attachments) {
        line += "  Attachment: " + attachment.name;
      }
      std::fprintf(context.out, "%s\n", line.c_str());
      continue;
    }
    std::fprintf(context.out, "==== %s ====\n", entry.name.c_str());
    std::fprintf(context.out, "%s\n", kSmfVersionLine);
    for (const std::string& line : message.headerLines) {
      std::fprintf(context.out, "%s\n", line.c_str());
    }
    std::fputc('\n', context.out);
    PrintText(context.out, message.text);
    for (const AttachmentInfo& attachment : attachments) {
      ShowAttachment(context, tree.MailboxParcelDir(user), attachment);
    }
  }
  return kExitOk;
}

}  // namespace orvik::mhs
