// The directories a Dos keeps for a run, on a real tree whose names are spelt
// in mixed case, so that the case-blind lookup must read the directories:
// each is read once, and after every change this process makes (and after a
// program run, a search, or a change behind the Dos's back) the Dos tells of
// every path exactly what a Dos that keeps nothing tells.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "tests/platform/dos_fixture.h"
#include "tests/support/gateway_harness.h"

namespace orvik {
namespace {

// Passes every call on, counting stats and directory reads.
class CountingFileSystem : public testing::SwitchableFileSystem {
 public:
  explicit CountingFileSystem(FileSystem* base) : SwitchableFileSystem(base) {}
  int stats = 0;
  int listings = 0;

  Status Stat(const std::string& path, HostFileInfo* info) override {
    ++stats;
    return SwitchableFileSystem::Stat(path, info);
  }
  Status ListDirectory(const std::string& path, std::vector<HostDirEntry>* entries) override {
    ++listings;
    return SwitchableFileSystem::ListDirectory(path, entries);
  }
};

std::string Said(const Status& s) {
  return s.ok() ? "ok" : s.message() + " (" + std::to_string(s.dosCode()) + ")";
}

// What a Dos tells of a path, asked each way the lookup can be asked: as a
// directory to go into (where only the kind of kept entries counts; asked
// first, as the other questions stat the entry and so may teach the Dos),
// as an entry with its status, and as the place of a new file.
std::string Seen(Dos& dos, const std::string& path) {
  std::string seen = "cd: " + Said(dos.ChangeDirectory(path));
  EXPECT_TRUE(dos.ChangeDirectory(path.substr(0, 2) + "\\").ok());
  std::string host;
  HostFileInfo info;
  Status found = dos.Resolve(path, &host, &info);
  seen += "; resolve: " + Said(found);
  if (found.ok()) seen += " " + host + (info.isDirectory ? " (directory)" : " (file)");
  Status place = dos.ResolveForCreate(path, &host);
  seen += "; create: " + Said(place);
  if (place.ok()) seen += " " + host;
  return seen;
}

class DirectoryCacheTest : public testing::DosTest {
 protected:
  DirectoryCacheTest() : counting_(fs_.get()) {
    tree_.File("f/Mixed/Old.txt", "old");
    // SUB in upper case, so that a SUB made again has the same host path.
    tree_.File("f/Mixed/SUB/Deep/Note.txt", "note");
    tree_.Dir("f/Other/DIR");
    tree_.File("f/Mhs/Mail/Gates/Library/Public/Library.dat", "; index\r\n");
    StartKeptDos();
  }

  // kept_ afresh on the drives mapped so far, keeping directories.
  void StartKeptDos() {
    shell_.reset();
    kept_ = std::make_unique<Dos>(counting_, drives_);
    kept_->KeepDirectoryListings();
    shell_ = NewCommandInterpreter(*kept_, SearchPath{{}, {"/usr/bin", "/bin"}},
                                   ReadEnvironment().variables);
  }

  void ExpectSeenAsWithoutKeeping(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      Dos fresh(*fs_, drives_);
      EXPECT_EQ(Seen(*kept_, path), Seen(fresh, path)) << path;
    }
  }

  CountingFileSystem counting_;
  std::unique_ptr<Dos> kept_;
  std::unique_ptr<CommandInterpreter> shell_;
};

const std::vector<std::string> kProbes = {
    "F:\\MIXED\\OLD.TXT",
    "F:\\MIXED\\NEW.TXT",
    "F:\\MIXED\\SUB",
    "F:\\MIXED\\SUB\\DEEP",
    "F:\\MIXED\\SUB\\DEEP\\NOTE.TXT",
    "F:\\MIXED\\MOVED",
    "F:\\MIXED\\MOVED\\DEEP",
    "F:\\MIXED\\NEWDIR",
    "F:\\MIXED\\MADE.TXT",
    "F:\\MIXED\\LATE.TXT",
    "F:\\OTHER\\DIR",
    "F:\\OTHER\\NEW.TXT",
    "F:\\OTHER\\SUB2\\DEEP",
    "F:\\MIXED\\NOTHING\\X.TXT",
};

TEST_F(DirectoryCacheTest, ARunReadsEachDirectoryOnceAndStatsOnlyTheEntry) {
  const std::string path = "F:\\mhs\\Mail\\GATES\\library\\PUBLIC\\Library.Dat";
  std::string host;
  ASSERT_TRUE(kept_->Resolve(path, &host).ok());
  EXPECT_EQ(host, tree_.Path("f/Mhs/Mail/Gates/Library/Public/Library.dat"));
  EXPECT_EQ(counting_.listings, 6);  // the drive's root and the five directories below it
  for (int i = 0; i < 3; ++i) {
    counting_.stats = counting_.listings = 0;
    ASSERT_TRUE(kept_->Resolve(path, &host).ok());
    EXPECT_EQ(counting_.stats, 1);  // the file's status is always fresh
    EXPECT_EQ(counting_.listings, 0);
  }
  // A name that is not there: its upper-case spelling is stat'ed, nothing read.
  counting_.stats = 0;
  EXPECT_FALSE(kept_->Exists("F:\\MHS\\MAIL\\GATES\\LIBRARY\\PUBLIC\\MISSING.DAT"));
  EXPECT_EQ(counting_.stats, 1);
  EXPECT_EQ(counting_.listings, 0);
  // A directory on the way is known without asking the disk.
  counting_.stats = 0;
  ASSERT_TRUE(kept_->ChangeDirectory("F:\\MHS\\MAIL\\GATES\\LIBRARY\\PUBLIC").ok());
  EXPECT_EQ(counting_.stats, 0);
}

// A change made through the kept Dos updates what it keeps instead of
// dropping it: what the change touched is known without reading again.
TEST_F(DirectoryCacheTest, ItsOwnChangesKeepTheListingsExact) {
  for (const std::string& path : kProbes) Seen(*kept_, path);
  const int listings = counting_.listings;
  DosFile file;
  ASSERT_TRUE(kept_->Create("F:\\MIXED\\NEW.TXT", &file).ok());
  ASSERT_TRUE(file.Close().ok());
  ASSERT_TRUE(kept_->Rename("F:\\MIXED\\OLD.TXT", "F:\\MIXED\\MADE.TXT").ok());
  ASSERT_TRUE(kept_->Delete("F:\\MIXED\\SUB\\DEEP\\NOTE.TXT").ok());
  ASSERT_TRUE(kept_->MakeDirectory("F:\\MIXED\\NEWDIR").ok());
  counting_.stats = 0;
  ASSERT_TRUE(kept_->ChangeDirectory("F:\\MIXED\\NEWDIR").ok());
  EXPECT_EQ(counting_.stats, 0);
  ExpectSeenAsWithoutKeeping(kProbes);
  EXPECT_EQ(counting_.listings, listings);
}

// One change through the kept Dos (or through a program it lets run, or behind
// its back); the probes are asked before it, so that what they teach is kept.
struct Change {
  const char* name;
  // Makes the change; may add probes (names only known once it is made).
  std::function<void(Dos&, CommandInterpreter&, const testing::HostTree&,
                     std::vector<std::string>*)>
      make;
};

class DirectoryChangeTest : public DirectoryCacheTest,
                            public ::testing::WithParamInterface<Change> {};

TEST_P(DirectoryChangeTest, TheDosTellsWhatADosKeepingNothingTells) {
  for (const std::string& path : kProbes) Seen(*kept_, path);
  std::vector<std::string> probes = kProbes;
  GetParam().make(*kept_, *shell_, tree_, &probes);
  ExpectSeenAsWithoutKeeping(probes);
}

void Create(Dos& dos, const std::string& path) {
  DosFile file;
  ASSERT_TRUE(dos.Create(path, &file).ok()) << path;
  ASSERT_TRUE(file.Close().ok());
}

int Run(CommandInterpreter& shell, const std::string& line) {
  int exitStatus = -1;
  EXPECT_TRUE(shell.Run(line, &exitStatus).ok()) << line;
  return exitStatus;
}

const Change kChanges[] = {
    {"Create", [](Dos& dos, CommandInterpreter&, const testing::HostTree&,
                  std::vector<std::string>*) { Create(dos, "F:\\MIXED\\NEW.TXT"); }},
    {"CreateNewAndAppend",
     [](Dos& dos, CommandInterpreter&, const testing::HostTree&, std::vector<std::string>*) {
       DosFile file;
       ASSERT_TRUE(dos.CreateNew("F:\\MIXED\\NEW.TXT", &file).ok());
       ASSERT_TRUE(dos.OpenAppend("F:\\OTHER\\NEW.TXT", &file).ok());
     }},
    {"CreateUnique",
     [](Dos& dos, CommandInterpreter&, const testing::HostTree&, std::vector<std::string>* probes) {
       DosFile file;
       std::string name;
       ASSERT_TRUE(dos.CreateUnique("F:\\MIXED\\SUB\\DEEP", &name, &file).ok());
       probes->push_back("F:\\MIXED\\SUB\\DEEP\\" + name);
     }},
    {"PublishedFiles",
     [](Dos& dos, CommandInterpreter&, const testing::HostTree&, std::vector<std::string>* probes) {
       PendingFile named, unique;
       ASSERT_TRUE(named.Begin(dos, "F:\\MIXED").ok());
       ASSERT_TRUE(named.Publish("F:\\MIXED\\NEW.TXT").ok());
       std::string name;
       ASSERT_TRUE(unique.Begin(dos, "F:\\MIXED\\SUB\\DEEP").ok());
       ASSERT_TRUE(unique.PublishUnique("F:\\MIXED\\SUB\\DEEP", &name).ok());
       probes->push_back("F:\\MIXED\\SUB\\DEEP\\" + name);
     }},
    {"Delete",
     [](Dos& dos, CommandInterpreter&, const testing::HostTree&, std::vector<std::string>*) {
       ASSERT_TRUE(dos.Delete("F:\\MIXED\\OLD.TXT").ok());
       ASSERT_TRUE(dos.Delete("F:\\MIXED\\SUB\\DEEP\\NOTE.TXT").ok());
     }},
    {"RenameAFileOutAndIn",
     [](Dos& dos, CommandInterpreter&, const testing::HostTree&, std::vector<std::string>*) {
       ASSERT_TRUE(dos.Rename("F:\\MIXED\\OLD.TXT", "F:\\OTHER\\NEW.TXT").ok());
       ASSERT_TRUE(dos.Rename("F:\\MIXED\\SUB\\DEEP\\NOTE.TXT", "F:\\MIXED\\MADE.TXT").ok());
     }},
    {"RenameADirectoryIn",
     [](Dos& dos, CommandInterpreter&, const testing::HostTree&, std::vector<std::string>*) {
       ASSERT_TRUE(dos.Rename("F:\\OTHER\\DIR", "F:\\MIXED\\NEWDIR").ok());
     }},
    // What was kept below SUB goes with it, even when a SUB appears again.
    {"RenameADirectoryOutAndMakeItAgain",
     [](Dos& dos, CommandInterpreter&, const testing::HostTree&, std::vector<std::string>*) {
       ASSERT_TRUE(dos.Rename("F:\\MIXED\\SUB", "F:\\OTHER\\SUB2").ok());
       ASSERT_TRUE(dos.MakeDirectory("F:\\MIXED\\SUB").ok());
     }},
    {"RenameADirectoryOutAndAnotherProgramMakesItAgain",
     [](Dos& dos, CommandInterpreter&, const testing::HostTree& tree, std::vector<std::string>*) {
       ASSERT_TRUE(dos.Rename("F:\\MIXED\\SUB", "F:\\MIXED\\MOVED").ok());
       tree.Dir("f/Mixed/SUB");
     }},
    {"MakeDirectory",
     [](Dos& dos, CommandInterpreter&, const testing::HostTree&, std::vector<std::string>*) {
       ASSERT_TRUE(dos.MakeDirectory("F:\\MIXED\\NEWDIR").ok());
       ASSERT_TRUE(dos.MakeDirectory("F:\\MIXED\\NEWDIR\\DEEP").ok());
     }},
    {"RemoveDirectory",
     [](Dos& dos, CommandInterpreter&, const testing::HostTree&, std::vector<std::string>*) {
       ASSERT_TRUE(dos.Delete("F:\\MIXED\\SUB\\DEEP\\NOTE.TXT").ok());
       ASSERT_TRUE(dos.RemoveDirectory("F:\\MIXED\\SUB\\DEEP").ok());
     }},
    {"RemoveDirectoryAndCreateAFileOfItsName",
     [](Dos& dos, CommandInterpreter&, const testing::HostTree&, std::vector<std::string>*) {
       ASSERT_TRUE(dos.Delete("F:\\MIXED\\SUB\\DEEP\\NOTE.TXT").ok());
       ASSERT_TRUE(dos.RemoveDirectory("F:\\MIXED\\SUB\\DEEP").ok());
       Create(dos, "F:\\MIXED\\SUB\\DEEP");
     }},
    // Programs write what names they like: here in mixed case, which only a
    // listing read afresh shows.
    {"AProgramMakesAFile",
     [](Dos&, CommandInterpreter& shell, const testing::HostTree& tree, std::vector<std::string>*) {
       EXPECT_EQ(Run(shell, "touch " + tree.Path("f/Mixed/Made.txt")), 0);
     }},
    {"AProgramRemovesADirectory",
     [](Dos&, CommandInterpreter& shell, const testing::HostTree& tree, std::vector<std::string>*) {
       EXPECT_EQ(Run(shell, "rm -r " + tree.Path("f/Mixed/SUB/Deep")), 0);
       EXPECT_EQ(Run(shell, "rmdir " + tree.Path("f/Other/DIR")), 0);
     }},
    {"AProgramStartedDirectly",
     [](Dos&, CommandInterpreter& shell, const testing::HostTree& tree, std::vector<std::string>*) {
       int exitStatus = -1;
       ASSERT_TRUE(
           shell.RunProgram("/usr/bin/touch", {tree.Path("f/Mixed/Made.txt")}, &exitStatus).ok());
       EXPECT_EQ(exitStatus, 0);
     }},
    {"ASearchReadsAfresh",
     [](Dos& dos, CommandInterpreter&, const testing::HostTree& tree, std::vector<std::string>*) {
       tree.File("f/Mixed/Late.txt");
       std::vector<DosDirEntry> entries;
       ASSERT_TRUE(dos.Search("F:\\MIXED\\*.*", 0, &entries).ok());
       ASSERT_EQ(entries.size(), 2u);  // LATE.TXT and OLD.TXT
     }},
    // Behind its back: SUB goes, a search shows it gone, SUB comes again.
    {"ASearchShowsADirectoryGone",
     [](Dos& dos, CommandInterpreter&, const testing::HostTree& tree, std::vector<std::string>*) {
       std::filesystem::remove_all(tree.Path("f/Mixed/SUB"));
       std::vector<DosDirEntry> entries;
       ASSERT_TRUE(dos.Search("F:\\MIXED\\*.*", kAttrDirectory, &entries).ok());
       tree.Dir("f/Mixed/SUB");
     }},
    // Behind its back: the kept spelling is gone, another one is there.
    {"AnEntryFoundGoneIsReadAgain",
     [](Dos&, CommandInterpreter&, const testing::HostTree& tree, std::vector<std::string>*) {
       std::filesystem::rename(tree.Path("f/Mixed/Old.txt"), tree.Path("f/Mixed/old.TXT"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, DirectoryChangeTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                           return std::string(info.param.name);
                         });

// A walk through the same kept directories as before starts where that one
// ended: never for the same names on another drive, nor for more directories
// than it remembers, nor once a directory on the way changed.
TEST_F(DirectoryCacheTest, ARepeatedWalkGoesWhereTheFullWalkGoes) {
  tree_.File("g/MIXED/Old.txt", "g");
  drives_.Set('G', tree_.Path("g"));
  std::vector<std::pair<std::string, std::string>> paths = {
      {"F:\\MIXED\\OLD.TXT", "f/Mixed/Old.txt"},
      {"G:\\MIXED\\OLD.TXT", "g/MIXED/Old.txt"},
      {"F:\\MIXED\\SUB\\DEEP\\NOTE.TXT", "f/Mixed/SUB/Deep/Note.txt"},
  };
  for (int i = 0; i < 12; ++i) {
    const std::string dir = "Many/Dir" + std::to_string(i);
    tree_.File("f/" + dir + "/File.txt");
    paths.push_back({"F:\\MANY\\DIR" + std::to_string(i) + "\\FILE.TXT", "f/" + dir + "/File.txt"});
  }
  StartKeptDos();
  for (int round = 0; round < 3; ++round) {
    for (const auto& [path, hostPath] : paths) {
      counting_.stats = counting_.listings = 0;
      std::string host;
      HostFileInfo info;
      ASSERT_TRUE(kept_->Resolve(path, &host, &info).ok()) << path;
      EXPECT_EQ(host, tree_.Path(hostPath));
      EXPECT_FALSE(info.isDirectory);
      if (round > 0) {
        EXPECT_EQ(counting_.stats, 1) << path;
        EXPECT_EQ(counting_.listings, 0) << path;
      }
    }
  }
  // A directory on the way becomes a file: the walk must not go through it.
  ASSERT_TRUE(kept_->Delete("F:\\MIXED\\SUB\\DEEP\\NOTE.TXT").ok());
  ASSERT_TRUE(kept_->RemoveDirectory("F:\\MIXED\\SUB\\DEEP").ok());
  Create(*kept_, "F:\\MIXED\\SUB\\DEEP");
  std::string host;
  Status s = kept_->Resolve("F:\\MIXED\\SUB\\DEEP\\NOTE.TXT", &host);
  EXPECT_TRUE(s.IsNotFound());
  EXPECT_EQ(s.dosCode(), 3);  // path not found
  // A file published under another spelling of a directory on the way: of
  // the two the upper-case one is the entry, and it is no directory.
  PendingFile pending;
  std::string tempName;
  ASSERT_TRUE(pending.Begin(*kept_, "F:\\").ok());
  ASSERT_TRUE(pending.Complete(&tempName).ok());
  ASSERT_TRUE(PublishTemporary(*kept_, "F:\\", tempName, "MIXED").ok());
  EXPECT_EQ(kept_->Resolve("F:\\MIXED\\OLD.TXT", &host).dosCode(), 3);
  ExpectSeenAsWithoutKeeping({"F:\\MIXED\\SUB\\DEEP\\NOTE.TXT", "F:\\MIXED\\SUB\\DEEP",
                              "F:\\MIXED\\OLD.TXT", "G:\\MIXED\\OLD.TXT"});
}

// The same directory reached through another drive (a link here): what is made
// through one path is found through the other, as it is spelt in upper case.
TEST_F(DirectoryCacheTest, WhatIsMadeThroughAnotherPathOfTheDirectoryIsFound) {
  std::filesystem::create_directory_symlink(tree_.Path("f/Mixed"), tree_.Path("g"));
  drives_.Set('G', tree_.Path("g"));
  StartKeptDos();
  for (const std::string& path : kProbes) Seen(*kept_, path);
  Create(*kept_, "G:\\NEW.TXT");
  ASSERT_TRUE(kept_->MakeDirectory("G:\\NEWDIR").ok());
  ExpectSeenAsWithoutKeeping(kProbes);
}

}  // namespace
}  // namespace orvik
