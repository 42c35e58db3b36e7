// mhs send: queues one SMF-70 message for a gateway host or a local user.
#include <string>
#include <vector>

#include "common/dates.h"
#include "common/text.h"
#include "mail/smf_message.h"
#include "mhs/commands.h"
#include "mhs/file_copy.h"
#include "mhs/message_placement.h"
#include "mhs/router.h"

namespace orvik::mhs {

namespace {

constexpr const char* kHelp =
    "usage: mhs send --to ADDR --from ADDR --subject TEXT [--text FILE|-]\n"
    "                [--attach FILE [--attach-name NAME]] [--header \"Keyword: value\"]...\n"
    "Writes one SMF-70 message (header lines To, From, Date, Attachment,\n"
    "Attachment-Name, Subject, then every --header line; an empty line; the text,\n"
    "every line ended by CR LF) and puts it where MHS would, by the host of the\n"
    "To address (\"user @ host\", \"user.app @ host {ext}\"; case does not matter):\n"
    "  a gateway host  -> GATES\\<gateway>\\OUT, the attachment in its OPARCEL\n"
    "  the local host  -> the user's mailbox USERS\\<user>, the attachment in its\n"
    "                     PARCEL (an address without a host is a local user)\n"
    "Queue files get unique names without extension. Prints the message's DOS path.\n"
    "options:\n"
    "  --to ADDR            the recipient\n"
    "  --from ADDR          the sender\n"
    "  --subject TEXT       the subject (may be empty)\n"
    "  --text FILE|-        the message text from a file or standard input\n"
    "                       (default: no text)\n"
    "  --attach FILE        a file to attach\n"
    "  --attach-name NAME   the name the recipient sees (default: the file's name)\n"
    "  --header LINE        one more header line \"Keyword: value\" (repeatable)\n"
    "FILE is a DOS path when it starts with a drive letter (F:\\NOTE.TXT), else a\n"
    "host path.\n";

// The file-name part of a host or DOS path.
std::string FileNameOf(const std::string& path) {
  // A host name may contain a backslash, so only DOS paths are split there: F:\NOTE.TXT gives
  // NOTE.TXT, while a path without a separator is returned whole.
  size_t slash = path.find_last_of(IsDosPath(path) ? "\\/" : "/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Status ReadStandardInput(std::FILE* in, std::string* text) {
  char block[8192];
  // fread returns 0 at the end of input and on an error alike, so ferror has to tell the two apart
  // after the loop.
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof(block), in)) > 0) text->append(block, got);
  if (std::ferror(in)) return Status::IoError("cannot read the text from standard input");
  return Status::Ok();
}

// Returns the bytes as read, without touching line ends; SendCommand passes them through
// ToMessageText afterwards.
Status ReadText(MhsContext& context, const std::string& source, std::string* text) {
  if (source == "-") return ReadStandardInput(context.in, text);
  std::string hostPath;
  ORVIK_RETURN_IF_ERROR(ResolveSourcePath(*context.dos, source, &hostPath));
  Status status = ReadWholeHostFile(context.dos->fs(), hostPath, text);
  if (!status.ok()) return status.WithContext("cannot read the text");
  return Status::Ok();
}

// These values are pasted into header lines. A line break inside one would start a further header
// line, and two in a row would end the header early and turn the rest into text.
Status CheckOneLine(const std::string& what, const std::string& value) {
  if (HasLineBreak(value) || value.find('\0') != std::string::npos) {
    return Status::Invalid(what + " must be one line");
  }
  return Status::Ok();
}

// Has wording only for routes that cannot be delivered to. The empty default is not reached from
// SendCommand, which calls this after ruling out mailbox and gateway routes.
std::string RouteProblem(const Route& route, const std::string& address) {
  switch (route.kind) {
    case RouteKind::kUnknownUser:
      return "unknown user " + route.target + " (no mailbox for " + address + "; mhs init --user " +
             "makes one)";
    case RouteKind::kUnknownHost:
      return "unknown host " + route.target + " in " + address +
             " (neither the local host nor a gateway host)";
    case RouteKind::kNoQueue:
      return "gateway " + route.target + " has no queue directories";
    default:
      return "";
  }
}

}  // namespace

// Works from cheap checks to lasting effects: options first, then the route, then the text and
// attachment, and PlaceMessage last. A failure in an earlier step therefore returns before the
// message is handed over for queuing.
int SendCommand(MhsContext& context, const Arguments& arguments) {
  const std::string command = "send";
  CommandOptions options;
  bool done = false;
  int exit = ParseCommandOptions(context, command, kHelp,
                                 {{"to", true, false},
                                  {"from", true, false},
                                  {"subject", true, false},
                                  {"text", true, false},
                                  {"attach", true, false},
                                  {"attach-name", true, false},
                                  {"header", true, true}},
                                 arguments, &options, &done);
  // When done is set, exit already holds the command's result and nothing more may run.
  if (done) return exit;
  if (!options.positionals().empty()) {
    return UsageError(context, command, "unexpected argument \"" + options.positionals()[0] + "\"");
  }
  // Tests presence and not content, because an empty subject is allowed; an empty --to is refused
  // separately below.
  for (const char* required : {"to", "from", "subject"}) {
    if (!options.Has(required)) {
      return UsageError(context, command, std::string("--") + required + " is required");
    }
  }
  if (options.Has("attach-name") && !options.Has("attach")) {
    return UsageError(context, command, "--attach-name needs --attach");
  }
  const std::string to = options.Value("to");
  const std::string from = options.Value("from");
  const std::string subject = options.Value("subject");
  // Without --attach-name the recipient sees the last part of the attached path. That derived name
  // goes through CheckOneLine too, since a host file name can itself contain a line break.
  std::string attachName = options.Value("attach-name", FileNameOf(options.Value("attach")));
  // Each later check runs only while status is still ok, so the first problem found is the one
  // reported.
  Status status = CheckOneLine("--to", to);
  if (status.ok()) status = CheckOneLine("--from", from);
  if (status.ok()) status = CheckOneLine("--subject", subject);
  if (status.ok()) status = CheckOneLine("--attach-name", attachName);
  if (status.ok() && Trim(to).empty()) status = Status::Invalid("--to is empty");
  for (const std::string& line : options.Values("header")) {
    std::string keyword, value;
    if (status.ok()) status = CheckOneLine("--header", line);
    // A line such as ": x" splits but has an empty keyword and is refused, while "Keyword:" with
    // nothing after the colon is accepted.
    if (status.ok() && (!SplitHeaderLine(line, &keyword, &value) || keyword.empty())) {
      status = Status::Invalid("--header \"" + line + "\" is not \"Keyword: value\"");
    }
  }
  if (!status.ok()) return UsageError(context, command, status.message());

  Dos& dos = *context.dos;
  MailTree tree;
  Router router;
  status = OpenMailTree(context, true, &tree);
  if (status.ok()) status = router.Load(dos, tree);
  if (!status.ok()) return Fail(context, command, status);
  Route route = router.RouteAddress(to);
  // Only these two kinds lead to a place for the message. Refusing the others here means a wrong
  // address is reported before standard input is read.
  if (route.kind != RouteKind::kMailbox && route.kind != RouteKind::kGateway) {
    return Fail(context, command, Status::NotFound(RouteProblem(route, to)));
  }

  SmfMessage message;
  if (options.Has("text")) {
    std::string text;
    status = ReadText(context, options.Value("text"), &text);
    if (!status.ok()) return Fail(context, command, status);
    message.text = ToMessageText(text);
  }
  std::vector<AttachmentSource> attachments;
  // Read once and used for both parts of the Date line, so that the date and the time cannot fall
  // on different sides of midnight.
  DateTime now = context.clock->Now();
  message.headerLines = {"To: " + to, "From: " + from,
                         "Date: " + FormatDate(now) + " " + FormatTime(now)};
  if (options.Has("attach")) {
    AttachmentSource attachment;
    // Resolving, the stat and the file type check share one status, so each failure gets the same
    // "cannot attach" context. A directory passes the stat and is stopped by the isRegular test.
    status = ResolveSourcePath(dos, options.Value("attach"), &attachment.hostPath);
    HostFileInfo info;
    if (status.ok()) status = dos.fs().Stat(attachment.hostPath, &info);
    if (status.ok() && !info.isRegular) status = Status::Invalid("not a regular file");
    if (!status.ok()) {
      return Fail(context, command, status.WithContext("cannot attach " + options.Value("attach")));
    }
    // Must be taken before the push below, so that it is the index of the Attachment line: with
    // To, From and Date already present it is 3. The line is pushed without a value, and the index
    // tells PlaceMessage which line belongs to this attachment.
    attachment.headerIndex = message.headerLines.size();
    attachments.push_back(attachment);
    message.headerLines.push_back("Attachment: ");
    message.headerLines.push_back("Attachment-Name: " + attachName);
  }
  // Subject follows the attachment lines, and the extra header lines come last in the order they
  // were given, as the help text promises.
  message.headerLines.push_back("Subject: " + subject);
  for (const std::string& line : options.Values("header")) message.headerLines.push_back(line);

  std::string queued;
  status = PlaceMessage(dos, PlaceOf(tree, route), message, attachments, &queued);
  if (!status.ok()) return Fail(context, command, status);
  // Standard output gets the path only after the message was placed, so a script can take any
  // output line as the queued file.
  std::fprintf(context.out, "%s\n", queued.c_str());
  return kExitOk;
}

}  // namespace orvik::mhs
