#include "gateway/core/answer.h"

#include <vector>

#include "common/text.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/joined_text.h"
#include "gateway/core/password_mask.h"
#include "gateway/core/run_commit.h"
#include "gateway/core/status_screen.h"

namespace orvik {
namespace {

// The answer's text goes to its file in pieces of this size: the size is
// not observable, and fewer calls write faster.
constexpr size_t kCopyBlock = 64 * 1024;
// Most answers are a header and a few lines: one allocation holds them.
constexpr size_t kAnswerStart = 1024;

Status NotOpen() { return Status::Error(StatusCode::kInvalidArgument, "answer: not open"); }

// The copy of `in` under copy's temporary name, staged for the commit.
// At most `size` bytes are copied: a file whose size is known is copied as
// it was when opened, in one call where the file system can.
Status CopyOpenFile(Gateway& gateway, const std::string& sourcePath, DosFile& in, uint64_t size,
                    const std::string& targetDir, PendingFile& copy, UniqueCopy* result,
                    Answer* answer) {
  Dos& dos = *gateway.platform.dos;
  result->sourceName = BaseName(sourcePath);
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Copying Attachment File"));
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"    COPY From: ", result->sourceName}));

  uint64_t count = 0;
  ORVIK_RETURN_IF_ERROR(in.CopyTo(copy.file(), size, &count));
  ORVIK_RETURN_IF_ERROR(in.Close());

  // The copy's name is promised now, for its answer to name it, and given
  // at the run's commit together with the answer's own.
  std::string tempName;
  ORVIK_RETURN_IF_ERROR(copy.Complete(&tempName));
  std::string name;
  Status reserved = gateway.commit->ReserveName(targetDir, &name);
  if (!reserved.ok()) {
    (void)RemoveTemporary(dos, targetDir, tempName);
    return reserved;
  }
  gateway.commit->Stage(targetDir, tempName, name);
  if (answer != nullptr) answer->NoteAttachment(targetDir, name);
  result->copyName = name;

  Status shown = ShowStatus(gateway, {"    COPY To  : ", name});
  if (shown.ok()) {
    shown = ShowStatus(gateway, {"  Copied Attachment  ", std::to_string(count), " Bytes"});
  }
  if (!shown.ok() && answer == nullptr) gateway.commit->Unstage(targetDir, name);
  return shown;
}

}  // namespace

Answer::~Answer() { Abandon(); }

// Every answer leaves the gateway as mail: whatever a request, a report or
// an imported text holds, the access password never goes out in it. The
// text is gathered and written in large pieces.
Status Answer::Write(std::string_view text) {
  if (!file_.active()) return NotOpen();
  AppendMasked(gateway_->setup, text, &pending_);
  return pending_.size() < kCopyBlock ? Status::Ok() : Flush();
}

Status Answer::WriteLine(std::string_view text) {
  if (!file_.active()) return NotOpen();
  AppendMasked(gateway_->setup, text, &pending_);
  pending_ += "\r\n";
  return pending_.size() < kCopyBlock ? Status::Ok() : Flush();
}

Status Answer::WriteLine(std::initializer_list<std::string_view> parts) {
  return WriteLine(JoinedText(parts).view());
}

Status Answer::Flush() {
  Status written = file_.Write(pending_);
  pending_.clear();
  return written;
}

void Answer::NoteAttachment(const std::string& dosDir, const std::string& name) {
  attachments_.push_back({WithTrailingBackslash(dosDir), name});
}

Status Answer::Close(std::string* name) {
  if (!file_.active()) return NotOpen();
  Status status = Flush();
  std::string tempName;
  if (status.ok()) status = file_.Complete(&tempName);
  std::string finalName;
  const std::string& in = InDirectory(gateway_->setup);
  if (status.ok()) status = gateway_->commit->ReserveName(in, &finalName);
  if (!status.ok()) {
    if (!tempName.empty()) (void)RemoveTemporary(*gateway_->platform.dos, in, tempName);
    Abandon();
    return status;
  }
  // The answer gets its name in IN at the run's commit, with its copies.
  gateway_->commit->Stage(in, tempName, finalName);
  attachments_.clear();
  workFiles_.clear();
  if (name != nullptr) *name = finalName;
  return Status::Ok();
}

void Answer::Abandon() {
  pending_.clear();
  if (file_.active()) file_.Abandon();
  // Copies made for a message that never reaches IN would lie in IPARCEL
  // for ever; nobody else refers to them.
  if (gateway_ != nullptr) {
    for (const auto& [dir, copy] : attachments_) gateway_->commit->Unstage(dir, copy);
    for (const std::string& path : workFiles_) (void)gateway_->platform.dos->DeleteIfExists(path);
  }
  workFiles_.clear();
  attachments_.clear();
}

Status OpenAnswer(Gateway& gateway, Answer* answer) {
  answer->Abandon();
  answer->gateway_ = &gateway;
  answer->pending_.reserve(kAnswerStart);
  return gateway.commit->BeginFile(InDirectory(gateway.setup), &answer->file_);
}

Status CreateUniqueFile(Gateway& gateway, const std::string& dosDir, std::string* path) {
  std::string name;
  DosFile file;
  ORVIK_RETURN_IF_ERROR(gateway.platform.dos->CreateUnique(dosDir, &name, &file));
  ORVIK_RETURN_IF_ERROR(file.Close());
  *path = WithTrailingBackslash(dosDir) + name;
  return Status::Ok();
}

Status CopyToUniqueFile(Gateway& gateway, const std::string& sourcePath, const std::string& dosDir,
                        UniqueCopy* result, Answer* answer) {
  Dos& dos = *gateway.platform.dos;
  const std::string targetDir = WithTrailingBackslash(dosDir);
  *result = UniqueCopy();

  // The copy is written under a temporary name and gets its unique name
  // only when complete, so MHS never sees a partial attachment.
  PendingFile copy;
  ORVIK_RETURN_IF_ERROR(gateway.commit->BeginFile(targetDir, &copy));
  DosFile in;
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(dos.Open(sourcePath, DosAccess::kRead, DosShare::kDenyNone, &in, &info));
  return CopyOpenFile(gateway, sourcePath, in, info.size, targetDir, copy, result, answer);
}

Status CopyToUniqueFile(Gateway& gateway, const std::string& sourcePath, DosFile& in, uint64_t size,
                        const std::string& dosDir, UniqueCopy* result, Answer* answer) {
  std::string storage;
  const std::string& targetDir = WithTrailingBackslash(dosDir, &storage);
  *result = UniqueCopy();
  PendingFile copy;
  ORVIK_RETURN_IF_ERROR(gateway.commit->BeginFile(targetDir, &copy));
  return CopyOpenFile(gateway, sourcePath, in, size, targetDir, copy, result, answer);
}

uint64_t FileSizeOf(Gateway& gateway, const std::string& dosPath) {
  std::vector<DosDirEntry> entries;
  Status found =
      gateway.platform.dos->Search(dosPath, kAttrHidden | kAttrSystem | kAttrDirectory, &entries);
  if (!found.ok() || entries.empty()) return 0;
  return entries.front().size;
}

}  // namespace orvik
