/*
 * Turns the MAIL or MV setting into one normalized mail directory and builds the paths below it by
 * plain string joining. ResolveMailDirectory hands back an absolute path ending in a backslash,
 * and the MailTree path methods depend on that, since they append GATES or USERS directly to
 * mailDir. The two list functions read the tree through Dos and differ on failure: one gives an
 * empty list, the other returns the error.
 */
#include "mhs/mail_tree.h"

#include "common/text.h"

namespace orvik::mhs {

std::string JoinDosPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '\\') return dir + name;
  return dir + "\\" + name;
}

std::string MailTree::GatewayDir(const std::string& gateway) const {
  return mailDir + "GATES\\" + UpperCase(gateway);
}

std::string MailTree::GatewayDirArgument(const std::string& gateway) const {
  return GatewayDir(gateway) + "\\";
}

std::string MailTree::GatewayQueue(const std::string& gateway, const std::string& queue) const {
  return GatewayDir(gateway) + "\\" + queue;
}

std::string MailTree::MailboxDir(const std::string& user) const {
  return mailDir + "USERS\\" + UpperCase(user);
}

std::string MailTree::MailboxParcelDir(const std::string& user) const {
  return MailboxDir(user) + "\\PARCEL";
}

std::vector<std::string> ListSubdirectories(const Dos& dos, const std::string& dosDir) {
  std::vector<std::string> names;
  std::vector<DosDirEntry> entries;
  uint8_t wanted = kAttrDirectory | kAttrHidden | kAttrSystem;
  // A failed search looks the same to the caller as a directory without subdirectories, so no
  // error is reported.
  if (!dos.Search(JoinDosPath(dosDir, "*.*"), wanted, &entries).ok()) return names;
  for (const DosDirEntry& entry : entries) {
    // A DOS search with the directory attribute returns ordinary files along with directories, so
    // the files are dropped here, as are the entries for the directory itself and its parent.
    if ((entry.attributes & kAttrDirectory) == 0 || entry.name == "." || entry.name == "..") {
      continue;
    }
    names.push_back(UpperCase(entry.name));
  }
  return names;
}

Status ListMessageFiles(const Dos& dos, const std::string& dosDir,
                        std::vector<std::string>* names) {
  names->clear();
  std::vector<DosDirEntry> entries;
  // In DOS the pattern "*." matches names without an extension.
  ORVIK_RETURN_IF_ERROR(dos.Search(JoinDosPath(dosDir, "*."),
                                   kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive,
                                   &entries));
  for (const DosDirEntry& entry : entries) {
    if ((entry.attributes & kAttrDirectory) == 0) names->push_back(entry.name);
  }
  return Status::Ok();
}

bool IsValidMhsName(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name) {
    bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    bool allowed = letterOrDigit || c == '-' || c == '_' || c == '$' || c == '#' || c == '&' ||
                   c == '!' || c == '~';
    if (!allowed) return false;
  }
  return true;
}

namespace {

// Cuts at the first blank or tab, upper-cases, turns "/" into "\" and drops
// trailing backslashes.
std::string CleanDirectoryText(const std::string& value) {
  std::string text = UpperCase(value.substr(0, value.find_first_of(" \t")));
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  while (!text.empty() && text.back() == '\\') text.pop_back();
  return text;
}

}  // namespace

Status ResolveMailDirectory(const Dos& dos, const char* mailValue, const char* mvValue,
                            std::string* mailDir, std::string* source) {
  std::string text;
  // An empty value counts as unset, so an empty MAIL falls through to MV.
  if (mailValue != nullptr && *mailValue != '\0') {
    *source = "MAIL";
    text = CleanDirectoryText(mailValue);
  } else if (mvValue != nullptr && *mvValue != '\0') {
    *source = "MV";
    text = CleanDirectoryText(mvValue);
    // MV names the directory that holds MHS: MV=F:\ gives F:\MHS\MAIL\.
    text += "\\MHS\\MAIL";
  } else {
    return Status::Invalid(
        "MV is not set: set MV to the DOS directory that holds MHS (e.g. MV=F:\\) "
        "or MAIL to the mail directory");
  }
  // The length test comes first because text[1] may not exist. An MV value starting with a blank
  // leaves just \MHS\MAIL, whose second character is M, and is refused here too.
  if (text.size() < 2 || text[1] != ':') {
    return Status::Invalid(*source + "=" + (*source == "MAIL" ? mailValue : mvValue) +
                           ": not a DOS path with a drive letter");
  }
  if (text.size() == 2) text += "\\";  // a drive's root
  char drive = text[0];
  if (!dos.drives().IsMapped(drive)) {
    return Status::Invalid(*source + " names drive " + std::string(1, drive) +
                           ": which is not mapped (set ORVIK_DRIVES, e.g. " +
                           std::string(1, drive) + "=/srv/mhs)");
  }
  std::string absolute;
  Status status = dos.Absolute(text, &absolute);
  if (!status.ok()) return status.WithContext(*source);
  // Keeps the rule that mailDir ends with a backslash, without doubling one that is already there.
  if (absolute.empty() || absolute.back() != '\\') absolute += "\\";
  *mailDir = absolute;
  return Status::Ok();
}

}  // namespace orvik::mhs
