// mhs init: lays out a mail directory.
#include <algorithm>
#include <string>
#include <vector>

#include "common/text.h"
#include "mail/netdir_table.h"
#include "mhs/commands.h"
#include "mhs/file_copy.h"

namespace orvik::mhs {

namespace {

// The defaults and options named here are repeated by hand in InitCommand, so a change in one
// place needs the same change in the other.
constexpr const char* kHelp =
    "usage: mhs init [--host NAME] [--description TEXT] [--admin NAME]\n"
    "                [--version LETTER] [--gateway NAME]... [--user NAME]... [--force]\n"
    "Lays out the mail directory (from MAIL, or MV\\MHS\\MAIL\\):\n"
    "  PUBLIC\\NETDIR.TAB   first record: the local host (its name, description,\n"
    "                      administrator, MHS version letter); then one gateway\n"
    "                      record (kind 8) per --gateway\n"
    "  PUBLIC\\NETMGR.QUE   queue header with no records\n"
    "  PUBLIC\\MAISER00.DAT the running marker\n"
    "  GATES\\NAME\\        IN, OUT, IPARCEL, OPARCEL and PUBLIC for each --gateway\n"
    "  USERS\\NAME\\        a mailbox (with PARCEL for attachments) for each --user\n"
    "                      and for the administrator\n"
    "options:\n"
    "  --host NAME         the local host's MHS name (default HQ)\n"
    "  --description TEXT  the local host's description, at most 24 characters\n"
    "                      (default \"Head Office\")\n"
    "  --admin NAME        the MHS administrator's user name (default ADMIN)\n"
    "  --version LETTER    the MHS version letter (default F)\n"
    "  --gateway NAME      a gateway host (repeatable)\n"
    "  --user NAME         a local user with a mailbox (repeatable)\n"
    "  --force             replace an existing NETDIR.TAB and NETMGR.QUE\n"
    "Names are MHS names: 1 to 8 letters, digits or - _ $ # & ! ~.\n";

// The first argument says which option is at fault, so the message can read: user name "A B" is
// not an MHS name.
Status CheckName(const std::string& what, const std::string& name) {
  if (!IsValidMhsName(name)) {
    return Status::Invalid(what + " \"" + name +
                           "\" is not an MHS name (1 to 8 letters, digits or - _ $ # & ! ~)");
  }
  return Status::Ok();
}

// Makes the directory unless it is there.
Status EnsureDirectory(Dos& dos, const std::string& dosPath) {
  // A directory that already exists counts as success, which lets init run again over a partly
  // made tree.
  if (dos.IsDirectory(dosPath)) return Status::Ok();
  Status status = dos.MakeDirectory(dosPath);
  if (!status.ok()) return status.WithContext("cannot make " + dosPath);
  return Status::Ok();
}

// Makes every missing directory of the path below its drive's root.
Status EnsureDirectoryPath(Dos& dos, const std::string& dosPath) {
  // The path must start with a drive letter, colon and backslash. Trailing backslashes are
  // dropped, but never the one in "F:\", so the first three characters remain the root.
  std::string path = dosPath;
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  std::string root = path.substr(0, 3);
  // The root is only checked, not made: it stands for a host directory that the drive mapping has
  // to supply.
  if (!dos.IsDirectory(root)) {
    return Status::NotFound("drive " + path.substr(0, 2) +
                            " is mapped to a host directory that does not exist");
  }
  // Each backslash after the root ends one level: "F:\MV\MHS" makes "F:\MV", then finds no more
  // backslashes and makes the whole path. The break must follow that last step, or the deepest
  // directory would be left out.
  for (size_t slash = path.find('\\', 3);; slash = path.find('\\', slash + 1)) {
    ORVIK_RETURN_IF_ERROR(EnsureDirectory(dos, path.substr(0, slash)));
    if (slash == std::string::npos) break;
  }
  return Status::Ok();
}

// Publishes a file, replacing an older one when `replace` is set.
Status WriteTableFile(Dos& dos, const std::string& dosPath, const std::string& bytes,
                      bool replace) {
  if (dos.Exists(dosPath)) {
    // An existing file is left as it is and counts as success; its contents are not compared with
    // the new bytes.
    if (!replace) return Status::Ok();
    // The old file has to go first, since PublishNewFile fails with kExists when the name is
    // taken.
    Status removed = dos.Delete(dosPath);
    if (!removed.ok()) return removed.WithContext("cannot replace " + dosPath);
  }
  Status status = PublishNewFile(dos, dosPath, bytes);
  if (!status.ok()) return status.WithContext("cannot write " + dosPath);
  return Status::Ok();
}

// Gives "A, B" for two names and "none" for an empty list, for the closing message.
std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "none" : text;
}

}  // namespace

// Works in stages: parse the options, check every value, see whether a table exists, make the
// directories, then write the files. Bad values therefore end in a usage error before any
// directory or file is made.
int InitCommand(MhsContext& context, const Arguments& arguments) {
  const std::string command = "init";
  CommandOptions options;
  bool done = false;
  // The two flags after each option name say whether it takes a value and whether it may be
  // repeated.
  int exit = ParseCommandOptions(context, command, kHelp,
                                 {{"host", true, false},
                                  {"description", true, false},
                                  {"admin", true, false},
                                  {"version", true, false},
                                  {"gateway", true, true},
                                  {"user", true, true},
                                  {"force", false, false}},
                                 arguments, &options, &done);
  // When done is set, the exit code is already decided and nothing more may run.
  if (done) return exit;
  if (!options.positionals().empty()) {
    return UsageError(context, command, "unexpected argument \"" + options.positionals()[0] + "\"");
  }

  LocalHostRecord host;
  // Names are upper-cased before they are compared, so neither duplicates nor a gateway named like
  // the host can slip through by a difference in case.
  host.hostName = UpperCase(options.Value("host", "HQ"));
  host.hostDescription = options.Value("description", "Head Office");
  host.adminName = UpperCase(options.Value("admin", "ADMIN"));
  std::string version = UpperCase(options.Value("version", "F"));
  std::vector<std::string> gateways, users;
  for (const std::string& name : options.Values("gateway")) gateways.push_back(UpperCase(name));
  for (const std::string& name : options.Values("user")) users.push_back(UpperCase(name));
  // The administrator gets a mailbox like any user. Naming the same person with --user does no
  // harm, because the duplicate is removed below.
  users.push_back(host.adminName);
  // unique drops only neighbouring duplicates, hence the sort: --user bob --user BOB with the
  // default administrator leaves ADMIN and BOB.
  for (auto* names : {&gateways, &users}) {
    std::sort(names->begin(), names->end());
    names->erase(std::unique(names->begin(), names->end()), names->end());
  }

  // Each later check runs only while the status is still good, so the message is about the first
  // problem found.
  Status status = CheckName("host name", host.hostName);
  if (status.ok()) status = CheckName("administrator", host.adminName);
  for (const std::string& name : gateways) {
    if (status.ok()) status = CheckName("gateway name", name);
    if (status.ok() && name == host.hostName) {
      status = Status::Invalid("gateway " + name + " cannot have the local host's name");
    }
  }
  for (const std::string& name : users) {
    if (status.ok()) status = CheckName("user name", name);
  }
  // The description field has 25 bytes, so 24 characters leave room for its NUL. The explicit
  // length 3 keeps the NUL in the search set; without it the literal would end there and only CR
  // and LF would be looked for.
  if (status.ok() &&
      (host.hostDescription.size() > 24 ||
       host.hostDescription.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)) {
    status = Status::Invalid("the description must be one line of at most 24 characters");
  }
  // The length is tested before the letter, so an empty value is refused without looking at it.
  // "f" passes because it was upper-cased above, while "FF" and "1" do not.
  if (status.ok() && (version.size() != 1 || version[0] < 'A' || version[0] > 'Z')) {
    status = Status::Invalid("the version must be one letter A to Z, not \"" + version + "\"");
  }
  if (!status.ok()) return UsageError(context, command, status.message());
  host.mhsVersion = version[0];

  Dos& dos = *context.dos;
  MailTree tree;
  status = OpenMailTree(context, false, &tree);
  if (!status.ok()) return Fail(context, command, status);
  bool force = options.Has("force");
  // Only the directory table decides whether the mail directory counts as laid out. A marker or
  // queue file left by an unfinished run does not stop a new one.
  if (!force && dos.Exists(tree.DirectoryTablePath())) {
    return Fail(context, command,
                Status::Error(StatusCode::kExists,
                              tree.DirectoryTablePath() + " exists already (--force replaces it)"));
  }

  // Parents are listed before the directories inside them, because EnsureDirectory does not make
  // missing levels above the one it is given.
  std::vector<std::string> directories = {tree.PublicDir(), tree.GatesDir(), tree.UsersDir()};
  for (const std::string& gateway : gateways) {
    directories.push_back(tree.GatewayDir(gateway));
    for (const char* queue : kGatewayQueues) {
      directories.push_back(tree.GatewayQueue(gateway, queue));
    }
  }
  for (const std::string& user : users) {
    directories.push_back(tree.MailboxDir(user));
    directories.push_back(tree.MailboxParcelDir(user));
  }
  // The mail directory's own path may lack several levels, so it is made level by level first.
  // After a failure the loop makes nothing more and the first error is kept.
  status = EnsureDirectoryPath(dos, tree.mailDir);
  for (const std::string& directory : directories) {
    if (status.ok()) status = EnsureDirectory(dos, directory);
  }
  // NETDIR.TAB comes last: while it is missing, init may simply be run again.
  if (status.ok()) status = WriteTableFile(dos, tree.RunningMarkerPath(), "", false);
  if (status.ok()) {
    // Without --force a queue that is already there is kept with its records; with --force it is
    // replaced by an empty one.
    status = WriteTableFile(dos, tree.ManagerQueuePath(), BuildManagerQueueHeader(host.mhsVersion),
                            force);
  }
  if (status.ok()) {
    // The table holds only the gateways given in this run. With --force, a gateway from the old
    // table that is not named again loses its record, though its directories stay, as nothing here
    // removes directories.
    status =
        WriteTableFile(dos, tree.DirectoryTablePath(), BuildDirectoryTable(host, gateways), force);
  }
  if (!status.ok()) return Fail(context, command, status);

  // The lists shown are the sorted ones without duplicates, and the users include the
  // administrator.
  std::fprintf(context.out, "Mail directory %s laid out for host %s (gateways: %s; users: %s)\n",
               tree.mailDir.c_str(), host.hostName.c_str(), JoinNames(gateways).c_str(),
               JoinNames(users).c_str());
  return kExitOk;
}

}  // namespace orvik::mhs
