#include "gateway/core/answer.h"

#include <vector>

#include "common/text.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/password_mask.h"
#include "gateway/core/status_screen.h"

namespace orvik {
namespace {

// Larger than the 512-byte transfer block of old: the block size is not
// observable, and fewer calls copy faster.
constexpr size_t kCopyBlock = 64 * 1024;

Status NotOpen() { return Status::Error(StatusCode::kInvalidArgument, "answer: not open"); }

}  // namespace

Answer::~Answer() { Abandon(); }

// Every answer leaves the gateway as mail: whatever a request, a report or
// an imported text holds, the access password never goes out in it.
Status Answer::Write(const std::string& text) {
  if (!file_.active()) return NotOpen();
  return file_.Write(MaskPassword(gateway_->setup, text));
}

Status Answer::WriteLine(const std::string& text) {
  if (!file_.active()) return NotOpen();
  return file_.WriteLine(MaskPassword(gateway_->setup, text));
}

void Answer::NoteAttachment(const std::string& dosPath) { attachments_.push_back(dosPath); }

Status Answer::Close(std::string* name) {
  if (!file_.active()) return NotOpen();
  std::string published;
  // The name is made durable with the rest of the message's answers before
  // the request leaves OUT (one file-system sync instead of one per file).
  Status status = file_.PublishUnique(InDirectory(gateway_->setup), &published,
                                      PendingFile::DirectorySync::kDeferred);
  if (!status.ok()) {
    Abandon();
    return status;
  }
  attachments_.clear();
  gateway_->published.push_back(InDirectory(gateway_->setup) + published);
  if (name != nullptr) *name = published;
  return Status::Ok();
}

void Answer::Abandon() {
  if (file_.active()) file_.Abandon();
  // Copies made for a message that never reaches IN would lie in IPARCEL
  // for ever; nobody else refers to them.
  if (gateway_ != nullptr) {
    for (const std::string& path : attachments_) (void)gateway_->platform.dos->Delete(path);
  }
  attachments_.clear();
}

Status OpenAnswer(Gateway& gateway, Answer* answer) {
  answer->Abandon();
  answer->gateway_ = &gateway;
  return answer->file_.Begin(*gateway.platform.dos, InDirectory(gateway.setup));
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
  ORVIK_RETURN_IF_ERROR(copy.Begin(dos, targetDir));
  DosFile in;
  ORVIK_RETURN_IF_ERROR(dos.Open(sourcePath, DosAccess::kRead, DosShare::kDenyNone, &in));
  result->sourceName = BaseName(sourcePath);
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Copying Attachment File"));
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "    COPY From: " + result->sourceName));

  std::vector<char> block(kCopyBlock);
  uint64_t count = 0;
  for (;;) {
    size_t got = 0;
    ORVIK_RETURN_IF_ERROR(in.Read(block.data(), block.size(), &got));
    if (got == 0) break;
    ORVIK_RETURN_IF_ERROR(copy.file().Write(block.data(), got));
    count += got;
  }
  ORVIK_RETURN_IF_ERROR(in.Close());

  std::string name;
  ORVIK_RETURN_IF_ERROR(
      copy.PublishUnique(targetDir, &name, PendingFile::DirectorySync::kDeferred));
  const std::string copyPath = targetDir + name;
  gateway.published.push_back(copyPath);
  if (answer != nullptr) answer->NoteAttachment(copyPath);
  result->copyName = name;

  // The new name exists only now; it is reported after the copy.
  Status shown = ShowStatus(gateway, "    COPY To  : " + name);
  if (shown.ok()) {
    shown = ShowStatus(
        gateway, "  Copied Attachment " + std::string(" ") + std::to_string(count) + " Bytes");
  }
  if (!shown.ok() && answer == nullptr) (void)dos.Delete(copyPath);
  return shown;
}

uint64_t FileSizeOf(Gateway& gateway, const std::string& dosPath) {
  std::vector<DosDirEntry> entries;
  Status found =
      gateway.platform.dos->Search(dosPath, kAttrHidden | kAttrSystem | kAttrDirectory, &entries);
  if (!found.ok() || entries.empty()) return 0;
  return entries.front().size;
}

}  // namespace orvik
