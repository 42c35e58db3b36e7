/*
 * Runs the DOS file layer against a real temporary directory tree on the host. The tests act
 * through DOS paths on drive F, then look at the result through DOS again or straight in the host
 * tree, so a mistake made alike in reading and writing still shows. Failures are compared by
 * StatusCode and, where two of them share a code or DOS programs see the number, by dosCode too.
 * The last test leaves the single-threaded world: forked processes and threads create files in one
 * directory, and the listing afterwards must account for each of them.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <thread>

#include "platform/file_system.h"
#include "tests/platform/dos_fixture.h"

namespace orvik {
namespace {

class DosFileTest : public testing::DosTest {
 protected:
  DosFileTest() {
    tree_.File("f/Dir/old.txt", "old text");
    tree_.Dir("f/Dir/Sub");
  }

  // Returns the text, or "error N" with the DOS code when the open fails, so a failed open shows
  // up in the caller's comparison. Reading ends at the first read that fails or gives 0 bytes. It
  // asks for no lock, so it also works while a test still holds the file open.
  std::string ReadAll(const std::string& dosPath) {
    DosFile file;
    Status s = dos_->Open(dosPath, DosAccess::kRead, DosShare::kDenyNone, &file);
    if (!s.ok()) return "error " + std::to_string(s.dosCode());
    std::string text;
    char buffer[7];  // small, so that several reads are needed
    size_t got;
    while (file.Read(buffer, sizeof(buffer), &got).ok() && got > 0) text.append(buffer, got);
    return text;
  }
};

TEST_F(DosFileTest, CreateWriteAndReadBack) {
  DosFile file;
  ASSERT_TRUE(dos_->Create("f:\\dir\\new.txt", &file).ok());
  EXPECT_EQ(file.dosPath(), "F:\\DIR\\NEW.TXT");
  // The directory keeps its host spelling, while the new last part is created in upper case,
  // whatever case was asked for.
  EXPECT_EQ(file.hostPath(), tree_.Path("f/Dir/NEW.TXT"));
  ASSERT_TRUE(file.WriteLine("first").ok());
  ASSERT_TRUE(file.Write("second").ok());
  uint64_t size;
  ASSERT_TRUE(file.Size(&size).ok());
  // "first" is 5 bytes, its CR LF 2 and "second" 6, which makes 13; only WriteLine adds a line
  // end.
  EXPECT_EQ(size, 13u);
  ASSERT_TRUE(file.Close().ok());
  // Closing a file that is already closed succeeds, so callers need not track whether they did it.
  EXPECT_TRUE(file.Close().ok());
  EXPECT_EQ(ReadAll("F:\\DIR\\NEW.TXT"), "first\r\nsecond");

  // Create empties an existing file, under its own spelling.
  ASSERT_TRUE(dos_->Create("F:\\DIR\\OLD.TXT", &file).ok());
  EXPECT_EQ(file.hostPath(), tree_.Path("f/Dir/old.txt"));
  ASSERT_TRUE(file.Close().ok());
  EXPECT_EQ(tree_.Read("f/Dir/old.txt"), "");

  ASSERT_TRUE(dos_->OpenAppend("F:\\DIR\\NEW.TXT", &file).ok());
  // An empty line still writes its CR LF, here directly behind "second", which had no line end of
  // its own.
  ASSERT_TRUE(file.WriteLine("").ok());
  ASSERT_TRUE(file.Close().ok());
  EXPECT_EQ(ReadAll("F:\\DIR\\NEW.TXT"), "first\r\nsecond\r\n");

  // The name is taken even though the case differs from that given at creation, so CreateNew
  // refuses it where Create would have emptied the file.
  EXPECT_EQ(dos_->CreateNew("F:\\DIR\\new.txt", &file).code(), StatusCode::kExists);
  ASSERT_TRUE(dos_->CreateNew("F:\\DIR\\OTHER", &file).ok());
  EXPECT_TRUE(file.Write("x", 1).ok());
}

// Gathered writes reach the file in one piece when it is sized, moved in,
// closed, or when enough has gathered; what they write is the same.
TEST_F(DosFileTest, GatheredWritesComeOutWholeAndInOrder) {
  DosFile file;
  ASSERT_TRUE(dos_->OpenAppend("F:\\DIR\\OLD.TXT", &file).ok());
  file.GatherWrites();
  ASSERT_TRUE(file.WriteLine(" one").ok());
  ASSERT_TRUE(file.Write("two").ok());
  EXPECT_EQ(tree_.Read("f/Dir/old.txt"), "old text");  // nothing yet
  uint64_t size = 0;
  ASSERT_TRUE(file.Size(&size).ok());
  // The 8 bytes of "old text", 6 of " one" with CR LF and 3 of "two" make 17. Size has to count
  // the gathered bytes, and it does so by writing them out first, as the next check shows.
  EXPECT_EQ(size, 17u);
  EXPECT_EQ(tree_.Read("f/Dir/old.txt"), "old text one\r\ntwo");
  const std::string big(70000, 'b');
  ASSERT_TRUE(file.Write(big).ok());  // over the limit: written at once
  EXPECT_EQ(tree_.Read("f/Dir/old.txt").size(), 17u + big.size());
  // This short write may still be gathered when the file is moved. The final comparison shows that
  // neither the move nor the close on the new object loses it or writes it twice.
  ASSERT_TRUE(file.WriteLine("").ok());
  DosFile moved = std::move(file);
  ASSERT_TRUE(moved.Close().ok());
  EXPECT_EQ(tree_.Read("f/Dir/old.txt"), "old text one\r\ntwo" + big + "\r\n");
}

// A line is put together on the stack up to a size, and on the heap past
// it; gathered, it goes straight into the gathered text. Every way gives the
// line and its CR LF.
TEST_F(DosFileTest, LinesOfEveryLengthEndInCrLf) {
  for (bool gathered : {false, true}) {
    SCOPED_TRACE(gathered ? "gathered" : "written at once");
    DosFile file;
    // The second round uses the same name, so it depends on Create emptying what the first round
    // wrote; otherwise the file would hold both sets of lines.
    ASSERT_TRUE(dos_->Create("F:\\DIR\\LINES.TXT", &file).ok());
    if (gathered) file.GatherWrites();
    std::string expected;
    // With CR LF, the four middle lengths come to 255, 256, 257 and 258 bytes, which covers both
    // sides of 256. Length 0 gives a line that is nothing but its end.
    for (size_t length : {0, 1, 253, 254, 255, 256, 1000}) {
      // The fill letter follows from the length, for example 253 % 26 = 19 gives 't' and 254 gives
      // 'u', so lines that are swapped or run into each other do not compare equal.
      const std::string line(length, static_cast<char>('a' + length % 26));
      ASSERT_TRUE(file.WriteLine(line).ok());
      expected += line + "\r\n";
    }
    ASSERT_TRUE(file.Close().ok());
    EXPECT_EQ(tree_.Read("f/Dir/LINES.TXT"), expected);
  }
  // A file that was never opened refuses the write with a status instead of passing it to the
  // host.
  DosFile closed;
  EXPECT_EQ(closed.WriteLine("x").code(), StatusCode::kInvalidArgument);
}

TEST_F(DosFileTest, DosRulesBeforeOpening) {
  // Taking away the write bits makes the file read-only for DOS. The host alone would not stop the
  // delete below, since POSIX checks the directory's permissions for that, so the refusal has to
  // come from the DOS layer.
  ASSERT_EQ(chmod(tree_.Path("f/Dir/old.txt").c_str(), 0444), 0);
  // A plain blocking open of a FIFO for reading waits until a writer comes. The layer must refuse
  // it without waiting, or this test would hang.
  ASSERT_EQ(mkfifo(tree_.Path("f/Dir/pipe").c_str(), 0666), 0);
  DosFile file;
  // The calls run in the order written, while the table is being filled, and share one DosFile. By
  // the time the loop starts, all of them are done and only their statuses are compared.
  const struct {
    const char* what;
    Status status;
    StatusCode code;
  } cases[] = {
      {"open a directory", dos_->Open("F:\\DIR\\SUB", DosAccess::kRead, DosShare::kDenyNone, &file),
       StatusCode::kAccessDenied},
      {"write read-only",
       dos_->Open("F:\\DIR\\OLD.TXT", DosAccess::kReadWrite, DosShare::kDenyNone, &file),
       StatusCode::kAccessDenied},
      {"create over read-only", dos_->Create("F:\\DIR\\OLD.TXT", &file), StatusCode::kAccessDenied},
      {"append to read-only", dos_->OpenAppend("F:\\DIR\\OLD.TXT", &file),
       StatusCode::kAccessDenied},
      {"create over a directory", dos_->Create("F:\\DIR\\SUB", &file), StatusCode::kAccessDenied},
      {"open a FIFO", dos_->Open("F:\\DIR\\PIPE", DosAccess::kRead, DosShare::kDenyNone, &file),
       StatusCode::kAccessDenied},
      {"append to a FIFO", dos_->OpenAppend("F:\\DIR\\PIPE", &file), StatusCode::kAccessDenied},
      {"delete read-only", dos_->Delete("F:\\DIR\\OLD.TXT"), StatusCode::kAccessDenied},
      {"delete a directory", dos_->Delete("F:\\DIR\\SUB"), StatusCode::kAccessDenied},
      {"open missing", dos_->Open("F:\\DIR\\NONE", DosAccess::kRead, DosShare::kDenyNone, &file),
       StatusCode::kNotFound},
      {"create with a bad name", dos_->Create("F:\\DIR\\BAD NAME", &file),
       StatusCode::kInvalidArgument},
      {"create in a missing directory", dos_->Create("F:\\NODIR\\X", &file), StatusCode::kNotFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.status.code(), c.code) << c.what << ": " << c.status.message();
    // Messages may reach DOS users, so they must not contain the host directory behind the drive.
    EXPECT_EQ(c.status.message().find(tree_.root()), std::string::npos) << c.status.message();
  }
  // None of the refused calls may have emptied or removed the file on the way, and reading a
  // read-only file still works.
  EXPECT_EQ(tree_.Read("f/Dir/old.txt"), "old text");
  EXPECT_EQ(ReadAll("F:\\DIR\\OLD.TXT"), "old text");
}

TEST_F(DosFileTest, SharingModesAreLocks) {
  const struct {
    DosShare held;
    DosShare wanted;
    bool opens;
  } cases[] = {
      {DosShare::kExclusive, DosShare::kExclusive, false},
      {DosShare::kExclusive, DosShare::kDenyWrite, false},
      {DosShare::kDenyWrite, DosShare::kExclusive, false},
      {DosShare::kDenyWrite, DosShare::kDenyWrite, true},
      {DosShare::kExclusive, DosShare::kDenyNone, true},  // no lock asked, none checked
  };
  for (const auto& c : cases) {
    // Holder and other are two opens in one process, so the lock must belong to the open file.
    // Locks owned by the process, such as those of fcntl's F_SETLK, would not conflict here. Both
    // objects end with the round, which frees the file for the next case.
    DosFile holder, other;
    ASSERT_TRUE(dos_->Open("F:\\DIR\\OLD.TXT", DosAccess::kRead, c.held, &holder).ok());
    Status s = dos_->Open("F:\\DIR\\OLD.TXT", DosAccess::kRead, c.wanted, &other);
    EXPECT_EQ(s.ok(), c.opens) << static_cast<int>(c.held) << " " << static_cast<int>(c.wanted);
    if (!s.ok()) {
      EXPECT_EQ(s.code(), StatusCode::kBusy);
      // 32 is the DOS sharing violation, and the file object must stay closed after it.
      EXPECT_EQ(s.dosCode(), 32);
      EXPECT_FALSE(other.isOpen());
    }
  }
  // Closing releases the lock.
  DosFile holder, other;
  ASSERT_TRUE(dos_->Open("F:\\DIR\\OLD.TXT", DosAccess::kRead, DosShare::kExclusive, &holder).ok());
  ASSERT_TRUE(holder.Close().ok());
  EXPECT_TRUE(dos_->Open("F:\\DIR\\OLD.TXT", DosAccess::kRead, DosShare::kExclusive, &other).ok());
}

TEST_F(DosFileTest, RenameNeverReplaces) {
  tree_.File("f/Dir/taken.txt", "taken");
  // A host rename would silently replace the target; here it must fail and leave the target's text
  // as it was.
  EXPECT_EQ(dos_->Rename("F:\\DIR\\OLD.TXT", "F:\\DIR\\TAKEN.TXT").code(), StatusCode::kExists);
  EXPECT_EQ(tree_.Read("f/Dir/taken.txt"), "taken");
  // A rename may also move a file to another directory. The new last part is in upper case, as for
  // a created file.
  ASSERT_TRUE(dos_->Rename("F:\\DIR\\OLD.TXT", "F:\\DIR\\SUB\\MOVED.TXT").ok());
  EXPECT_EQ(tree_.Read("f/Dir/Sub/MOVED.TXT"), "old text");
  EXPECT_FALSE(tree_.Exists("f/Dir/old.txt"));
  // The source has been moved away by now, so the old name is missing. The next call fails on its
  // target instead: LONGERNAME has 10 characters, and a DOS base name holds 8.
  EXPECT_EQ(dos_->Rename("F:\\DIR\\OLD.TXT", "F:\\DIR\\X.TXT").code(), StatusCode::kNotFound);
  EXPECT_EQ(dos_->Rename("F:\\DIR\\TAKEN.TXT", "F:\\DIR\\LONGERNAME.TXT").code(),
            StatusCode::kInvalidArgument);
}

// Replacing is one rename: the name holds the old file or the new one, and
// an open descriptor of the old file tells that it is no longer the name's.
TEST_F(DosFileTest, ReplaceFileInOneRename) {
  tree_.File("f/Dir/new.tmp", "new text");
  DosFile old;
  // Keeping the old file open also keeps its inode in use, so the host cannot give the same number
  // to another file. Without that, the comparison of inodes below would prove nothing.
  ASSERT_TRUE(dos_->Open("F:\\DIR\\OLD.TXT", DosAccess::kRead, DosShare::kDenyNone, &old).ok());
  HostFileInfo before;
  ASSERT_TRUE(old.Info(&before).ok());
  EXPECT_NE(before.inode, 0u);
  ASSERT_TRUE(dos_->ReplaceFile("F:\\DIR\\NEW.TMP", "F:\\dir\\old.txt").ok());
  EXPECT_EQ(ReadAll("F:\\DIR\\OLD.TXT"), "new text");
  EXPECT_FALSE(dos_->Exists("F:\\DIR\\NEW.TMP"));
  std::string host;
  HostFileInfo named;
  // Resolve fills the third argument with the details of the file that the name leads to now, to
  // be compared with those taken from the open descriptor.
  ASSERT_TRUE(dos_->Resolve("F:\\DIR\\OLD.TXT", &host, &named).ok());
  EXPECT_NE(named.inode, before.inode);
  EXPECT_EQ(host, tree_.Path("f/Dir/old.txt")) << "the existing spelling is kept";

  tree_.File("f/Dir/third.tmp", "third");
  EXPECT_EQ(dos_->ReplaceFile("F:\\DIR\\THIRD.TMP", "F:\\DIR\\SUB").code(),
            StatusCode::kAccessDenied)
      << "a directory is not replaced";
  EXPECT_EQ(dos_->ReplaceFile("F:\\DIR\\NONE.TMP", "F:\\DIR\\OLD.TXT").code(),
            StatusCode::kNotFound);
  // The refused replacement above must have left THIRD.TMP in place, for it is used again here. A
  // target that does not exist yet is no error.
  ASSERT_TRUE(dos_->ReplaceFile("F:\\DIR\\THIRD.TMP", "F:\\DIR\\FRESH.TXT").ok());
  EXPECT_EQ(ReadAll("F:\\DIR\\FRESH.TXT"), "third");
}

TEST_F(DosFileTest, Directories) {
  ASSERT_TRUE(dos_->MakeDirectory("F:\\dir\\new").ok());
  EXPECT_TRUE(tree_.Exists("f/Dir/NEW"));
  EXPECT_EQ(dos_->MakeDirectory("F:\\DIR\\SUB").code(), StatusCode::kExists);
  // A file of that name blocks the new directory just as a directory does.
  EXPECT_EQ(dos_->MakeDirectory("F:\\DIR\\OLD.TXT").code(), StatusCode::kExists);
  tree_.File("f/Dir/Sub/x");
  // Sub holds a file at this point, and only an empty directory can be removed.
  EXPECT_EQ(dos_->RemoveDirectory("F:\\DIR\\SUB").code(), StatusCode::kAccessDenied);
  EXPECT_EQ(dos_->RemoveDirectory("F:\\").code(), StatusCode::kAccessDenied);
  ASSERT_TRUE(dos_->ChangeDirectory("F:\\DIR\\NEW").ok());
  Status current = dos_->RemoveDirectory("F:\\DIR\\NEW");
  EXPECT_EQ(current.code(), StatusCode::kAccessDenied);
  // The StatusCode is the same as for a directory that is not empty; only DOS error 16, for
  // removing the current directory, tells the two apart.
  EXPECT_EQ(current.dosCode(), 16);
  // The path names no drive, so it means the root of the current drive F. After leaving the
  // directory, the same removal succeeds.
  ASSERT_TRUE(dos_->ChangeDirectory("\\").ok());
  EXPECT_TRUE(dos_->RemoveDirectory("F:\\DIR\\NEW").ok());
  EXPECT_FALSE(tree_.Exists("f/Dir/NEW"));
  EXPECT_TRUE(dos_->Delete("F:\\DIR\\SUB\\X").ok());
  EXPECT_TRUE(dos_->RemoveDirectory("F:\\DIR\\SUB").ok());
}

// A path looked up once and opened later answers as OpenIfPresent does
// for it: absent, a directory, a file that is no regular file, a file, and a
// file gone between the lookup and the open.
TEST_F(DosFileTest, OpenFoundAnswersAsOpenIfPresent) {
  mkfifo(tree_.Path("f/Dir/pipe").c_str(), 0644);
  tree_.File("f/Dir/gone.txt", "soon gone");
  // exists tells whether the name is there, found whether a file was opened for it. They differ
  // for SUB, which is there but reported as a directory, and for PIPE, which is there but refused.
  // An absent name is no error, not even one too long for DOS.
  struct Case {
    const char* path;
    bool exists;
    bool found;
    bool isDirectory;
    StatusCode code;
  } cases[] = {
      {"F:\\DIR\\OLD.TXT", true, true, false, StatusCode::kOk},
      {"F:\\DIR\\NONE.TXT", false, false, false, StatusCode::kOk},
      {"F:\\NODIR\\OLD.TXT", false, false, false, StatusCode::kOk},
      {"F:\\DIR\\TOO-LONG-NAME.TXT", false, false, false, StatusCode::kOk},
      {"F:\\DIR\\SUB", true, false, true, StatusCode::kOk},
      {"F:\\DIR\\PIPE", true, false, false, StatusCode::kAccessDenied},
  };
  for (const Case& c : cases) {
    DosFoundPath path;
    ASSERT_TRUE(dos_->LookupForOpen(c.path, &path).ok()) << c.path;
    bool exists = false;
    ASSERT_TRUE(dos_->Lookup(c.path, &exists).ok()) << c.path;
    EXPECT_EQ(path.exists, exists) << c.path;
    EXPECT_EQ(path.exists, c.exists) << c.path;
    DosFile viaLookup, again;
    // Both start as true, so a call that forgets to set them is noticed in the cases that expect
    // false.
    bool found = true, foundAgain = true;
    HostFileInfo info, infoAgain;
    const Status opened = dos_->OpenFound(path, &viaLookup, &found, &info);
    const Status openedAgain = dos_->OpenIfPresent(c.path, &again, &foundAgain, &infoAgain);
    EXPECT_EQ(opened.code(), c.code) << c.path;
    EXPECT_EQ(openedAgain.code(), c.code) << c.path;
    EXPECT_EQ(found, c.found) << c.path;
    EXPECT_EQ(foundAgain, c.found) << c.path;
    EXPECT_EQ(info.isDirectory, c.isDirectory) << c.path;
    EXPECT_EQ(info.size, infoAgain.size) << c.path;
  }
  DosFoundPath gone;
  ASSERT_TRUE(dos_->LookupForOpen("F:\\DIR\\GONE.TXT", &gone).ok());
  EXPECT_TRUE(gone.exists);
  EXPECT_EQ(gone.info.size, 9u);
  // The file is removed behind the DOS layer's back, so the lookup result still says that it
  // exists, with its 9 bytes. OpenFound must then answer as for an absent name: an ok status and
  // found false.
  ASSERT_EQ(unlink(tree_.Path("f/Dir/gone.txt").c_str()), 0);
  DosFile file;
  bool found = true;
  HostFileInfo info;
  ASSERT_TRUE(dos_->OpenFound(gone, &file, &found, &info).ok());
  EXPECT_FALSE(found);
}

// Exactly eight digits or capital letters, without a dot. The final listing uses it as well, so a
// file left behind under another form of name is noticed there.
bool IsUniqueName(const std::string& name) {
  return name.size() == 8 &&
         name.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
}

TEST_F(DosFileTest, UniqueNamesUnderManyConcurrentCreators) {
  constexpr int kProcesses = 6;
  constexpr int kThreads = 4;
  constexpr int kFilesEach = 150;
  // Every creator writes its own identity into its files: a file made twice
  // under one name would show up as a lost or mixed-up file.
  auto create = [this](const std::string& tag) {
    // Each creator has its own Dos, as separate programs would, so uniqueness cannot rest on state
    // kept in one object and must come from the directory itself.
    Dos dos(*fs_, drives_);
    for (int i = 0; i < kFilesEach; ++i) {
      std::string text = tag + "-" + std::to_string(i);
      // Even numbers take a unique name first and write afterwards; odd numbers write a pending
      // file and then publish it under a unique name. Alternating makes the two ways compete for
      // names in the same directory.
      if (i % 2 == 0) {
        DosFile file;
        std::string name;
        if (!dos.CreateUnique("F:\\DIR\\SUB", &name, &file).ok() || !IsUniqueName(name) ||
            !file.Write(text).ok() || !file.Close().ok()) {
          return false;
        }
      } else {
        PendingFile file;
        std::string name;
        if (!file.Begin(dos, "F:\\DIR\\SUB").ok() || !file.Write(text).ok() ||
            !file.PublishUnique("F:\\DIR\\SUB", &name).ok() || !IsUniqueName(name)) {
          return false;
        }
      }
    }
    return true;
  };
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    // The children are forked before any thread is started here, because a child gets only the
    // forking thread and could inherit a lock that another thread held.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // _exit skips destructors and exit handlers, so the fixture and the test program are torn down
    // in the parent only. The exit status carries the result back.
    if (pid == 0) _exit(create("p" + std::to_string(p)) ? 0 : 1);
    children.push_back(pid);
  }
  std::vector<std::thread> threads;
  // Each thread writes its own char without a lock. A vector<bool> packs several results into one
  // word, and writing them at once would be a data race.
  std::vector<char> results(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it; the rest is captured by
    // reference and lives until the threads are joined.
    threads.emplace_back([&, t] { results[t] = create("t" + std::to_string(t)); });
  }
  for (auto& thread : threads) thread.join();
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (char ok : results) EXPECT_TRUE(ok);

  std::set<std::string> contents;
  for (const std::string& name : tree_.List("f/Dir/Sub")) {
    EXPECT_TRUE(IsUniqueName(name)) << name;
    contents.insert(tree_.Read("f/Dir/Sub/" + name));
  }
  // (6 + 4) creators with 150 files each make 1500 different texts. A file overwritten by another
  // creator would leave fewer, and the next check finds texts that appear under two names.
  EXPECT_EQ(contents.size(), static_cast<size_t>((kProcesses + kThreads) * kFilesEach));
  EXPECT_EQ(tree_.List("f/Dir/Sub").size(), contents.size());
}

}  // namespace
}  // namespace orvik
