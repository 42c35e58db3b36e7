// End to end through mhs run and the real orvikgw: /ZIP (archives read back
// with Debian's unzip), /EXEC (attached and imported output, failures, the
// time limit, no shell) and /DIR (the listing's layout to the byte).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "tests/support/library_tree.h"

namespace orvik::testing {
namespace {

// Drives request messages through the mail run and checks what is left behind: the answers, their
// attachments, the log, and the IPARCEL and OUT directories. The fixture lays out a small drive F
// in tree_, with answer templates, a keyword library and sample files. A test queues its messages
// first, then calls Run, then looks answers up by subject, so nothing can be checked before the
// run has ended. The table-driven failure tests reuse one tree for several runs and must clear
// answers, log and scripts between cases. DirectoryListingTest builds on the same fixture but
// swaps the files in LIB for ones with known sizes and attributes.
class OptionStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteHostFile(tree_.MailPath("PUBLIC/MAISER00.DAT"), "");  // MHS is installed
    WriteTestTemplates(tree_);
    // The first line of a template becomes the subject of the answer and the rest its body. For a
    // failed F:\LIB\SUB both placeholders yield the request, giving "Zip failed: F:\LIB\SUB" and
    // "status=F:\LIB\SUB".
    tree_.Public("ZIPERR.MSG", {"Zip failed: %desc%", "status=%status%"});
    tree_.Public("EXECERR.MSG", {"Exec failed: %desc%", "status=%status%"});
    // A request that names a path directly starts with this word, as in "secret=F:\LIB\A.TXT"; a
    // keyword from LIBRARY.DAT is sent without it.
    tree_.WriteGatewayFile("PUBLIC/PASSWORD.DAT", "secret\r\n");
    // Each entry is keyword, description and command line, with the options at the end of the
    // command. The ARGS entry is full of shell syntax on purpose: it shows whether a shell ever
    // sees the line.
    tree_.Public("LIBRARY.DAT", {"TOOLBOXES|All text files|F:\\LIB\\*.TXT /ZIP",
                                 "WEEKLY|Weekly figures|F:\\BIN\\ARGS.SH WEEK /EXEC",
                                 "ARGS|Arguments|F:\\BIN\\ARGS.SH a;b | c $(touch X) `touch Y` && "
                                 "d /EXEC"});
    WriteHostFile(tree_.HostPath("LIB/REPORT.TXT"), "the annual report\r\n");
    WriteHostFile(tree_.HostPath("LIB/A.TXT"), "file a\r\n");
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\r\n";
    WriteHostFile(tree_.HostPath("LIB/BIG.DAT"), big);
    std::string binary;
    // Since 7 and 256 share no factor, i * 7 % 256 passes through all 256 byte values before
    // repeating, 16 times in 4096 bytes. Any newline translation or stop at a zero byte on the way
    // through the archive would show up in the comparison.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 7 % 256);
    WriteHostFile(tree_.HostPath("LIB/BYTES.BIN"), binary);
    // An empty directory that *.* also matches: /ZIP has to leave it out of the archive, /DIR has
    // to list it.
    mkdir(tree_.HostPath("LIB/SUB").c_str(), 0755);
    // Writes "ran" and every argument but the last, a line each, into the last.
    Script("BIN/ARGS.SH",
           "for last; do :; done\n"
           "{ printf 'ran\\r\\n'; while [ $# -gt 1 ]; do printf '%s\\r\\n' \"$1\"; shift; done; } "
           "> \"$last\"");
  }

  // The mode is set with chmod after writing, so the umask has no say in it. ASSERT_EQ leaves only
  // this helper, not the calling test, which goes on after a failure here.
  void Script(const std::string& relative, const std::string& body, mode_t mode = 0755) const {
    WriteHostFile(tree_.HostPath(relative), "#!/bin/sh\n" + body + "\n");
    ASSERT_EQ(chmod(tree_.HostPath(relative).c_str(), mode), 0);
  }
  // A program found as PKZIP before the real one.
  void FakePkzip(const std::string& body) const {
    // The result is ignored because the directory may already be there from an earlier case of the
    // same test.
    mkdir(tree_.HostPath("wrap").c_str(), 0755);
    Script("wrap/pkzip", body);
  }

  // MHS starts the gateway: mhs run, which runs the real orvikgw.
  ProgramResult Run(const std::vector<std::string>& env = {}) const {
    // The order matters: wrap comes first so that a fake pkzip hides the real one in
    // ORVIK_BIN_DIR. Entries in env go after this PATH, and the missing PKZIP case depends on its
    // own PATH replacing it.
    std::vector<std::string> all = {"PATH=" + tree_.HostPath("wrap") + ":" + ORVIK_BIN_DIR +
                                    ":/usr/bin:/bin"};
    all.insert(all.end(), env.begin(), env.end());
    ProgramResult result = tree_.Run("mhs", {"run", "LIBRARY"}, all);
    // Checked on every run, including those where a step fails: a failed archive or command is
    // reported in an answer and the log, not in the exit status of mhs.
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return result;
  }
  std::string Log() const { return tree_.ReadGatewayFile("PUBLIC/LIBRARY.LOG"); }
  bool Logged(const std::string& lines) const { return Log().find(lines) != std::string::npos; }

  // The attachment of the one answer with this subject, saved as a host file.
  std::string SaveAttachment(const std::string& subject, const std::string& name) const {
    std::string attached;
    tree_.AnswerWithSubject(subject, &attached);
    // Saved at the top of drive F and not in LIB, so the archive is not among the files the LIB
    // wildcards match.
    const std::string path = tree_.HostPath(name);
    WriteHostFile(path, attached);
    return path;
  }
  static ProgramResult Unzip(const std::vector<std::string>& args) {
    return RunProgram("/usr/bin/unzip", args);
  }

  LibraryTree tree_;
};

// --- /ZIP ------------------------------------------------------------------

TEST_F(OptionStepsTest, AWildcardIsZippedAsTransferZip) {
  tree_.Request("MSG1", "secret=F:\\LIB\\*.* /ZIP");
  Run();
  EXPECT_EQ(tree_.AnswerWithSubject("ZIP: F:\\LIB\\*.*"),
            Lines(AnswerHead(),
                  {"Attachment: *", "Attachment-Name: TRANSFER.ZIP", "Subject: ZIP: F:\\LIB\\*.*",
                   "", "attach=TRANSFER.ZIP status=F:\\LIB\\*.*", ""}));
  const std::string archive = SaveAttachment("ZIP: F:\\LIB\\*.*", "TRANSFER.ZIP");
  // The -Z1 option prints bare names, one a line, so this fixes both the content and the order of
  // the archive. SUB is absent although the wildcard covers it.
  EXPECT_EQ(Unzip({"-Z1", archive}).out, "A.TXT\nBIG.DAT\nBYTES.BIN\nREPORT.TXT\n");
  const std::string out = tree_.HostPath("unzipped");
  // An assertion, because comparing the files below means nothing if unpacking failed.
  ASSERT_EQ(Unzip({"-q", archive, "-d", out}).exitStatus, 0);
  for (const char* name : {"A.TXT", "BIG.DAT", "BYTES.BIN", "REPORT.TXT"}) {
    EXPECT_EQ(ReadHostFile(out + "/" + name), ReadHostFile(tree_.HostPath("LIB/") + name)) << name;
  }
  EXPECT_TRUE(
      Logged("        Status: OK \r\n        Option: Zipped\r\n   Zipped File: TRANSFER.ZIP\r\n"));
  // One attachment was made, and the handled request no longer waits in OUT.
  EXPECT_EQ(tree_.ListGatewayDirectory("IPARCEL").size(), 1u);
  EXPECT_TRUE(tree_.ListGatewayDirectory("OUT").empty());
}

TEST_F(OptionStepsTest, TheArchiveIsNamedAfterTheRequest) {
  tree_.Request("MSG1", "secret=F:\\LIB\\REPORT.TXT /ZIP");
  tree_.Request("MSG2", "secret=F:\\LIB\\A.TXT /ZIP");
  // Sent in lower case and without the password, yet it finds the TOOLBOXES entry; the files come
  // from that entry's F:\LIB\*.TXT.
  tree_.Request("MSG3", "toolboxes");
  Run();
  std::string archive;
  EXPECT_NE(tree_.AnswerWithSubject("ZIP: F:\\LIB\\REPORT.TXT")
                .find("\r\nAttachment-Name: REPORT.ZIP\r\n"),
            std::string::npos);
  archive = SaveAttachment("ZIP: F:\\LIB\\REPORT.TXT", "ONE.ZIP");
  // The -p option writes just the file's bytes to standard output, so the line end is compared
  // too.
  EXPECT_EQ(Unzip({"-p", archive, "REPORT.TXT"}).out, "the annual report\r\n");
  // A one-letter name keeps its extension.
  EXPECT_NE(
      tree_.AnswerWithSubject("ZIP: F:\\LIB\\A.TXT").find("\r\nAttachment-Name: A.TXT.ZIP\r\n"),
      std::string::npos);
  // A keyword: its first eight characters.
  EXPECT_EQ(tree_.AnswerWithSubject("TOOLBOXES: All text files"),
            Lines(AnswerHead(), {"Attachment: *", "Attachment-Name: TOOLBOXE.ZIP",
                                 "Subject: TOOLBOXES: All text files", "",
                                 "attach=TOOLBOXE.ZIP status=F:\\LIB\\*.TXT", ""}));
  archive = SaveAttachment("TOOLBOXES: All text files", "KEY.ZIP");
  // The entry's *.TXT leaves out BIG.DAT and BYTES.BIN.
  EXPECT_EQ(Unzip({"-Z1", archive}).out, "A.TXT\nREPORT.TXT\n");
}

TEST_F(OptionStepsTest, CompressionThatProducesNothingGivesZiperr) {
  // The first status is for finding the requested name, the second for the archive. The failures
  // here happen after the name was found, so both lines appear, in this order.
  const std::string failed = "        Status: OK \r\n        Status: ZIP FAILED (Error 0)\r\n";
  struct Case {
    const char* name;
    std::string request;
    std::string pkzip;  // the body of a PKZIP found first; empty: the real one
    std::vector<std::string> env;
    std::string logged;
  };
  // Each case gets past the search and then yields no usable archive. The second wrapper deletes
  // the file before handing over to the real program. The last writes to its first argument, less
  // a trailing dot, then sleeps far beyond the one-second limit, so there is a partial file to
  // clean up.
  const std::vector<Case> cases = {
      {"a directory", "F:\\LIB\\SUB", "", {}, failed},
      {"a file that vanishes between the check and the archive",
       "F:\\LIB\\REPORT.TXT",
       "rm -f '" + tree_.HostPath("LIB/REPORT.TXT") + "'; exec '" + BinPath("pkzip") + "' \"$@\"",
       {},
       failed},
      {"PKZIP missing", "F:\\LIB\\REPORT.TXT", "", {"PATH=/usr/bin:/bin"}, failed},
      // It leaves half an archive behind when it is ended.
      {"PKZIP that never ends",
       "F:\\LIB\\REPORT.TXT",
       "echo partial > \"${1%.}\"; sleep 300",
       {"ORVIK_COMMAND_TIMEOUT=1"},
       "        Status: OK \r\n        Status: ZIP FAILED (timed out)\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree_.ClearAnswers();
    // Several cases expect the same log text, so a log kept from the case before would satisfy the
    // check without this run having written anything.
    std::remove(tree_.GatewayPath("PUBLIC/LIBRARY.LOG").c_str());
    // An empty pkzip field means the real program, so a wrapper from an earlier case must not stay
    // in front of it.
    std::remove(tree_.HostPath("wrap/pkzip").c_str());
    if (!c.pkzip.empty()) FakePkzip(c.pkzip);
    // Written anew each time because the vanishing-file case deletes it.
    WriteHostFile(tree_.HostPath("LIB/REPORT.TXT"), "the annual report\r\n");
    tree_.Request("MSG1", "secret=" + c.request + " /ZIP");
    tree_.Request("MSG2", "secret=F:\\LIB\\A.TXT");  // the run goes on after it
    Run(c.env);
    // The answer reads the same whatever the cause; only the log tells a timeout from the other
    // failures.
    EXPECT_EQ(
        tree_.AnswerWithSubject("Zip failed: " + c.request),
        Lines(AnswerHead(), {"Copies-to: ADMIN @ HQ", "Error-Report: 107",
                             "Subject: Zip failed: " + c.request, "", "status=" + c.request, ""}));
    EXPECT_NE(tree_.AnswerWithSubject("COPY: F:\\LIB\\A.TXT"), "");
    EXPECT_TRUE(Logged(c.logged)) << Log();
    // Only the copy of the second request: no archive, nothing half-written.
    EXPECT_EQ(tree_.ListGatewayDirectory("IPARCEL").size(), 1u);
    EXPECT_TRUE(tree_.ListGatewayDirectory("OUT").empty());
  }
}

TEST_F(OptionStepsTest, AnUnreadableFileAmongManyGivesZiperr) {
  // Another program holds REPORT.TXT open, denying everybody else.
  const int fd = open(tree_.HostPath("LIB/REPORT.TXT").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The lock belongs to this open file, so it conflicts with the gateway's own attempt to open
  // REPORT.TXT. LOCK_NB makes the test fail at once instead of hanging if the lock cannot be had,
  // and the descriptor must stay open until Run returns.
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  tree_.Request("MSG1", "secret=F:\\LIB\\*.TXT /ZIP");
  const ProgramResult result = Run();
  close(fd);
  EXPECT_NE(tree_.AnswerWithSubject("Zip failed: F:\\LIB\\*.TXT"), "");
  EXPECT_NE(result.err.find("REPORT.TXT: sharing violation"), std::string::npos) << result.err;
  // A.TXT matches the wildcard and is readable, but one unreadable file fails the whole request:
  // no archive with only part of the files is sent.
  EXPECT_TRUE(tree_.ListGatewayDirectory("IPARCEL").empty());
}

TEST_F(OptionStepsTest, ASpecificationMatchingNothingIsNotFound) {
  tree_.Request("MSG1", "secret=F:\\LIB\\*.XYZ /ZIP");
  Run();
  EXPECT_EQ(
      tree_.AnswerWithSubject("Not found: F:\\LIB\\*.XYZ"),
      Lines(AnswerHead(), {"Copies-to: ADMIN @ HQ", "Error-Report: 107",
                           "Subject: Not found: F:\\LIB\\*.XYZ", "", "status=F:\\LIB\\*.XYZ", ""}));
  // Unlike a failed archive, which leaves OUT empty, a name that matches nothing keeps the request
  // there under the extension BAD.
  EXPECT_EQ(tree_.ListGatewayDirectory("OUT"), (std::vector<std::string>{"MSG1.BAD"}));
}

// --- /EXEC -----------------------------------------------------------------

TEST_F(OptionStepsTest, ACommandsOutputIsAttachedOrImported) {
  tree_.Request("MSG1", "secret=F:\\BIN\\ARGS.SH /EXEC");
  tree_.Request("MSG2", "weekly");
  tree_.Request("MSG3", "secret=F:\\BIN\\ARGS.SH first second /EXEC /IMPORT");
  Run();
  std::string output;
  EXPECT_EQ(tree_.AnswerWithSubject("EXEC: F:\\BIN\\ARGS.SH", &output),
            Lines(AnswerHead(),
                  {"Attachment: *", "Attachment-Name: ARGS.OUT", "Subject: EXEC: F:\\BIN\\ARGS.SH",
                   "", "attach=ARGS.OUT status=F:\\BIN\\ARGS.SH", ""}));
  // The script was given only the output path, which it does not print, so "ran" stands alone.
  EXPECT_EQ(output, "ran\r\n");
  EXPECT_NE(tree_.AnswerWithSubject("WEEKLY: Weekly figures", &output)
                .find("\r\nAttachment-Name: WEEKLY.OUT\r\n"),
            std::string::npos);
  // The keyword names the attachment, but the command still comes from the library entry, hence
  // the WEEK argument.
  EXPECT_EQ(output, "ran\r\nWEEK\r\n");
  EXPECT_EQ(tree_.AnswerWithSubject("EXEC: F:\\BIN\\ARGS.SH first second"),
            Lines(AnswerHead(), {"Subject: EXEC: F:\\BIN\\ARGS.SH first second", "",
                                 "-- imported --", "", "ran", "first", "second", ""}));
  EXPECT_TRUE(Logged("        Option: Executed Function\r\n   Output File: ARGS.OUT\r\n"));
  // An imported result has no "Output File" line between the two options, since no file is sent.
  EXPECT_TRUE(Logged("        Option: Executed Function\r\n        Option: IMPORT\r\n"));
  // Two attachments; the imported output is gone.
  EXPECT_EQ(tree_.ListGatewayDirectory("IPARCEL").size(), 2u);
}

TEST_F(OptionStepsTest, ACommandLineReachesTheProgramAsPlainArguments) {
  // The request adds /IMPORT to the /EXEC already in the library entry, and both take effect.
  tree_.Request("MSG1", "ARGS/IMPORT");
  tree_.Request("MSG2", "secret=F:\\BIN\\ARGS.SH a;b|c `touch y` && d $HOME /EXEC /IMPORT");
  Run();
  // Arguments are split at blanks only, so "$(touch X)" arrives as two pieces. The library's
  // command line reaches the program in upper case, while the direct request below keeps its case.
  EXPECT_EQ(tree_.AnswerWithSubject("ARGS: Arguments"),
            Lines(AnswerHead(), {"Subject: ARGS: Arguments", "", "-- imported --", "", "ran", "A;B",
                                 "|", "C", "$(TOUCH", "X)", "`TOUCH", "Y`", "&&", "D", ""}));
  EXPECT_NE(
      tree_.AnswerWithSubject("EXEC: F:\\BIN\\ARGS.SH a;b|c `touch y` && d $HOME")
          .find("\r\n-- imported --\r\n\r\nran\r\na;b|c\r\n`touch\r\ny`\r\n&&\r\nd\r\n$HOME\r\n"),
      std::string::npos);
  // These are the files the touch commands would create if a shell ran them. The working directory
  // could be the top or PUBLIC of either tree, so all of these places are searched.
  for (const char* name : {"X", "Y", "y", "PUBLIC/X", "PUBLIC/Y", "PUBLIC/y"}) {
    EXPECT_FALSE(HostFileExists(tree_.HostPath(name))) << name;
    EXPECT_FALSE(tree_.GatewayFileExists(name)) << name;
  }
  EXPECT_TRUE(tree_.ListGatewayDirectory("IPARCEL").empty());
}

TEST_F(OptionStepsTest, ACommandWithoutOutputGivesExecerr) {
  struct Case {
    const char* name;
    std::string body;
    mode_t mode;
    std::vector<std::string> env;
    bool timedOut;
  };
  // Success is judged by the output file, whose path is the last argument. The script without
  // execute permission would write that file if it ran, so only the missing permission can make it
  // fail. The last case does write something, which must be thrown away once the time is up.
  const std::vector<Case> cases = {
      {"fails without output", "exit 3", 0755, {}, false},
      {"writes to standard output only", "echo to standard output; exit 0", 0755, {}, false},
      {"writes to standard error only", "echo to standard error >&2", 0755, {}, false},
      {"no execute permission", "for last; do :; done; echo x > \"$last\"", 0644, {}, false},
      {"never ends",
       "for last; do :; done; echo partial > \"$last\"; sleep 300",
       0755,
       {"ORVIK_COMMAND_TIMEOUT=1"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree_.ClearAnswers();
    std::remove(tree_.GatewayPath("PUBLIC/LIBRARY.LOG").c_str());
    Script("BIN/CMD.SH", c.body, c.mode);
    tree_.Request("MSG1", "secret=F:\\BIN\\CMD.SH /EXEC");
    tree_.Request("MSG2", "secret=F:\\BIN\\CMD.SH /EXEC /IMPORT");
    tree_.Request("MSG3", "secret=F:\\LIB\\A.TXT");
    const ProgramResult result = Run(c.env);
    // With /IMPORT too: the error answer, nothing imported, the program kept.
    const std::string execErr = Lines(
        AnswerHead(), {"Copies-to: ADMIN @ HQ", "Error-Report: 107",
                       "Subject: Exec failed: F:\\BIN\\CMD.SH", "", "status=F:\\BIN\\CMD.SH", ""});
    // Both requests lead to the same subject, so a lookup by subject could not tell them apart;
    // collecting the texts proves there are exactly two, both alike.
    std::vector<std::string> bodies;
    for (const AnswerFile& answer : tree_.Answers()) {
      if (answer.text.find("Exec failed") != std::string::npos) bodies.push_back(answer.text);
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{execErr, execErr}));
    EXPECT_NE(tree_.AnswerWithSubject("COPY: F:\\LIB\\A.TXT"), "");
    EXPECT_TRUE(HostFileExists(tree_.HostPath("BIN/CMD.SH")));
    EXPECT_TRUE(Logged(std::string("        Status: EXEC FAILED ") +
                       (c.timedOut ? "(timed out)" : "(Error 0)") + "\r\n"))
        << Log();
    EXPECT_EQ(tree_.ListGatewayDirectory("IPARCEL").size(), 1u);  // the copy alone
    EXPECT_TRUE(tree_.ListGatewayDirectory("OUT").empty());
    // What a command prints to standard output must not turn up in the output of mhs either.
    EXPECT_EQ(result.out.find("to standard output"), std::string::npos);
  }
}

TEST_F(OptionStepsTest, OutputCountsWhateverTheExitStatus) {
  Script("BIN/CMD.SH", "for last; do :; done; echo half done > \"$last\"; exit 9");
  tree_.Request("MSG1", "secret=F:\\BIN\\CMD.SH /EXEC");
  Run();
  std::string output;
  EXPECT_NE(tree_.AnswerWithSubject("EXEC: F:\\BIN\\CMD.SH", &output), "");
  // The single newline written by the script arrives unchanged: an attached output is not
  // converted to CR LF.
  EXPECT_EQ(output, "half done\n");
}

// --- /DIR ------------------------------------------------------------------

class DirectoryListingTest : public OptionStepsTest {
 protected:
  void SetUp() override {
    // Must come first: it creates LIB and the files removed just below.
    OptionStepsTest::SetUp();
    for (const char* name : {"A.TXT", "BIG.DAT", "BYTES.BIN", "REPORT.TXT"}) {
      std::remove(tree_.HostPath(std::string("LIB/") + name).c_str());
    }
    // The sizes cover no, one and two thousands separators and an empty file. Together they make
    // 70,000 + 1,234,567 + 8 + 4 = 1,304,579 bytes, the total in Listing.
    WriteHostFile(tree_.HostPath("LIB/BIG.DAT"), std::string(70000, 'b'));
    WriteHostFile(tree_.HostPath("LIB/HUGE.DAT"), std::string(1234567, 'h'));
    WriteHostFile(tree_.HostPath("LIB/EMPTY.DAT"), "");
    WriteHostFile(tree_.HostPath("LIB/RO.TXT"), "ro\r\n");
    chmod(tree_.HostPath("LIB/RO.TXT").c_str(), 0444);
    WriteHostFile(tree_.HostPath("LIB/HIDDEN.TXT"), "hidden\r\n");
    fs_ = NewRealFileSystem();
    DriveMap drives;
    drives.Set('F', tree_.root());
    Dos dos(*fs_, drives);
    // Hidden has no counterpart in the host's permission bits, so it is set through the DOS layer.
    // That fails where the file system lacks extended attributes, and hidden_ records the outcome.
    hidden_ = dos.SetAttributes("F:\\LIB\\HIDDEN.TXT", kAttrHidden | kAttrArchive).ok();
  }

  std::vector<std::string> Listing() const {
    // Trailing blanks count. Five files are listed but the total says 4: EMPTY.DAT shows no size
    // and is not counted. The 3 directories are the two dot entries and SUB. The date and time are
    // fixed text, so the run has to see that same moment on its clock.
    std::vector<std::string> lines = {
        "12-21-1994             Directory Listing            16:20:05",
        "",
        "     F:\\LIB\\*.*",
        "",
        "     File Name     Attributes                  File Size",
        "     ------------  -----------------  ------------------ ",
        "     .             .. . Dir ... . Rw ",
        "     ..            .. . Dir ... . Rw ",
        "     BIG.DAT       .. M ... ... . Rw        70,000 bytes",
        "     EMPTY.DAT     .. M ... ... . Rw ",
        "     HIDDEN.TXT    .. M ... ... H Rw             8 bytes",
        "     HUGE.DAT      .. M ... ... . Rw     1,234,567 bytes",
        "     RO.TXT        .. M ... ... . Ro             4 bytes",
        "     SUB           .. . Dir ... . Rw ",
        "                                      ------------------ ",
        "      Totals:            4 Files,        1,304,579 Bytes ",
        "                         3 Directories",
    };
    return lines;
  }

  std::unique_ptr<FileSystem> fs_;
  // Tests that compare the whole listing skip when this is false; those that look only at other
  // entries run regardless.
  bool hidden_ = false;
};

TEST_F(DirectoryListingTest, TheListingMatchesTheLayoutToTheByte) {
  if (!hidden_) GTEST_SKIP() << "no extended attributes here for the hidden file";
  tree_.Request("MSG1", "secret=F:\\LIB\\*.* /DIR");
  Run();
  std::string listing;
  EXPECT_EQ(tree_.AnswerWithSubject("DIR: F:\\LIB\\*.*", &listing),
            Lines(AnswerHead(),
                  {"Attachment: *", "Attachment-Name: DIRECTRY.LST", "Subject: DIR: F:\\LIB\\*.*",
                   "", "attach=DIRECTRY.LST status=F:\\LIB\\*.*", ""}));
  EXPECT_EQ(listing, CrLfLines(Listing()));
  EXPECT_TRUE(Logged("        Status: OK \r\n        Option: DIR\r\n"));
  EXPECT_TRUE(tree_.ListGatewayDirectory("OUT").empty());
}

TEST_F(DirectoryListingTest, ImportedTheListingLeavesNoFile) {
  if (!hidden_) GTEST_SKIP() << "no extended attributes here for the hidden file";
  tree_.Request("MSG1", "secret=F:\\LIB\\*.* /DIR /IMPORT");
  Run();
  std::vector<std::string> body = {"Subject: DIR: F:\\LIB\\*.*", "", "-- imported --", ""};
  // The same lines as in the attached form, placed after the import marker, so both forms are held
  // to one layout.
  for (const std::string& line : Listing()) body.push_back(line);
  body.push_back("");
  EXPECT_EQ(tree_.AnswerWithSubject("DIR: F:\\LIB\\*.*"), Lines(AnswerHead(), body));
  EXPECT_TRUE(tree_.ListGatewayDirectory("IPARCEL").empty());
}

TEST_F(DirectoryListingTest, EachListingHasTotalsOfItsOwn) {
  // One direct request a message: two messages of one run.
  tree_.Request("MSG1", "secret=F:\\LIB\\*.DAT /DIR");
  tree_.Request("MSG2", "secret=F:\\LIB\\SUB\\*.* /DIR");
  tree_.Request("MSG3", "secret=F:\\LIB\\SUB /DIR");
  Run();
  std::string listing;
  tree_.AnswerWithSubject("DIR: F:\\LIB\\*.DAT", &listing);
  // 70,000 + 1,234,567 = 1,304,567, and again EMPTY.DAT is not counted among the files.
  EXPECT_NE(listing.find("\r\n      Totals:            2 Files,        1,304,567 Bytes \r\n"),
            std::string::npos)
      << listing;
  // The wildcard matches no directory here, not even the dot entries, and the directory total is
  // then left out instead of showing zero.
  EXPECT_EQ(listing.find("Directories"), std::string::npos) << listing;
  tree_.AnswerWithSubject("DIR: F:\\LIB\\SUB\\*.*", &listing);
  // If totals carried over from one message to the next, the 2 files of the first listing would
  // appear here in place of 0.
  EXPECT_NE(listing.find("\r\n     .             .. . Dir ... . Rw \r\n"
                         "     ..            .. . Dir ... . Rw \r\n"
                         "                                      ------------------ \r\n"
                         "      Totals:            0 Files,                0 Bytes \r\n"
                         "                         2 Directories\r\n"),
            std::string::npos)
      << listing;
  // A directory named without wildcards is that one entry.
  tree_.AnswerWithSubject("DIR: F:\\LIB\\SUB", &listing);
  EXPECT_NE(listing.find("\r\n     SUB           .. . Dir ... . Rw \r\n"), std::string::npos)
      << listing;
  EXPECT_NE(listing.find("                         1 Directories\r\n"), std::string::npos);
}

}  // namespace
}  // namespace orvik::testing
