// Outgoing messages. An answer is written under a temporary name that MHS
// never takes and gets its unique eight-character name in IN at the run's
// commit (gateway/core/run_commit.h), with the attachment copies it names,
// whose names are promised when they are made. An answer that is abandoned
// (an error, ESC) leaves nothing in IN and drops the copies it had made.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gateway/core/gateway.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

class Answer {
 public:
  Answer() = default;
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;
  ~Answer();  // abandons an answer that was not closed

  Status Write(std::string_view text);
  Status WriteLine(std::string_view text);  // text + CR LF
  // The line made of `parts` ("Attachment: ", name), masked as one line.
  Status WriteLine(std::initializer_list<std::string_view> parts);
  // Records an attachment copy (name in dosDir, IPARCEL) made for this
  // answer; it is dropped again when the answer is abandoned.
  void NoteAttachment(const std::string& dosDir, const std::string& name);
  // Records a file made for this answer alone (a listing, a program's
  // output) that is removed when the answer is abandoned.
  void NoteWorkFile(const std::string& dosPath) { workFiles_.push_back(dosPath); }
  // Completes the message for IN, where it appears at the run's commit
  // (RunCommit); *name (optional) receives the name it will have.
  Status Close(std::string* name = nullptr);
  void Abandon();
  bool isOpen() const { return file_.active(); }
  DosFile& file() { return file_.file(); }

 private:
  friend Status OpenAnswer(Gateway& gateway, Answer* answer);
  Status Flush();
  Gateway* gateway_ = nullptr;
  PendingFile file_;
  std::string pending_;                                           // text not yet written
  std::vector<std::pair<std::string, std::string>> attachments_;  // directory, name
  std::vector<std::string> workFiles_;
};

// Begins a new answer for gatewayDir IN.
Status OpenAnswer(Gateway& gateway, Answer* answer);

// A new empty file in dosDir under a unique eight-character name; *path
// receives its full DOS path.
Status CreateUniqueFile(Gateway& gateway, const std::string& dosDir, std::string* path);

// What CopyToUniqueFile made.
struct UniqueCopy {
  std::string sourceName;  // the source's base name, upper case
  std::string copyName;    // the copy's new unique name in the directory, no directory part
};

// Copies the file at sourcePath, as large as it is when opened, into dosDir
// under a new unique name. The copy is complete on disk before its name
// exists in the directory. With an
// answer, the copy is noted in it as an attachment, so that it is removed
// again if the answer is abandoned.
Status CopyToUniqueFile(Gateway& gateway, const std::string& sourcePath, const std::string& dosDir,
                        UniqueCopy* copy, Answer* answer = nullptr);
// As above, from the file at sourcePath that the caller has open for
// reading (at its start) and that was `size` bytes long when opened: those
// bytes are copied (fewer when it has shrunk) and the file is closed.
Status CopyToUniqueFile(Gateway& gateway, const std::string& sourcePath, DosFile& in, uint64_t size,
                        const std::string& dosDir, UniqueCopy* copy, Answer* answer = nullptr);

// Size of the first entry matching the path (wildcards allowed; hidden,
// system and directory entries included); 0 when nothing matches.
uint64_t FileSizeOf(Gateway& gateway, const std::string& dosPath);

}  // namespace orvik
