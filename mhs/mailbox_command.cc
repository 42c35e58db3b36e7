// mhs mailbox: shows what a user has received.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/whole_file.h"
#include "mail/smf_message.h"
#include "mhs/commands.h"
#include "mhs/file_copy.h"
#include "mhs/message_placement.h"

namespace orvik::mhs {

namespace {

constexpr const char* kHelp =
    "usage: mhs mailbox USER [--full] [--new] [--clear]\n"
    "Lists the messages in the user's mailbox USERS\\<USER>, oldest first, one line\n"
    "each:\n"
    "  <delivered MM-DD-YYYY HH:MM:SS>  <file>  From: <from>  Subject: <subject>\n"
    "  [Attachment: <name>]\n"
    "The delivery time is the message file's, to two seconds as DOS keeps it.\n"
    "With --full, prints each message instead: a line\n"
    "\"==== <file>  <delivered> ====\", the header and the text (CR LF shown as line\n"
    "ends), and for an attachment \"[attachment <name>: <n> bytes]\" followed by its\n"
    "contents when they are text.\n"
    "Every look is remembered (in USERS\\<USER>\\SEEN.DAT).\n"
    "options:\n"
    "  --full    whole messages\n"
    "  --new     only what arrived since the last look\n"
    "  --clear   remove the messages shown, with their attachments, afterwards\n";

// The extension matters: ListMessageFiles asks for names without one, so this file is not taken
// for a message although it lies among them.
constexpr const char* kSeenFile = "SEEN.DAT";

// Text is shown as it stands; anything with control characters other than
// tab, form feed, CR, LF and a final Ctrl-Z is not.
bool IsPrintable(const std::string& bytes) {
  size_t end = bytes.size();
  // One Ctrl-Z at the very end is allowed; one further in makes the contents unprintable.
  if (end > 0 && bytes[end - 1] == '\x1A') --end;
  for (size_t i = 0; i < end; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    // Bytes from 0x80 up pass, so text in a DOS code page counts as printable. The cast to
    // unsigned char is needed for that: as negative chars they would fall below 0x20 and fail.
    if ((c < 0x20 && c != '\t' && c != '\f' && c != '\r' && c != '\n') || c == 0x7F) return false;
  }
  return true;
}

// CR LF becomes LF; the text always ends with a line end.
void PrintText(std::FILE* out, const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays. The bytes A, CR, LF, B, Ctrl-Z
    // come out as A, LF, B, LF: the Ctrl-Z is removed below and the missing line end added.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    shown += text[i];
  }
  if (!shown.empty() && shown.back() == '\x1A') shown.pop_back();
  std::fwrite(shown.data(), 1, shown.size(), out);
  if (!shown.empty() && shown.back() != '\n') std::fputc('\n', out);
}

// The two names differ because PlaceMessage stores each file under a fresh unique name, while the
// Attachment-Name header can carry a name for display.
struct AttachmentInfo {
  std::string file;  // in PARCEL
  std::string name;  // as the recipient sees it
};

// Pairs Attachment lines with Attachment-Name values by position. With two Attachment lines and
// one Attachment-Name, the first gets that name and the second shows its file name; an empty name
// falls back in the same way.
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
  // A value with a backslash, slash or colon is a path and not a name in PARCEL, so it is not
  // opened. It is reported as missing, like a file that cannot be read.
  Status status = attachment.file.find_first_of("\\/:") == std::string::npos
                      ? ReadWholeFile(*context.dos, JoinDosPath(parcelDir, attachment.file), &bytes)
                      : Status::Invalid("not a file name");
  if (!status.ok()) {
    std::fprintf(context.out, "[attachment %s: missing (%s)]\n", attachment.name.c_str(),
                 attachment.file.c_str());
    return;
  }
  std::fprintf(context.out, "[attachment %s: %zu bytes]\n", attachment.name.c_str(), bytes.size());
  // Empty contents count as printable, and PrintText then writes nothing, not even a line end.
  if (IsPrintable(bytes)) PrintText(context.out, bytes);
}

struct MailboxMessage {
  std::string name;
  int64_t seconds = 0;  // delivered, seconds since the epoch
};

std::string DeliveryTime(int64_t seconds) {
  const DosFileTime time = DosTimeFromHost(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d:%02d", time.month, time.day, time.year,
                time.hour, time.minute, time.second);
  return text;
}

// The messages of the mailbox, oldest first (by name within a second).
Status ListMessages(Dos& dos, const std::string& mailbox, std::vector<MailboxMessage>* messages) {
  messages->clear();
  std::vector<std::string> names;
  ORVIK_RETURN_IF_ERROR(ListMessageFiles(dos, mailbox, &names).WithContext(mailbox));
  for (const std::string& name : names) {
    MailboxMessage message;
    message.name = name;
    std::string hostPath;
    HostFileInfo info;
    // When the file cannot be resolved its time stays 0, so it sorts to the front but is still
    // listed.
    if (dos.Resolve(JoinDosPath(mailbox, name), &hostPath, &info).ok()) {
      message.seconds = info.modifiedSeconds;
    }
    messages->push_back(message);
  }
  // The names arrive in name order, and a stable sort keeps that order among equal times; a plain
  // sort could shuffle them.
  std::stable_sort(
      messages->begin(), messages->end(),
      [](const MailboxMessage& a, const MailboxMessage& b) { return a.seconds < b.seconds; });
  return Status::Ok();
}

// The names shown at the last look; none when it was never looked at.
std::set<std::string> ReadSeen(Dos& dos, const std::string& mailbox) {
  std::set<std::string> seen;
  std::string text;
  // A list that is missing or cannot be read means nothing was seen, so --new then shows the whole
  // mailbox.
  if (!ReadWholeFile(dos, JoinDosPath(mailbox, kSeenFile), &text).ok()) return seen;
  size_t start = 0;
  while (start < text.size()) {
    // Either character ends a name, so CR LF yields an empty piece that is skipped. In "A", CR,
    // LF, "B" the first pass takes A at 0, the second finds the LF at 2 and inserts nothing, the
    // third takes B at 3.
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) seen.insert(text.substr(start, end - start));
    start = end + 1;
  }
  return seen;
}

// Replaces the whole list, so names must hold everything to be remembered, earlier looks included.
// The old file goes first; if publishing then fails, no list is left and the next look finds
// nothing seen.
Status WriteSeen(Dos& dos, const std::string& mailbox, const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + "\r\n";
  const std::string path = JoinDosPath(mailbox, kSeenFile);
  ORVIK_RETURN_IF_ERROR(dos.DeleteIfExists(path));
  return PublishNewFile(dos, path, text);
}

// Removes a message and the attachments it names in PARCEL.
Status RemoveMessage(Dos& dos, const std::string& mailbox, const std::string& parcelDir,
                     const std::string& name, const std::vector<AttachmentInfo>& attachments) {
  // Attachments go before the message that names them. If a delete fails, the message stays, and a
  // later --clear can still find the remaining files through its header.
  for (const AttachmentInfo& attachment : attachments) {
    // A path is passed over without an error, so the message itself can still be removed.
    if (attachment.file.find_first_of("\\/:") != std::string::npos) continue;
    ORVIK_RETURN_IF_ERROR(dos.DeleteIfExists(JoinDosPath(parcelDir, attachment.file)));
  }
  return dos.Delete(JoinDosPath(mailbox, name));
}

}  // namespace

// Goes through the mailbox once, showing, removing and remembering message by message. The list
// kept collects the names left in the mailbox after this look and replaces the contents of
// SEEN.DAT at the end.
int MailboxCommand(MhsContext& context, const Arguments& arguments) {
  const std::string command = "mailbox";
  CommandOptions options;
  bool done = false;
  int exit =
      ParseCommandOptions(context, command, kHelp,
                          {{"full", false, false}, {"new", false, false}, {"clear", false, false}},
                          arguments, &options, &done);
  if (done) return exit;
  if (options.positionals().size() != 1) return UsageError(context, command, "name one user");
  std::string user = UpperCase(options.positionals()[0]);
  // The name becomes a directory name below USERS, so it is checked before any path is built from
  // it.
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
  std::vector<MailboxMessage> messages;
  status = ListMessages(dos, mailbox, &messages);
  if (!status.ok()) return Fail(context, command, status);

  const bool full = options.Has("full");
  const bool onlyNew = options.Has("new");
  const bool clear = options.Has("clear");
  const std::set<std::string> seen = ReadSeen(dos, mailbox);
  const std::string parcelDir = tree.MailboxParcelDir(user);
  std::vector<std::string> kept;
  int removed = 0;
  for (const MailboxMessage& entry : messages) {
    // Names already seen must be kept again because WriteSeen replaces the list. With A in
    // SEEN.DAT and A and B in the mailbox, --new shows B and remembers both; without the push, A
    // would look new next time. Skipping here also means that --new --clear leaves A in place.
    if (onlyNew && seen.count(entry.name) != 0) {
      kept.push_back(entry.name);
      continue;
    }
    const std::string delivered = DeliveryTime(entry.seconds);
    std::string bytes;
    SmfMessage message;
    status = ReadWholeFile(dos, JoinDosPath(mailbox, entry.name), &bytes);
    // Each step runs only if the one before it succeeded, so status holds the first error for the
    // "unreadable" line.
    if (status.ok()) status = ParseSmf(bytes, &message);
    std::vector<AttachmentInfo> attachments;
    if (status.ok()) attachments = AttachmentsOf(message);
    if (!status.ok()) {
      std::fprintf(context.out, "%s  %s  (unreadable: %s)\n", delivered.c_str(), entry.name.c_str(),
                   status.message().c_str());
    } else if (!full) {
      std::string line = delivered + "  " + entry.name + "  From: " + HeaderValue(message, "From") +
                         "  Subject: " + HeaderValue(message, "Subject");
      for (const AttachmentInfo& attachment : attachments) {
        line += "  Attachment: " + attachment.name;
      }
      std::fprintf(context.out, "%s\n", line.c_str());
    } else {
      std::fprintf(context.out, "==== %s  %s ====\n", entry.name.c_str(), delivered.c_str());
      std::fprintf(context.out, "%s\n", kSmfVersionLine);
      for (const std::string& line : message.headerLines) {
        std::fprintf(context.out, "%s\n", line.c_str());
      }
      std::fputc('\n', context.out);
      PrintText(context.out, message.text);
      for (const AttachmentInfo& attachment : attachments) {
        ShowAttachment(context, parcelDir, attachment);
      }
    }
    if (!clear) {
      kept.push_back(entry.name);
      continue;
    }
    status = RemoveMessage(dos, mailbox, parcelDir, entry.name, attachments);
    if (!status.ok()) {
      // The message was shown and is still there, so it is remembered as seen, and the loop goes
      // on with the next one.
      kept.push_back(entry.name);
      std::fprintf(context.err, "mhs mailbox: cannot remove %s: %s\n", entry.name.c_str(),
                   status.message().c_str());
      continue;
    }
    ++removed;
  }
  if (clear) std::fprintf(context.out, "Removed %d message%s\n", removed, removed == 1 ? "" : "s");
  // Written after every look, with or without --new. Names removed by --clear drop out, so a later
  // message that reuses such a file name counts as new.
  status = WriteSeen(dos, mailbox, kept);
  // The look itself went well; only the next --new will show more.
  if (!status.ok()) {
    std::fprintf(context.err, "mhs mailbox: note: this look is not remembered: %s\n",
                 status.message().c_str());
  }
  return kExitOk;
}

}  // namespace orvik::mhs
