// The discussion lists' files, shared by the gateway and the administration
// program: this module owns every list file's name and format and the file
// operations on them, so nobody else builds a list path. A list named NAME
// in the gateway directory G has its settings (NAME.CFG), subscribers
// (NAME.SUB), list address (NAME.RAR), signature (NAME.SIG) and removal work
// (NAME.OSB) files in G PUBLIC\, and one history file per month
// (MM-YYYY.MSG) in its history directory G NAME\.
//
// Rules kept here:
// - A name that breaks the naming rule names no list: every path builder
//   refuses it, so no text of a request ever becomes part of a path.
// - Lines are read by ListLineReader (list_lines.h); every line written ends
//   with CR LF. A blank line of a subscribers file names nobody: it is
//   skipped, and a removal does not write it back.
// - The subscribers file is changed only under an exclusive lock and read
//   under a shared one (DOS sharing modes, advisory flock), each waited for
//   at most the given time; kBusy when another program keeps it longer.
// - An append writes its line in one call and flushes it to disk; a
//   removal writes the work file, flushes it and replaces the subscribers
//   file with it in one rename, so the old or the new list exists whole at
//   every moment.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "mail/list_lines.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

inline constexpr char kDefaultListName[] = "LIBRARY";
inline constexpr size_t kMaxListNameLength = 8;

enum class ListFile {
  kSettings,     // .CFG
  kSubscribers,  // .SUB
  kListAddress,  // .RAR
  kSignature,    // .SIG
  kRemovalWork,  // .OSB
};

// Blanks trimmed, upper case, kDefaultListName for an empty text. The result
// is the name the answers show, whether or not it names a list.
std::string NormalizeListName(std::string_view text);
// One to eight characters DOS allows in a file name (no blank, no ".", no
// "\", "/", ":", "*", "?", ...), and not the name of one of the gateway's
// own directories (IN, OUT, IPARCEL, OPARCEL, PUBLIC), which would make the
// list's history directory one of them.
bool IsValidListName(std::string_view name);

// gatewayDir PUBLIC\ + name + the file's extension; kInvalidArgument for a
// name that names no list. gatewayDir ends with a backslash.
Status ListFilePath(const std::string& gatewayDir, const std::string& name, ListFile file,
                    std::string* path);
// gatewayDir + name + "\".
Status HistoryDirectory(const std::string& gatewayDir, const std::string& name, std::string* path);
// The history directory + "MM-YYYY.MSG" for the month of `date`.
Status HistoryFilePath(const std::string& gatewayDir, const std::string& name, const DateTime& date,
                       std::string* path);

// The settings of one list as the gateway holds them. Every text field is
// one line of the settings file, taken whole with leading blanks skipped;
// a line the file lacks is empty.
struct ListSettings {
  std::string name;
  bool exists = false;  // the settings file was found
  std::string description;
  std::string administrator;
  std::string approvalFlag;
  double sizeLimitKb = 0;  // the number the line starts with; 0 when none
  std::string historyFlag;
  std::string repliesFlag;
  std::string distributionFlag;
};

// A flag line holds the letter (either case), blanks around it ignored.
bool FlagIs(const std::string& flag, char letter);
// Subscriptions to the list need the administrator's approval unless its
// approval flag is N.
bool NeedsApproval(const ListSettings& settings);

// The fields of the list's settings file as it stands, changing nothing
// (a five-line file gives empty replies and distribution flags).
Status ReadSettingsFile(Dos& dos, const std::string& gatewayDir, const std::string& name,
                        ListSettings* settings);
// Reads the list `name` (already normalized). A name that names no list, or
// a missing settings file, gives settings with exists false and nothing is
// created. A five-line settings file gets the lines Y and Y appended (under
// an exclusive lock); a missing subscribers file is created empty.
Status ReadListSettings(Dos& dos, const std::string& gatewayDir, const std::string& name,
                        int lockWaitMs, ListSettings* settings);

// Opens a list file with the sharing mode `share` (kDenyWrite to read,
// kExclusive to change it), waiting at most lockWaitMs while another
// program holds it (kBusy after that). The lock is always on the file the
// name holds when it is granted: a file replaced meanwhile is opened anew.
Status OpenLockedListFile(Dos& dos, const std::string& path, DosShare share, int lockWaitMs,
                          DosFile* file);

// The subscribers of a list, line by line, under a shared lock held until
// Close. Blank lines are skipped.
class SubscriberReader {
 public:
  Status Open(Dos& dos, const std::string& gatewayDir, const std::string& name, int lockWaitMs);
  // The next line as written in the file; *end is set past the last.
  Status Next(std::string* line, bool* end);
  // Back to the first line.
  Status Rewind();
  Status Close();

 private:
  DosFile file_;
  ListLineReader reader_;
};

// Whether one line of the subscribers file has the ComparisonForm
// `addressForm` (the ComparisonForm of an address, made once for a whole
// file), letter case ignored.
bool SameSubscriber(const std::string& line, const std::string& addressForm);
Status IsSubscriber(Dos& dos, const std::string& gatewayDir, const std::string& name,
                    const std::string& address, int lockWaitMs, bool* member);
// Appends the WrittenForm of the address as one line.
Status AppendSubscriber(Dos& dos, const std::string& gatewayDir, const std::string& name,
                        const std::string& address, int lockWaitMs);
// Removes every line that names the address; the other lines stay in their
// order, each rewritten as its WrittenForm. *removed receives the
// WrittenForm of each line removed (empty: not found, and the file and
// the directory are as they were).
Status RemoveSubscriber(Dos& dos, const std::string& gatewayDir, const std::string& name,
                        const std::string& address, int lockWaitMs,
                        std::vector<std::string>* removed);

// Reads, changes and rewrites the subscribers file as one step under its
// exclusive lock: `edit` gets the file's lines as they are now (blank lines
// skipped; none when the file is missing) and leaves the lines to keep, in
// the order to write them. They are written to the work file, flushed and
// put in place of the subscribers file by one rename, so a change another
// program made before the lock was granted is in what `edit` sees and
// nothing it makes later is lost.
Status RewriteSubscribers(Dos& dos, const std::string& gatewayDir, const std::string& name,
                          int lockWaitMs,
                          const std::function<void(std::vector<std::string>* lines)>& edit);
// Makes the subscribers file when it is missing; one that is there keeps
// what it holds.
Status EnsureSubscribersFile(Dos& dos, const std::string& gatewayDir, const std::string& name);

// The settings file's lines as written (at most seven); *found false when
// the list has no settings file.
Status ReadSettingsFileLines(Dos& dos, const std::string& gatewayDir, const std::string& name,
                             bool* found, std::vector<std::string>* lines);
// Writes the file whole, each line ending with CR LF, under a temporary
// name that is flushed and renamed into place, so a save cut short leaves
// the old file whole.
Status SaveSettingsFile(Dos& dos, const std::string& gatewayDir, const std::string& name,
                        const std::vector<std::string>& lines);
// The list address as the file's one line, saved as the settings are; an
// empty address deletes the file (a missing one is no error).
Status SaveListAddress(Dos& dos, const std::string& gatewayDir, const std::string& name,
                       const std::string& address);
// Deletes the list: its settings and subscribers files and its history
// directory with the files in it; the list address file stays. Every step
// is tried whatever the one before it gave; the first failure is answered.
Status DeleteListFiles(Dos& dos, const std::string& gatewayDir, const std::string& name);
// The names of the lists that have a subscribers file, in the order the
// directory search gives them.
Status FindListNames(Dos& dos, const std::string& gatewayDir, std::vector<std::string>* names);

// The list address file's text before its first line end; *exists false
// (and *address empty) when the file is missing or holds no address.
Status ReadListAddress(Dos& dos, const std::string& gatewayDir, const std::string& name,
                       std::string* address, bool* exists);

// A number as the history and the distributed messages print it: a blank
// before a value that is not negative, no decimal point for a whole number.
std::string FormatListNumber(double value);
// An attachment passes on to the subscribers when its size in bytes divided
// by 1024 is less than the limit in KB.
bool IsWithinSizeLimit(uint64_t size, double limitKb);
enum class AttachmentFate { kAttributeFile, kWithinLimit, kOverLimit };
// "Attached File: NAME " followed by " Not distributed!", "( 1234 bytes)"
// or " Exceeded the 51200 byte limit.".
std::string AttachedFileLine(const std::string& attachmentName, AttachmentFate fate, uint64_t size,
                             double limitKb);

// One entry of a list's history.
struct HistoryEntry {
  DateTime when;
  std::string sender;  // the PersonalNameForm of the sender
  std::string subject;
  std::string attachedFileLine;  // empty when the message had no attachment
  std::string textPath;          // DOS path of the message text; empty for none
};
// Appends the entry to the month's history file, creating the history
// directory and the file when they are missing, and flushes it to disk.
Status AppendHistoryEntry(Dos& dos, const std::string& gatewayDir, const std::string& name,
                          const HistoryEntry& entry);
// The parts of AppendHistoryEntry, for a caller that appends the entry
// itself (at a commit): the history directory, made when missing, and the
// month's file name in it; and the entry's text written into `out`.
Status PrepareHistoryFile(Dos& dos, const std::string& gatewayDir, const std::string& name,
                          const DateTime& when, std::string* directory, std::string* fileName);
Status WriteHistoryEntry(Dos& dos, const HistoryEntry& entry, DosFile& out);

}  // namespace orvik
