// The command interpreter on a real temporary drive, running real programs:
// small scripts placed in DOS directories and on a host search directory.

#include "platform/command_interpreter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using ::orvik::testing::HostFileExists;
using ::orvik::testing::ReadHostFile;
using ::orvik::testing::WriteHostFile;

// Gives each test a fresh temporary tree mapped as drive F:, with F:\WORK current, two DOS search
// directories and two host ones. The tests place programs in these directories, run command lines
// through shell_ and then look at the host files that result.
class CommandInterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = tree_.root();
    // The directories are lower case on the host while the tests name them in upper case, so
    // reaching them already depends on the DOS layer matching names without regard to case.
    for (const char* dir : {"work", "bin1", "bin2", "sub", "hostbin", "hostbin2"}) {
      std::filesystem::create_directories(root_ + "/" + dir);
    }
    fs_ = NewRealFileSystem();
    DriveMap drives;
    drives.Set('F', root_);
    dos_ = std::make_unique<Dos>(*fs_, drives);
    ASSERT_TRUE(dos_->SetCurrentDrive('F').ok());
    ASSERT_TRUE(dos_->ChangeDirectory("F:\\WORK").ok());
    searchPath_.dosDirectories = {"F:\\BIN1", "F:\\BIN2"};
    // The system directories come last, so a test's own program in hostbin or hostbin2 is found
    // before a host program of the same name, while cat and false can still be run.
    searchPath_.hostDirectories = {root_ + "/hostbin", root_ + "/hostbin2", "/usr/bin", "/bin"};
    shell_ = NewCommandInterpreter(*dos_, searchPath_, ReadEnvironment().variables);
    // ARGS prints each argument on a line of its own.
    Script("bin2/ARGS.COM", "printf '%s\\n' \"$@\"");
  }

  // A shell script as a program: the kernel runs it, never the interpreter.
  void Script(const std::string& relative, const std::string& body, mode_t mode = 0755) {
    WriteHostFile(Host(relative), "#!/bin/sh\n" + body + "\n");
    // ASSERT_EQ returns only from this helper: a failed chmod marks the test as failed, but the
    // calling test goes on.
    ASSERT_EQ(chmod(Host(relative).c_str(), mode), 0);
  }
  // A program that prints its tag.
  void Tagged(const std::string& relative, const std::string& tag, mode_t mode = 0755) {
    Script(relative, "echo " + tag, mode);
  }
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

  // Runs the line; the status must be OK. Returns the exit status.
  int RunOk(const std::string& line) {
    // Starts at -1 so that a status Run did not set cannot pass for a successful 0.
    int exitStatus = -1;
    Status status = shell_->Run(line, &exitStatus);
    EXPECT_TRUE(status.ok()) << line << ": " << status.message();
    return exitStatus;
  }
  // Runs the line with its output into F:\SUB\OUT.TXT and returns that output.
  std::string Output(const std::string& line) {
    // The old output goes first; otherwise a line that failed to run could be judged by the text
    // of the line before it. For a batch file the redirection added below also collects what its
    // lines print, except where a line has a redirection of its own.
    std::filesystem::remove(Host("sub/OUT.TXT"));
    RunOk(line + " >F:\\SUB\\OUT.TXT");
    return ReadHostFile(Host("sub/OUT.TXT"));
  }

  ::orvik::testing::MailTree tree_;
  std::string root_;
  // Members are destroyed in reverse order, so shell_ goes before the dos_ it was built on, and
  // dos_ before fs_. Keep this order when adding members.
  std::unique_ptr<FileSystem> fs_;
  std::unique_ptr<Dos> dos_;
  SearchPath searchPath_;
  std::unique_ptr<CommandInterpreter> shell_;
};

// --- nothing reaches a shell -------------------------------------------------

TEST_F(CommandInterpreterTest, ShellSyntaxIsPlainArgumentText) {
  // Words are split at blanks alone. Quotes do not group, so "x y" arrives as two arguments with
  // their quote marks still on, and * is not expanded.
  std::string output = Output(
      "ARGS a;touch MARKER | touch MARKER && touch MARKER $(touch MARKER) `touch MARKER` "
      "\"x y\" 'q' *");
  EXPECT_EQ(output,
            "a;touch\nMARKER\n|\ntouch\nMARKER\n&&\ntouch\nMARKER\n$(touch\nMARKER)\n`touch\n"
            "MARKER`\n\"x\ny\"\n'q'\n*\n");
  // Programs run in F:\WORK, so a touch that really ran would leave its file here.
  EXPECT_FALSE(HostFileExists(Host("work/MARKER")));
  EXPECT_FALSE(HostFileExists(Host("work/marker")));
}

// Without a blank before it, the syntax is part of the first word: the program looked for is
// "ARGS;touch" or "$(touch", and no such file exists. ARGS itself must not run either.
TEST_F(CommandInterpreterTest, ShellSyntaxInTheProgramNameFindsNothing) {
  for (const std::string line : {"ARGS;touch MARKER", "ARGS|touch MARKER", "$(touch MARKER)",
                                 "`touch MARKER`", "ARGS&&touch MARKER"}) {
    int exitStatus = 0;
    EXPECT_EQ(shell_->Run(line, &exitStatus).code(), StatusCode::kNotFound) << line;
  }
  EXPECT_FALSE(HostFileExists(Host("work/MARKER")));
}

// A file that is not a program is refused, not handed to /bin/sh.
TEST_F(CommandInterpreterTest, ProgramsThatCannotStartGiveErrors) {
  // Executable but without a #! line, so the kernel refuses to start it (ENOEXEC). A shell or
  // execvp would then pass the text to /bin/sh, and MARKER would appear.
  WriteHostFile(Host("work/PLAIN.COM"), "touch MARKER\n");
  ASSERT_EQ(chmod(Host("work/PLAIN.COM").c_str(), 0755), 0);
  Script("work/NOEXEC.COM", "touch MARKER", 0644);
  for (const std::string line : {"PLAIN", "NOEXEC", "F:\\WORK\\NOEXEC.COM"}) {
    int exitStatus = 0;
    Status status = shell_->Run(line, &exitStatus);
    EXPECT_FALSE(status.ok()) << line;
    // The file is there and only its start fails, so the error has to be distinct from that for a
    // program that was not found.
    EXPECT_NE(status.code(), StatusCode::kNotFound) << line;
  }
  EXPECT_FALSE(HostFileExists(Host("work/MARKER")));
}

// --- finding the program -----------------------------------------------------

TEST_F(CommandInterpreterTest, ExtensionsAreTriedComExeBatThenBare) {
  struct Case {
    std::vector<std::string> present;
    std::string expected;
  };
  // Each case drops the winner of the one before, so the next extension in the order has to take
  // over.
  const std::vector<Case> cases = {
      {{"P.COM", "P.EXE", "P.BAT", "P"}, "COM\n"},
      {{"P.EXE", "P.BAT", "P"}, "EXE\n"},
      {{"P.BAT", "P"}, "BAT\n"},
      {{"P"}, "BARE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.present.front());
    for (const char* name : {"P.COM", "P.EXE", "P.BAT", "P"}) {
      std::filesystem::remove(Host(std::string("work/") + name));
    }
    for (const std::string& name : c.present) {
      if (name == "P.BAT") {
        // A batch file is read by the interpreter, not started by the kernel, so it has no #!
        // line. Its one line runs ARGS from F:\BIN2, which prints BAT.
        WriteHostFile(Host("work/P.BAT"), "ARGS BAT\r\n");
      } else {
        // The tag is the extension: "P.COM" from position 2 is "COM". The bare "P" needs its own
        // branch because substr(2) on a string of one character throws.
        Tagged("work/" + name, name == "P" ? "BARE" : name.substr(2));
      }
    }
    EXPECT_EQ(Output("P"), c.expected);
    EXPECT_EQ(Output("p"), c.expected);
  }
}

// Each place is searched for every extension before the next place.
TEST_F(CommandInterpreterTest, CurrentDirectoryThenOrvikPathThenHostPath) {
  Tagged("work/Q.EXE", "CURRENT");
  // Once Q.EXE is gone from WORK, this file must win over Q.COM in BIN2, although COM comes before
  // EXE within one directory. Its lower-case name also shows that the typed Q matches in either
  // case.
  Tagged("bin1/q.exe", "ORVIKPATH1");
  Tagged("bin2/Q.COM", "ORVIKPATH2");
  Tagged("hostbin/q", "HOST");
  EXPECT_EQ(Output("Q"), "CURRENT\n");
  std::filesystem::remove(Host("work/Q.EXE"));
  EXPECT_EQ(Output("Q"), "ORVIKPATH1\n");
  std::filesystem::remove(Host("bin1/q.exe"));
  EXPECT_EQ(Output("Q"), "ORVIKPATH2\n");
  std::filesystem::remove(Host("bin2/Q.COM"));
  EXPECT_EQ(Output("Q"), "HOST\n");
  std::filesystem::remove(Host("hostbin/q"));
  int exitStatus = 0;
  // The program has to be found before the output file is made, so a mistyped name leaves no empty
  // NF.TXT behind.
  EXPECT_EQ(shell_->Run("Q >F:\\SUB\\NF.TXT", &exitStatus).code(), StatusCode::kNotFound);
  EXPECT_FALSE(HostFileExists(Host("sub/NF.TXT")));
}

// An empty PATH entry would mean "the current directory": it is dropped.
TEST_F(CommandInterpreterTest, SearchPathComesFromTheEnvironment) {
  SearchPath searchPath;
  std::unique_ptr<CommandInterpreter> shell;
  Tagged("hostbin/HOSTONLY", "HOSTONLY");
  Tagged("bin1/ORVIKONE.EXE", "ORVIKONE");
  {
    // This object is gone before the shell runs anything, so the interpreter may not keep
    // references into it.
    Environment environment;
    // Blanks around an entry are trimmed and empty entries skipped, but the spelling stays as
    // given: f:\bin2 is not turned into upper case.
    environment.dosSearchPath = " F:\\BIN1 ;;f:\\bin2;";
    environment.hostSearchPath = "/nowhere::" + root_ + "/hostbin:";
    searchPath = SearchPathFromEnvironment(environment);
    shell = NewCommandInterpreter(*dos_, environment);
  }

  EXPECT_EQ(searchPath.dosDirectories, (std::vector<std::string>{"F:\\BIN1", "f:\\bin2"}));
  EXPECT_EQ(searchPath.hostDirectories, (std::vector<std::string>{"/nowhere", root_ + "/hostbin"}));
  int exitStatus = -1;
  ASSERT_TRUE(shell->Run("HOSTONLY >F:\\SUB\\A.TXT", &exitStatus).ok());
  ASSERT_TRUE(shell->Run("ORVIKONE >F:\\SUB\\B.TXT", &exitStatus).ok());
  EXPECT_EQ(ReadHostFile(Host("sub/A.TXT")), "HOSTONLY\n");
  EXPECT_EQ(ReadHostFile(Host("sub/B.TXT")), "ORVIKONE\n");
}

TEST_F(CommandInterpreterTest, HostSearchPrefersExactSpellingAndSkipsNonExecutables) {
  Tagged("hostbin/tool", "SKIPPED", 0644);
  // T (0x54) sorts before t (0x74), so TOOL, which matches neither name exactly, takes this file
  // and prints OTHER. The file in hostbin comes earlier in the search but lacks the execute bit.
  Tagged("hostbin2/Tool", "OTHER");
  Tagged("hostbin2/tool", "EXACT");
  EXPECT_EQ(Output("tool"), "EXACT\n");
  EXPECT_EQ(Output("TOOL"), "OTHER\n");  // no exact spelling: first in byte order
}

TEST_F(CommandInterpreterTest, NamesWithDriveOrDirectoryAreDosPaths) {
  Tagged("bin1/R.EXE", "R");
  Tagged("hostbin/S", "S");
  EXPECT_EQ(Output("F:\\BIN1\\R"), "R\n");
  EXPECT_EQ(Output("f:/bin1/r.exe"), "R\n");
  EXPECT_EQ(Output("..\\BIN1\\R"), "R\n");
  EXPECT_EQ(Output("\\BIN1\\R.EXE"), "R\n");
  // A name with a drive or directory is looked up in that one place, with no search path: R is not
  // in WORK, and F:S means S in the current directory of F:, not the S in hostbin. A given
  // extension is final, so R.COM does not fall back to R.EXE.
  for (const std::string line :
       {"F:\\WORK\\R", "F:\\BIN1\\R.COM", "G:\\BIN1\\R", "F:S", "F:\\NOPE\\R"}) {
    int exitStatus = 0;
    EXPECT_EQ(shell_->Run(line, &exitStatus).code(), StatusCode::kNotFound) << line;
  }
}

// --- arguments, status, environment, directory -------------------------------

TEST_F(CommandInterpreterTest, DosPathArgumentsBecomeHostPaths) {
  WriteHostFile(Host("sub/File.txt"), "x");
  struct Case {
    std::string argument;
    std::string expected;  // "@" stands for the drive's host root
  };
  // Only an argument that starts with a mapped drive, a colon and a slash or backslash is
  // rewritten. Parts that exist take their host spelling (File.txt), and parts that do not are put
  // in upper case (NEW.TXT). A .. at the root stays there: SUB\..\..\SUB is SUB again. Wildcards
  // and a trailing dot survive, since the program has to see them.
  const std::vector<Case> cases = {
      {"F:\\SUB\\FILE.TXT", "@/sub/File.txt"},
      {"f:/sub/file.txt", "@/sub/File.txt"},
      {"F:\\SUB\\..\\..\\SUB\\.\\FILE.TXT", "@/sub/File.txt"},
      {"F:\\SUB\\new.txt", "@/sub/NEW.TXT"},
      {"F:\\SUB\\AB12CD34.", "@/sub/AB12CD34."},
      {"F:\\SUB\\*.TXT", "@/sub/*.TXT"},
      {"F:\\nope\\deep\\x", "@/NOPE/DEEP/X"},
      {"G:\\SUB\\FILE.TXT", "G:\\SUB\\FILE.TXT"},  // unmapped drive
      {"SUB\\FILE.TXT", "SUB\\FILE.TXT"},
      {"F:SUB", "F:SUB"},
      {"/etc/passwd", "/etc/passwd"},
      {"-F:\\SUB", "-F:\\SUB"},
  };
  for (const Case& c : cases) {
    std::string expected = c.expected;
    if (expected[0] == '@') expected = root_ + expected.substr(1);
    EXPECT_EQ(Output("ARGS " + c.argument), expected + "\n") << c.argument;
  }
}

TEST_F(CommandInterpreterTest, ExitStatusIsPassedBack) {
  Script("bin1/EXIT7.COM", "exit 7");
  // The script kills its own process, so there is no exit code to pass on; the signal is reported
  // as shells do, 128 plus its number, here 137.
  Script("bin1/KILLED.COM", "kill -KILL $$");
  EXPECT_EQ(RunOk("ARGS"), 0);
  EXPECT_EQ(RunOk("EXIT7"), 7);
  EXPECT_EQ(RunOk("KILLED"), 128 + 9);
  EXPECT_EQ(RunOk("false"), 1);
}

TEST_F(CommandInterpreterTest, ChildRunsInCurrentDosDirectoryWithOurEnvironment) {
  Script("bin1/WHERE.COM", "pwd -P; echo \"$ORVIK_SHELL_TEST\"");
  std::vector<std::string> variables = ReadEnvironment().variables;
  // The value holds blanks and $(b) to show that variables reach the program without being
  // expanded or split.
  variables.push_back("ORVIK_SHELL_TEST=a $(b) c");
  shell_ = NewCommandInterpreter(*dos_, searchPath_, variables);
  std::string output = Output("WHERE");
  // pwd -P prints the path with symbolic links resolved, so the expected path is made canonical
  // too; the temporary directory may itself lie behind a link.
  EXPECT_EQ(output, std::filesystem::canonical(Host("work")).string() + "\na $(b) c\n");
}

// --- redirection -------------------------------------------------------------

TEST_F(CommandInterpreterTest, OutputRedirectionCreatesAppendsAndTruncates) {
  // A file that redirection creates gets an upper-case name, as DOS would give it: res.txt becomes
  // RES.TXT on the host.
  RunOk("ARGS one >F:\\SUB\\res.txt");
  EXPECT_EQ(ReadHostFile(Host("sub/RES.TXT")), "one\n");
  EXPECT_FALSE(HostFileExists(Host("sub/res.txt")));

  // KEEP.TXT must find this existing file whatever its case. Creating KEEP.TXT beside it would
  // leave two host files for one DOS name.
  WriteHostFile(Host("sub/Keep.txt"), "old\n");
  RunOk("ARGS new >>F:\\SUB\\KEEP.TXT");
  RunOk("ARGS more>>keep.txt <NUL");  // relative to F:\WORK: a new file there
  EXPECT_EQ(ReadHostFile(Host("sub/Keep.txt")), "old\nnew\n");
  EXPECT_EQ(ReadHostFile(Host("work/KEEP.TXT")), "more\n");
  RunOk("ARGS x > F:\\SUB\\KEEP.TXT");
  EXPECT_EQ(ReadHostFile(Host("sub/Keep.txt")), "x\n");
  EXPECT_FALSE(HostFileExists(Host("sub/KEEP.TXT")));
}

TEST_F(CommandInterpreterTest, NulSwallowsOutputAndCreatesNothing) {
  // The device is known by its base name in any directory and with any extension, so even
  // F:\SUB\NUL.TXT makes no file.
  for (const std::string line : {"ARGS hidden >NUL", "ARGS hidden >nul",
                                 "ARGS hidden >>NUL:", "ARGS hidden >F:\\SUB\\NUL.TXT"}) {
    EXPECT_EQ(RunOk(line), 0) << line;
  }
  EXPECT_TRUE(std::filesystem::is_empty(Host("work")));
  EXPECT_TRUE(std::filesystem::is_empty(Host("sub")));
}

TEST_F(CommandInterpreterTest, InputRedirectionFeedsTheProgram) {
  // The CR LF pairs must come out byte for byte: redirection does no text conversion.
  WriteHostFile(Host("sub/In.txt"), "line 1\r\nline 2\r\n");
  RunOk("cat <F:\\SUB\\IN.TXT >F:\\SUB\\COPY.TXT");
  EXPECT_EQ(ReadHostFile(Host("sub/COPY.TXT")), "line 1\r\nline 2\r\n");
}

TEST_F(CommandInterpreterTest, RedirectionFailuresAreErrorsAndCreateNothing) {
  struct Case {
    std::string line;
    StatusCode code;
  };
  // The first two cases also fix the order of work: the input file and the program must both be
  // found before C.TXT is created.
  const std::vector<Case> cases = {
      {"cat <F:\\SUB\\MISSING.TXT >F:\\SUB\\C.TXT", StatusCode::kNotFound},
      {"NOSUCH >F:\\SUB\\C.TXT", StatusCode::kNotFound},
      {"ARGS >G:\\C.TXT", StatusCode::kNotFound},  // an unmapped drive does not exist
      {"ARGS >", StatusCode::kInvalidArgument},
  };
  for (const Case& c : cases) {
    int exitStatus = 0;
    EXPECT_EQ(shell_->Run(c.line, &exitStatus).code(), c.code) << c.line;
  }
  EXPECT_FALSE(HostFileExists(Host("sub/C.TXT")));
  int exitStatus = 0;
  EXPECT_FALSE(shell_->Run("ARGS >F:\\NODIR\\C.TXT", &exitStatus).ok());
  EXPECT_FALSE(std::filesystem::exists(Host("NODIR")));
}

// Redirection obeys the DOS rules the DOS layer keeps for every open: no
// writing into a read-only file and no reading or writing a directory, even
// for a process the host would let through (root ignores the write bit).
TEST_F(CommandInterpreterTest, RedirectionKeepsTheDosOpenRules) {
  WriteHostFile(Host("sub/Ro.txt"), "keep\n");
  ASSERT_EQ(chmod(Host("sub/Ro.txt").c_str(), 0444), 0);
  const std::vector<std::string> lines = {
      "ARGS gone >F:\\SUB\\RO.TXT",
      "ARGS gone >>F:\\SUB\\RO.TXT",
      "ARGS gone >F:\\SUB",
      "cat <F:\\SUB",
  };
  for (const std::string& line : lines) {
    int exitStatus = 0;
    EXPECT_EQ(shell_->Run(line, &exitStatus).code(), StatusCode::kAccessDenied) << line;
  }
  // Truncating the file before checking access would have lost this text on the first line.
  EXPECT_EQ(ReadHostFile(Host("sub/Ro.txt")), "keep\n");
}

// --- batch files -------------------------------------------------------------

TEST_F(CommandInterpreterTest, BatchLinesRunThroughTheInterpreter) {
  // ECHO OFF, REM, labels and empty lines print nothing, and a leading @ is dropped. %% gives one
  // %, the unset %9 gives nothing and so leaves ";touch" as an argument, and %0 is the name as
  // typed. Byte 0x1a ends the file. Its literal stands apart because the A of ARGS would otherwise
  // be read as another hex digit.
  WriteHostFile(Host("work/JOB.BAT"),
                "@ECHO OFF\r\n"
                "REM says nothing\r\n"
                ":label\r\n"
                "\r\n"
                "ARGS first %1\r\n"
                "  @ARGS second %2 %%x %9;touch MARKER\r\n"
                "CALL ARGS third %0\r\n"
                "ARGS own >F:\\SUB\\OWN.TXT\r\n"
                "\x1a"
                "ARGS after end of file\r\n");
  // %2 reaches ARGS as a DOS path and is mapped there, like any argument.
  EXPECT_EQ(Output("JOB A F:\\SUB\\B.TXT"),
            "first\nA\nsecond\n" + root_ + "/sub/B.TXT\n%x\n;touch\nMARKER\nthird\nJOB\n");
  EXPECT_EQ(ReadHostFile(Host("sub/OWN.TXT")), "own\n");
  EXPECT_FALSE(HostFileExists(Host("work/MARKER")));
}

TEST_F(CommandInterpreterTest, BatchStatusIsThatOfItsLastLine) {
  Script("bin1/EXIT7.COM", "exit 7");
  struct Case {
    std::string text;
    int expected;
  };
  // A later success hides an earlier 7. A line that cannot run counts as status 1 while Run for
  // the batch itself still returns OK, which RunOk checks.
  const std::vector<Case> cases = {
      {"EXIT7\r\nARGS\r\n", 0},
      {"ARGS\r\nEXIT7\r\n", 7},
      {"ARGS\r\nNOSUCH\r\n", 1},  // a line that cannot run does not pass for success
      {"REM only\r\n", 0},
  };
  for (const Case& c : cases) {
    WriteHostFile(Host("work/B.BAT"), c.text);
    EXPECT_EQ(RunOk("B >NUL"), c.expected) << c.text;
  }
  // Lines after one that cannot run still run.
  WriteHostFile(Host("work/B.BAT"), "NOSUCH\r\nARGS still\r\n");
  EXPECT_EQ(Output("B"), "still\n");
}

TEST_F(CommandInterpreterTest, BatchThatStartsItselfStops) {
  // The depth of nested batches has to be bounded. Unlike a missing program in a line, this error
  // is not turned into status 1 but comes back through the nested runs to the caller.
  WriteHostFile(Host("work/LOOP.BAT"), "ARGS round\r\nLOOP\r\n");
  int exitStatus = 0;
  EXPECT_EQ(shell_->Run("LOOP >NUL", &exitStatus).code(), StatusCode::kInvalidArgument);
}

// --- time limit ----------------------------------------------------------------

TEST(CommandTimeLimitTest, OnlyAWholeNumberOfSecondsCounts) {
  // Empty text selects the default. Leading zeros do not mean octal: 0600 is 600, not 384. The
  // largest value is one day, 24 * 60 * 60 = 86400, and 9999999999, too big for a 32-bit int, must
  // be refused rather than wrap around.
  const struct {
    const char* text;
    bool ok;
    int seconds;
  } cases[] = {
      {"", true, kDefaultCommandTimeLimit},
      {"1", true, 1},
      {"0600", true, 600},
      {"86400", true, 86400},
      {"0", false, 0},
      {"-5", false, 0},
      {"1.5", false, 0},
      {" 5", false, 0},
      {"5s", false, 0},
      {"86401", false, 0},
      {"9999999999", false, 0},
  };
  for (const auto& c : cases) {
    int seconds = -1;
    Status parsed = ParseCommandTimeLimit(c.text, &seconds);
    EXPECT_EQ(parsed.ok(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(seconds, c.seconds) << c.text;
    }
  }
}

TEST_F(CommandInterpreterTest, ACommandPastItsTimeLimitIsEnded) {
  shell_ = NewCommandInterpreter(*dos_, searchPath_, ReadEnvironment().variables, 1);
  Script("bin1/FOREVER.COM", "sleep 300");
  // One nap fits into the limit of 1 s but three do not: 3 * 0.4 = 1.2 s, so SLOW runs out of time
  // during its third nap.
  Script("bin1/NAP.COM", "sleep 0.4");
  int exitStatus = 0;
  const auto start = std::chrono::steady_clock::now();
  Status status = shell_->Run("FOREVER >NUL", &exitStatus);
  EXPECT_EQ(status.code(), StatusCode::kTimedOut) << status.message();
  // The bound is loose enough for a slow host, yet far below the 300 s the program would sleep if
  // it were not ended.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);

  // The lines of a batch share the one limit: the fourth never starts.
  WriteHostFile(Host("work/SLOW.BAT"), "NAP\r\nNAP\r\nNAP\r\nARGS done >F:\\SUB\\DONE.TXT\r\n");
  EXPECT_EQ(shell_->Run("SLOW", &exitStatus).code(), StatusCode::kTimedOut);
  EXPECT_FALSE(HostFileExists(Host("sub/DONE.TXT")));

  // The limit is per command: the next one has its own.
  EXPECT_EQ(RunOk("NAP"), 0);
  EXPECT_EQ(RunOk("NAP"), 0);
  EXPECT_EQ(RunOk("NAP"), 0);
}

// --- running a program directly ----------------------------------------------

TEST_F(CommandInterpreterTest, RunProgramPassesArgumentsUnchanged) {
  // RunProgram parses no command line, so the script writes its own output file. The DOS path
  // stays unmapped, "a b" stays one argument, >X redirects nothing, and the empty argument
  // survives as the empty last line.
  Script("bin1/TOFILE", "printf '%s\\n' \"$@\" >'" + Host("sub/ARGV.TXT") + "'; exit 3");
  int exitStatus = 0;
  ASSERT_TRUE(
      shell_->RunProgram(Host("bin1/TOFILE"), {"F:\\SUB\\", "a b", ">X", ""}, &exitStatus).ok());
  EXPECT_EQ(exitStatus, 3);
  EXPECT_EQ(ReadHostFile(Host("sub/ARGV.TXT")), "F:\\SUB\\\na b\n>X\n\n");
  EXPECT_FALSE(HostFileExists(Host("work/X")));
  EXPECT_EQ(shell_->RunProgram(Host("bin1/NOSUCH"), {}, &exitStatus).code(), StatusCode::kNotFound);
}

}  // namespace
}  // namespace orvik
