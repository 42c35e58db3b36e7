/*
 * Reads and changes the files behind a discussion list, found by turning a checked list name into
 * a path under the gateway directory. Adding, removing and rewriting subscribers happen under an
 * exclusive lock from OpenLockedListFile, which also checks that the name still leads to the
 * locked file, because rewrites put a new file in place by rename. Settings are read without that
 * lock, except while an old five-line file is upgraded. Settings and list addresses are saved
 * whole through a temporary file, and history entries are appended to one file per month.
 */
#include "mail/list_files.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

#include "common/dates.h"
#include "common/text.h"
#include "mail/address_forms.h"

namespace orvik {
namespace {

constexpr int kDosSharingViolation = 32;
// How often a held lock is tried again while waiting for it.
constexpr std::chrono::milliseconds kLockRetry(25);
// A file replaced this often while its lock is granted is in use by a
// program that keeps replacing it.
constexpr int kMaxReopens = 16;
// Lines a settings file has; one more tells a seven-line file from a longer one.
constexpr size_t kSettingsLines = 7;
// A file of exactly this many lines lacks the replies and distribution flags; UpgradeOldSettings
// adds both as Y.
constexpr size_t kOldSettingsLines = 5;
// Serves both as the block in which AppendText reads and as the size at which RemoveSubscriber
// writes out kept lines.
constexpr size_t kWriteBlock = 64 * 1024;
// AppendText writes out the collected entry once it reaches this size; a smaller entry goes to the
// history file in a single write.
constexpr size_t kHistoryWriteBlock = 1024 * 1024;

// Refused as list names: HistoryDirectory puts a list's directory right beside these, so a list
// called IN would keep its history in the gateway's own queue.
constexpr std::array<std::string_view, 5> kGatewayDirectories = {"IN", "OUT", "IPARCEL", "OPARCEL",
                                                                 "PUBLIC"};

const char* ExtensionOf(ListFile file) {
  switch (file) {
    case ListFile::kSettings:
      return ".CFG";
    case ListFile::kSubscribers:
      return ".SUB";
    case ListFile::kListAddress:
      return ".RAR";
    case ListFile::kSignature:
      return ".SIG";
    case ListFile::kRemovalWork:
      return ".OSB";
  }
  // Reached only by a value that matches none of the cases above.
  return ".CFG";
}

Status NoList(const std::string& name) {
  return Status::Invalid("\"" + name + "\" is not a discussion list name");
}

Status Busy(const std::string& path) {
  return Status::Error(StatusCode::kBusy, path + ": in use by another program",
                       kDosSharingViolation);
}

// The number a text starts with (after blanks): sign, digits, decimal part;
// 0 when it starts otherwise.
double LeadingReal(const std::string& text) {
  const std::string s = Trim(text);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  double value = 0;
  // For "-12.5x" the digits give 1, then 12; the decimal part adds 5 * 0.1, the "x" ends the loop,
  // and the sign makes it -12.5.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) value = value * 10 + (s[i] - '0');
  if (i < s.size() && s[i] == '.') {
    double scale = 0.1;
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10) {
      value += (s[i] - '0') * scale;
    }
  }
  return negative ? -value : value;
}

// Reads up to `most` lines of an open file from its start.
Status ReadLines(DosFile& file, size_t most, std::vector<std::string>* lines) {
  lines->clear();
  // The file's position on entry does not matter, so a file that was read before can be passed
  // again.
  ORVIK_RETURN_IF_ERROR(file.Seek(0, SEEK_SET));
  ListLineReader reader;
  reader.Start(&file);
  // Stopping at the limit keeps a long file from being read to its end just to learn that it has
  // too many lines.
  while (lines->size() < most) {
    std::string line;
    bool end = false;
    ORVIK_RETURN_IF_ERROR(reader.Next(&line, &end));
    if (end) break;
    lines->push_back(std::move(line));
  }
  return Status::Ok();
}

// "" when the open file is empty or ends with a line end, else CR LF: what
// must come before a line appended to it, so that the line stands alone.
Status LineBreakBeforeAppend(DosFile& file, std::string* prefix) {
  prefix->clear();
  uint64_t size = 0;
  ORVIK_RETURN_IF_ERROR(file.Size(&size));
  // An empty file has no last byte, so the seek to one byte before the end must not be tried on
  // it.
  if (size == 0) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(file.Seek(-1, SEEK_END));
  char last = 0;
  size_t got = 0;
  ORVIK_RETURN_IF_ERROR(file.Read(&last, 1, &got));
  if (got == 1 && last != '\r' && last != '\n') *prefix = "\r\n";
  return Status::Ok();
}

// Appends `text` at the end of the open file in one write and flushes it.
Status AppendFlushed(DosFile& file, const std::string& text) {
  ORVIK_RETURN_IF_ERROR(file.Seek(0, SEEK_END));
  ORVIK_RETURN_IF_ERROR(file.Write(text));
  return file.Sync();
}

// CreateNew looks the name up itself: kExists says the file is there.
Status CreateIfMissing(Dos& dos, const std::string& path) {
  DosFile file;
  Status created = dos.CreateNew(path, &file);
  // When two programs create the file at the same moment, the one that comes second lands here and
  // carries on with the other's file.
  if (created.code() == StatusCode::kExists) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(created);
  return file.Close();
}

// Whether the name still holds the open file.
Status NamesOpenFile(Dos& dos, const std::string& path, DosFile& file, bool* same) {
  *same = false;
  // Device and inode identify the file itself. After a rename over the path, the open handle still
  // refers to the old inode while the name leads to the new one.
  HostFileInfo open;
  ORVIK_RETURN_IF_ERROR(file.Info(&open));
  std::string hostPath;
  HostFileInfo named;
  Status resolved = dos.Resolve(path, &hostPath, &named);
  // A name that is gone is no error here: *same stays false, and the caller learns the rest by
  // opening the path again.
  if (resolved.IsNotFound()) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(resolved);
  *same = named.device == open.device && named.inode == open.inode;
  return Status::Ok();
}

// The settings file's lines after the upgrade of a five-line file: the
// lines Y and Y appended, under an exclusive lock, unless another program
// has changed the file meanwhile.
Status UpgradeOldSettings(Dos& dos, const std::string& path, int lockWaitMs,
                          std::vector<std::string>* lines) {
  DosFile file;
  ORVIK_RETURN_IF_ERROR(OpenLockedListFile(dos, path, DosShare::kExclusive, lockWaitMs, &file));
  // The caller counted five lines without a lock, so they are read again under it. If another
  // program has upgraded the file in between, there are seven now and nothing is appended twice.
  ORVIK_RETURN_IF_ERROR(ReadLines(file, kSettingsLines + 1, lines));
  if (lines->size() == kOldSettingsLines) {
    std::string prefix;
    // Without this, a file ending in "N" with no line end would become "NY" and lose a line; with
    // it, the appended text starts with CR LF.
    ORVIK_RETURN_IF_ERROR(LineBreakBeforeAppend(file, &prefix));
    ORVIK_RETURN_IF_ERROR(AppendFlushed(file, prefix + "Y\r\nY\r\n"));
    // Keeps the caller's lines in step with the file, so it need not be read a third time.
    lines->push_back("Y");
    lines->push_back("Y");
  }
  return file.Close();
}

// Copies the text file into *entry, then writes what it holds in blocks.
Status AppendText(Dos& dos, const std::string& textPath, DosFile& history, std::string* entry) {
  bool exists = false;
  ORVIK_RETURN_IF_ERROR(dos.Lookup(textPath, &exists));
  // An entry whose text file is missing keeps its heading and gets no text.
  if (!exists) return Status::Ok();
  DosFile text;
  ORVIK_RETURN_IF_ERROR(dos.Open(textPath, DosAccess::kRead, DosShare::kDenyNone, &text));
  std::string block(kWriteBlock, '\0');
  char last = 0;
  for (;;) {
    size_t got = 0;
    ORVIK_RETURN_IF_ERROR(text.Read(block.data(), block.size(), &got));
    if (got == 0) break;
    // Remembered across blocks, because the read that finds the end returns no bytes. It stays NUL
    // for an empty text, which therefore gets no extra line.
    last = block[got - 1];
    entry->append(block, 0, got);
    // Only full portions are written here. What remains in *entry at the end is left for the
    // caller to write.
    if (entry->size() >= kHistoryWriteBlock) {
      ORVIK_RETURN_IF_ERROR(history.Write(*entry));
      entry->clear();
    }
  }
  // The text comes out as an imported text does in a message: a text that
  // ends with a line end is followed by one more, empty, line.
  if (last == '\n' || last == '\r') entry->append("\r\n");
  return text.Close();
}

}  // namespace

// Turns " sales " into "SALES" and blank text into the default name. It does not check the result;
// IsValidListName does that.
std::string NormalizeListName(std::string_view text) {
  const std::string name = UpperCase(Trim(text));
  return name.empty() ? std::string(kDefaultListName) : name;
}

bool IsValidListName(std::string_view name) {
  if (name.empty() || name.size() > kMaxListNameLength) return false;
  // ListFilePath adds the extension itself, so a name may not bring a dot of its own.
  if (name.find('.') != std::string_view::npos) return false;
  // Upper case first, so that "in" is refused just as "IN" is.
  const std::string upper = UpperCase(name);
  if (!IsValidDosName(upper)) return false;
  for (std::string_view reserved : kGatewayDirectories) {
    if (upper == reserved) return false;
  }
  return true;
}

// gatewayDir must end with "\", since "PUBLIC\" is added straight to it: "sales" with kSubscribers
// gives gatewayDir + "PUBLIC\SALES.SUB". An invalid name leaves *path empty.
Status ListFilePath(const std::string& gatewayDir, const std::string& name, ListFile file,
                    std::string* path) {
  path->clear();
  if (!IsValidListName(name)) return NoList(name);
  *path = gatewayDir + "PUBLIC\\" + UpperCase(name) + ExtensionOf(file);
  return Status::Ok();
}

// The history directory lies directly under the gateway directory, not in PUBLIC, and the returned
// path ends with "\" so that file names can be added to it.
Status HistoryDirectory(const std::string& gatewayDir, const std::string& name, std::string* path) {
  path->clear();
  if (!IsValidListName(name)) return NoList(name);
  *path = gatewayDir + UpperCase(name) + "\\";
  return Status::Ok();
}

Status HistoryFilePath(const std::string& gatewayDir, const std::string& name, const DateTime& date,
                       std::string* path) {
  ORVIK_RETURN_IF_ERROR(HistoryDirectory(gatewayDir, name, path));
  char month[16];
  // March 1996 gives "03-1996.MSG", which fits a DOS name of eight and three characters.
  std::snprintf(month, sizeof month, "%02d-%04d.MSG", date.month, date.year);
  *path += month;
  return Status::Ok();
}

// The whole trimmed flag has to be the letter: " y" matches 'Y', but "Yes" does not.
bool FlagIs(const std::string& flag, char letter) {
  return EqualsIgnoreCase(Trim(flag), std::string(1, letter));
}

// Only an explicit N switches approval off. An empty or unknown flag, such as that of a settings
// file cut short, still asks for it.
bool NeedsApproval(const ListSettings& settings) { return !FlagIs(settings.approvalFlag, 'N'); }

namespace {

// The settings file's lines (at most one more than it should have);
// *found false when there is no settings file for the name.
Status ReadSettingsLines(Dos& dos, const std::string& gatewayDir, const std::string& name,
                         bool* found, std::string* path, std::vector<std::string>* lines) {
  *found = false;
  lines->clear();
  // A name that cannot be a list's is answered like a list without settings: success, with *found
  // false.
  if (!ListFilePath(gatewayDir, name, ListFile::kSettings, path).ok()) return Status::Ok();
  bool exists = false;
  bool isDirectory = false;
  ORVIK_RETURN_IF_ERROR(dos.Lookup(*path, &exists, &isDirectory));
  if (!exists || isDirectory) return Status::Ok();
  DosFile file;
  ORVIK_RETURN_IF_ERROR(dos.Open(*path, DosAccess::kRead, DosShare::kDenyNone, &file));
  ORVIK_RETURN_IF_ERROR(ReadLines(file, kSettingsLines + 1, lines));
  *found = true;
  return file.Close();
}

void TakeSettingsLines(std::vector<std::string> lines, ListSettings* settings) {
  // Makes the indexes 0 to 6 valid whatever the file held: a short file is padded with empty lines
  // and an eighth line is dropped.
  lines.resize(kSettingsLines);
  for (std::string& line : lines) line = TrimLeft(line);
  settings->exists = true;
  settings->description = lines[0];
  settings->administrator = lines[1];
  settings->approvalFlag = lines[2];
  // A line that does not start with a number gives 0, and under a limit of 0 IsWithinSizeLimit
  // accepts no size at all.
  settings->sizeLimitKb = LeadingReal(lines[3]);
  settings->historyFlag = lines[4];
  settings->repliesFlag = lines[5];
  settings->distributionFlag = lines[6];
}

}  // namespace

// Changes nothing on disk: a five-line file is taken as it is, with its last two flags empty.
// ReadListSettings is the one that upgrades it.
Status ReadSettingsFile(Dos& dos, const std::string& gatewayDir, const std::string& name,
                        ListSettings* settings) {
  *settings = ListSettings();
  settings->name = name;
  bool found = false;
  std::string path;
  std::vector<std::string> lines;
  ORVIK_RETURN_IF_ERROR(ReadSettingsLines(dos, gatewayDir, name, &found, &path, &lines));
  if (found) TakeSettingsLines(std::move(lines), settings);
  return Status::Ok();
}

Status ReadListSettings(Dos& dos, const std::string& gatewayDir, const std::string& name,
                        int lockWaitMs, ListSettings* settings) {
  *settings = ListSettings();
  settings->name = name;
  bool found = false;
  std::string path;
  std::vector<std::string> lines;
  ORVIK_RETURN_IF_ERROR(ReadSettingsLines(dos, gatewayDir, name, &found, &path, &lines));
  // Returns before the subscribers file is touched, so asking for an unknown name does not create
  // a list.
  if (!found) return Status::Ok();
  if (lines.size() == kOldSettingsLines) {
    ORVIK_RETURN_IF_ERROR(UpgradeOldSettings(dos, path, lockWaitMs, &lines));
  }
  TakeSettingsLines(std::move(lines), settings);
  std::string subscribers;
  ORVIK_RETURN_IF_ERROR(ListFilePath(gatewayDir, name, ListFile::kSubscribers, &subscribers));
  // FindListNames goes by the subscribers files, so a list that has settings must have one, even
  // if empty, to be found.
  return CreateIfMissing(dos, subscribers);
}

Status OpenLockedListFile(Dos& dos, const std::string& path, DosShare share, int lockWaitMs,
                          DosFile* file) {
  using Clock = std::chrono::steady_clock;
  // A steady clock keeps the wait unaffected by changes to the system time. With lockWaitMs 0 a
  // busy file is tried once.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(lockWaitMs);
  const DosAccess access = share == DosShare::kExclusive ? DosAccess::kReadWrite : DosAccess::kRead;
  int reopens = 0;
  for (;;) {
    Status opened = dos.Open(path, access, share, file);
    if (opened.ok()) {
      // A program that replaced the file while we waited for its lock has
      // left us holding the old one: the name must hold the file locked.
      bool same = false;
      Status checked = NamesOpenFile(dos, path, *file, &same);
      if (checked.ok() && same) return Status::Ok();
      (void)file->Close();
      ORVIK_RETURN_IF_ERROR(checked);
      // These retries neither sleep nor look at the deadline, so they need their own bound:
      // sixteen reopenings are allowed, and the seventeenth mismatch is reported as busy.
      if (++reopens > kMaxReopens) return Busy(path);
      continue;
    }
    // Other failures go back at once; callers depend on this to tell a missing file from a locked
    // one.
    if (opened.code() != StatusCode::kBusy) return opened;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return Busy(path);
    // With 10 ms left it sleeps 10 rather than 25, and the loop then makes one last try before it
    // gives up.
    std::this_thread::sleep_for(std::min<Clock::duration>(kLockRetry, deadline - now));
  }
}

// The deny-write lock is held until Close, so the list cannot be changed halfway through a
// reading. A reader used before is closed first, which gives up its earlier lock.
Status SubscriberReader::Open(Dos& dos, const std::string& gatewayDir, const std::string& name,
                              int lockWaitMs) {
  (void)file_.Close();
  reader_.Start(nullptr);
  std::string path;
  ORVIK_RETURN_IF_ERROR(ListFilePath(gatewayDir, name, ListFile::kSubscribers, &path));
  Status opened = OpenLockedListFile(dos, path, DosShare::kDenyWrite, lockWaitMs, &file_);
  // A list without a subscribers file has no subscribers.
  if (opened.IsNotFound()) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(opened);
  reader_.Start(&file_);
  return Status::Ok();
}

Status SubscriberReader::Next(std::string* line, bool* end) {
  for (;;) {
    ORVIK_RETURN_IF_ERROR(reader_.Next(line, end));
    // Blank lines are skipped here, so callers see only lines with content or the end.
    if (*end || !IsBlankListLine(*line)) return Status::Ok();
  }
}

// Goes back to the first subscriber without giving up the lock, so a second pass sees the same
// list.
Status SubscriberReader::Rewind() {
  if (!file_.isOpen()) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(file_.Seek(0, SEEK_SET));
  reader_.Start(&file_);
  return Status::Ok();
}

Status SubscriberReader::Close() {
  // Detached first, so that the line reader does not keep pointing at a closed file.
  reader_.Start(nullptr);
  return file_.Close();
}

// addressForm must already be a ComparisonForm, which lets callers build it once before their
// loop. The line "USER.MAIL @ HQ (note)" matches "user @ hq": the application part and the comment
// drop out, and case is ignored.
bool SameSubscriber(const std::string& line, const std::string& addressForm) {
  return !IsBlankListLine(line) && EqualsIgnoreCase(ComparisonForm(line), addressForm);
}

Status IsSubscriber(Dos& dos, const std::string& gatewayDir, const std::string& name,
                    const std::string& address, int lockWaitMs, bool* member) {
  *member = false;
  SubscriberReader reader;
  ORVIK_RETURN_IF_ERROR(reader.Open(dos, gatewayDir, name, lockWaitMs));
  const std::string addressForm = ComparisonForm(address);
  for (;;) {
    std::string line;
    bool end = false;
    ORVIK_RETURN_IF_ERROR(reader.Next(&line, &end));
    if (end) break;
    if (SameSubscriber(line, addressForm)) {
      *member = true;
      break;
    }
  }
  return reader.Close();
}

// Does not look for the address first, so a caller that wants no duplicates has to ask
// IsSubscriber before.
Status AppendSubscriber(Dos& dos, const std::string& gatewayDir, const std::string& name,
                        const std::string& address, int lockWaitMs) {
  std::string path;
  ORVIK_RETURN_IF_ERROR(ListFilePath(gatewayDir, name, ListFile::kSubscribers, &path));
  ORVIK_RETURN_IF_ERROR(CreateIfMissing(dos, path));
  DosFile file;
  ORVIK_RETURN_IF_ERROR(OpenLockedListFile(dos, path, DosShare::kExclusive, lockWaitMs, &file));
  std::string line;
  // The line break, if one is needed, becomes the start of the new line's text, so both reach the
  // file in one write.
  ORVIK_RETURN_IF_ERROR(LineBreakBeforeAppend(file, &line));
  line += WrittenForm(address);
  line += "\r\n";
  ORVIK_RETURN_IF_ERROR(AppendFlushed(file, line));
  return file.Close();
}

// Takes out every line that matches the address, not just the first, and returns them in *removed.
// A list without a subscribers file counts as success with nothing removed.
Status RemoveSubscriber(Dos& dos, const std::string& gatewayDir, const std::string& name,
                        const std::string& address, int lockWaitMs,
                        std::vector<std::string>* removed) {
  removed->clear();
  std::string path;
  std::string workPath;
  ORVIK_RETURN_IF_ERROR(ListFilePath(gatewayDir, name, ListFile::kSubscribers, &path));
  ORVIK_RETURN_IF_ERROR(ListFilePath(gatewayDir, name, ListFile::kRemovalWork, &workPath));
  DosFile list;
  Status opened = OpenLockedListFile(dos, path, DosShare::kExclusive, lockWaitMs, &list);
  if (opened.IsNotFound()) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(opened);

  DosFile work;
  // Changes to a list share one work file name, so it is created only after the list itself is
  // locked.
  ORVIK_RETURN_IF_ERROR(dos.Create(workPath, &work));
  // The subscribers file stays as it was until the work file is whole on
  // disk; then one rename puts the work file in its place.
  const std::string addressForm = ComparisonForm(address);
  auto rewrite = [&]() -> Status {
    ListLineReader reader;
    reader.Start(&list);
    std::string kept;
    for (;;) {
      std::string line;
      bool end = false;
      ORVIK_RETURN_IF_ERROR(reader.Next(&line, &end));
      if (end) break;
      if (IsBlankListLine(line)) continue;
      if (SameSubscriber(line, addressForm)) {
        removed->push_back(WrittenForm(line));
        continue;
      }
      // Kept lines are written anew in their written form, so a comment in parentheses is lost and
      // the spacing is made uniform.
      kept += WrittenForm(line);
      kept += "\r\n";
      if (kept.size() >= kWriteBlock) {
        ORVIK_RETURN_IF_ERROR(work.Write(kept));
        kept.clear();
      }
    }
    // Without a match the work file is given up, and the list keeps its exact bytes, blank lines
    // included.
    if (removed->empty()) return work.Close();
    ORVIK_RETURN_IF_ERROR(work.Write(kept));
    // The data has to reach the disk before the rename; otherwise a crash could leave the list's
    // name on a file with missing content.
    ORVIK_RETURN_IF_ERROR(work.Sync());
    ORVIK_RETURN_IF_ERROR(work.Close());
    return dos.ReplaceFile(workPath, path);
  };
  Status rewritten = rewrite();
  // After a successful replacement the work file has become the list, so it is cleaned up only
  // when that did not happen.
  if (!rewritten.ok() || removed->empty()) {
    (void)work.Close();
    (void)dos.DeleteIfExists(workPath);
  }
  if (!rewritten.ok()) {
    // The old list is still in force after a failure, so no address may be reported as removed.
    removed->clear();
    return rewritten;
  }
  // Closing the old file releases its lock only now, after the new list
  // has its name.
  return list.Close();
}

namespace {

// Where a whole-file save is written before it is renamed into place: the
// file's name with "$" and the first two letters of its extension, a name
// no list file has and no search for list files finds.
std::string SavePathFor(const std::string& path) {
  // "SALES.CFG" becomes "SALES.$CF" and "SALES.RAR" becomes "SALES.$RA", so saving one file does
  // not disturb the other's temporary file.
  const size_t dot = path.rfind('.');
  return path.substr(0, dot + 1) + "$" + path.substr(dot + 1, 2);
}

Status SaveWhole(Dos& dos, const std::string& path, const std::string& text) {
  const std::string savePath = SavePathFor(path);
  DosFile file;
  ORVIK_RETURN_IF_ERROR(dos.Create(savePath, &file));
  // Gathering the steps in one function gives their early returns a single place where the
  // temporary file is cleaned up.
  auto write = [&]() -> Status {
    ORVIK_RETURN_IF_ERROR(file.Write(text));
    ORVIK_RETURN_IF_ERROR(file.Sync());
    ORVIK_RETURN_IF_ERROR(file.Close());
    return dos.ReplaceFile(savePath, path);
  };
  Status written = write();
  if (!written.ok()) {
    (void)file.Close();
    (void)dos.DeleteIfExists(savePath);
  }
  return written;
}

std::string CrLfText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace

// Calls edit on the non-blank lines while the list is locked, then stores what edit leaves. Unlike
// RemoveSubscriber it writes the lines as they are, without bringing them into the written form.
Status RewriteSubscribers(Dos& dos, const std::string& gatewayDir, const std::string& name,
                          int lockWaitMs,
                          const std::function<void(std::vector<std::string>* lines)>& edit) {
  std::string path;
  std::string workPath;
  ORVIK_RETURN_IF_ERROR(ListFilePath(gatewayDir, name, ListFile::kSubscribers, &path));
  ORVIK_RETURN_IF_ERROR(ListFilePath(gatewayDir, name, ListFile::kRemovalWork, &workPath));
  ORVIK_RETURN_IF_ERROR(CreateIfMissing(dos, path));
  DosFile list;
  ORVIK_RETURN_IF_ERROR(OpenLockedListFile(dos, path, DosShare::kExclusive, lockWaitMs, &list));
  std::vector<std::string> lines;
  auto rewrite = [&]() -> Status {
    ListLineReader reader;
    reader.Start(&list);
    for (;;) {
      std::string line;
      bool end = false;
      ORVIK_RETURN_IF_ERROR(reader.Next(&line, &end));
      if (end) break;
      if (!IsBlankListLine(line)) lines.push_back(std::move(line));
    }
    edit(&lines);
    DosFile work;
    ORVIK_RETURN_IF_ERROR(dos.Create(workPath, &work));
    Status written = work.Write(CrLfText(lines));
    if (written.ok()) written = work.Sync();
    // Closed even after a failed write, so that the work file is no longer open when it is deleted
    // below.
    Status closed = work.Close();
    ORVIK_RETURN_IF_ERROR(written);
    ORVIK_RETURN_IF_ERROR(closed);
    return dos.ReplaceFile(workPath, path);
  };
  Status rewritten = rewrite();
  if (!rewritten.ok()) (void)dos.DeleteIfExists(workPath);
  // The lock goes only once the new list has its name.
  Status closed = list.Close();
  // A failed rewrite matters more than a failed close, so its status is the one returned.
  ORVIK_RETURN_IF_ERROR(rewritten);
  return closed;
}

Status EnsureSubscribersFile(Dos& dos, const std::string& gatewayDir, const std::string& name) {
  std::string path;
  ORVIK_RETURN_IF_ERROR(ListFilePath(gatewayDir, name, ListFile::kSubscribers, &path));
  return CreateIfMissing(dos, path);
}

// Gives the raw lines, at most seven. A five-line file comes back as five, since nothing is
// upgraded here.
Status ReadSettingsFileLines(Dos& dos, const std::string& gatewayDir, const std::string& name,
                             bool* found, std::vector<std::string>* lines) {
  std::string path;
  ORVIK_RETURN_IF_ERROR(ReadSettingsLines(dos, gatewayDir, name, found, &path, lines));
  if (lines->size() > kSettingsLines) lines->resize(kSettingsLines);
  return Status::Ok();
}

Status SaveSettingsFile(Dos& dos, const std::string& gatewayDir, const std::string& name,
                        const std::vector<std::string>& lines) {
  std::string path;
  ORVIK_RETURN_IF_ERROR(ListFilePath(gatewayDir, name, ListFile::kSettings, &path));
  return SaveWhole(dos, path, CrLfText(lines));
}

Status SaveListAddress(Dos& dos, const std::string& gatewayDir, const std::string& name,
                       const std::string& address) {
  std::string path;
  ORVIK_RETURN_IF_ERROR(ListFilePath(gatewayDir, name, ListFile::kListAddress, &path));
  // An empty address is stored as no file, which ReadListAddress answers with *exists false.
  if (address.empty()) return dos.DeleteIfExists(path);
  return SaveWhole(dos, path, address + "\r\n");
}

Status DeleteListFiles(Dos& dos, const std::string& gatewayDir, const std::string& name) {
  std::string settings, subscribers, history;
  // The paths are worked out before the first deletion, so an invalid name deletes nothing.
  ORVIK_RETURN_IF_ERROR(ListFilePath(gatewayDir, name, ListFile::kSettings, &settings));
  ORVIK_RETURN_IF_ERROR(ListFilePath(gatewayDir, name, ListFile::kSubscribers, &subscribers));
  ORVIK_RETURN_IF_ERROR(HistoryDirectory(gatewayDir, name, &history));
  Status first = dos.Delete(settings);
  // Remembers the first failure while the later deletions still run, so one locked file does not
  // keep the others in place.
  auto keep = [&first](Status status) {
    if (first.ok()) first = status;
  };
  keep(dos.Delete(subscribers));
  std::vector<DosDirEntry> entries;
  Status searched = dos.Search(history + "*.*", 0, &entries);
  keep(searched);
  for (const DosDirEntry& entry : entries) keep(dos.Delete(history + entry.name));
  // The directory can go only once it is empty, hence after its files; the trailing "\" is cut off
  // for the call.
  keep(dos.RemoveDirectory(history.substr(0, history.size() - 1)));
  return first;
}

Status FindListNames(Dos& dos, const std::string& gatewayDir, std::vector<std::string>* names) {
  names->clear();
  std::vector<DosDirEntry> entries;
  Status searched = dos.Search(gatewayDir + "PUBLIC\\*.SUB", 0, &entries);
  if (searched.IsNotFound()) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(searched);
  for (const DosDirEntry& entry : entries) {
    if (entry.attributes & kAttrDirectory) continue;
    // "SALES.SUB" gives the list name "SALES".
    names->push_back(entry.name.substr(0, entry.name.find('.')));
  }
  return Status::Ok();
}

Status ReadListAddress(Dos& dos, const std::string& gatewayDir, const std::string& name,
                       std::string* address, bool* exists) {
  address->clear();
  *exists = false;
  std::string path;
  ORVIK_RETURN_IF_ERROR(ListFilePath(gatewayDir, name, ListFile::kListAddress, &path));
  bool found = false;
  bool isDirectory = false;
  ORVIK_RETURN_IF_ERROR(dos.Lookup(path, &found, &isDirectory));
  if (!found || isDirectory) return Status::Ok();
  DosFile file;
  ORVIK_RETURN_IF_ERROR(dos.Open(path, DosAccess::kRead, DosShare::kDenyNone, &file));
  ListLineReader reader;
  reader.Start(&file);
  bool end = false;
  // Only the first line counts; anything after it is ignored.
  ORVIK_RETURN_IF_ERROR(reader.Next(address, &end));
  ORVIK_RETURN_IF_ERROR(file.Close());
  // A file that holds no address is no address.
  *exists = !IsBlankListLine(*address);
  if (!*exists) address->clear();
  return Status::Ok();
}

std::string FormatListNumber(double value) {
  char text[64];
  if (value == static_cast<double>(static_cast<int64_t>(value)) && value > -1e15 && value < 1e15) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  } else {
    // Seven significant digits: 1234.5678 is written as 1234.568.
    std::snprintf(text, sizeof text, "%.7g", value);
  }
  // A number that is not negative gets a blank where the minus would stand: 5 gives " 5" and -5
  // gives "-5". AttachedFileLine builds its wording around that blank.
  return value < 0 ? std::string(text) : " " + std::string(text);
}

bool IsWithinSizeLimit(uint64_t size, double limitKb) {
  // The limit itself is already too much: with 10 KB, 10239 bytes pass and 10240 do not.
  return static_cast<double>(size) / 1024.0 < limitKb;
}

std::string AttachedFileLine(const std::string& attachmentName, AttachmentFate fate, uint64_t size,
                             double limitKb) {
  std::string line = "Attached File: " + UpperCase(attachmentName) + " ";
  switch (fate) {
    case AttachmentFate::kAttributeFile:
      return line + " Not distributed!";
    case AttachmentFate::kWithinLimit:
      return line + "(" + FormatListNumber(static_cast<double>(size)) + " bytes)";
    case AttachmentFate::kOverLimit:
      // No blank after "the", because the number brings its own: a limit of 10 gives "Exceeded the
      // 10240 byte limit."
      return line + " Exceeded the" + FormatListNumber(limitKb * 1024) + " byte limit.";
  }
  return line;
}

// Makes the directory but not the file. *directory ends with "\", so directory and file name can
// simply be joined.
Status PrepareHistoryFile(Dos& dos, const std::string& gatewayDir, const std::string& name,
                          const DateTime& when, std::string* directory, std::string* fileName) {
  std::string path;
  ORVIK_RETURN_IF_ERROR(HistoryDirectory(gatewayDir, name, directory));
  ORVIK_RETURN_IF_ERROR(HistoryFilePath(gatewayDir, name, when, &path));
  *fileName = path.substr(directory->size());
  // MakeDirectory answers kExists for a directory that is there already.
  Status made = dos.MakeDirectory(directory->substr(0, directory->size() - 1));
  if (made.code() == StatusCode::kExists) return Status::Ok();
  return made;
}

Status AppendHistoryEntry(Dos& dos, const std::string& gatewayDir, const std::string& name,
                          const HistoryEntry& entry) {
  std::string directory;
  std::string fileName;
  ORVIK_RETURN_IF_ERROR(
      PrepareHistoryFile(dos, gatewayDir, name, entry.when, &directory, &fileName));
  DosFile history;
  ORVIK_RETURN_IF_ERROR(dos.OpenAppend(directory + fileName, &history));
  ORVIK_RETURN_IF_ERROR(WriteHistoryEntry(dos, entry, history));
  // Flushed before the close, so success means that the entry has been handed to the disk.
  ORVIK_RETURN_IF_ERROR(history.Sync());
  return history.Close();
}

Status WriteHistoryEntry(Dos& dos, const HistoryEntry& entry, DosFile& history) {
  const std::string rule(76, '-');
  std::string text = rule + "\r\n";
  text += "On " + FormatLongDate(entry.when) + " at " + FormatTime(entry.when).substr(0, 5) + ", " +
          entry.sender + " wrote:\r\n";
  text += "Subject      : " + entry.subject + "\r\n";
  if (!entry.attachedFileLine.empty()) text += entry.attachedFileLine + "\r\n";
  text += rule + "\r\n";

  if (!entry.textPath.empty())
    ORVIK_RETURN_IF_ERROR(AppendText(dos, entry.textPath, history, &text));
  // Writes the heading together with whatever AppendText has not yet written; for an entry without
  // a text that is the heading alone.
  return history.Write(text);
}

}  // namespace orvik
