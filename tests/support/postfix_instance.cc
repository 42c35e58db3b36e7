/*
 * Starts a private Postfix in a temporary directory, submits mail to it and reads back what it
 * delivered. Start makes the directories, picks a loopback port, writes the configuration, lets
 * Postfix check it, launches the daemon and waits until the port answers; each step needs the ones
 * before it. Mail then enters over SMTP or through the sendmail command, and since other processes
 * deliver it, the results are polled for with a time limit. postfix_ holds the id of the launched
 * process while there is one to stop, and the destructor stops it before deleting root_.
 */
#include "tests/support/postfix_instance.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

extern char** environ;

namespace orvik::testing {
namespace fs = std::filesystem;

namespace {

// Used both for the mailbox domain in main.cf and for the keys of vmailbox; the two must agree or
// Postfix finds no mailbox for a recipient.
constexpr char kMailDomain[] = "example.net";
// Owns the mail root and runs the pipe program. Mailboxes are written under the uid 65534 set in
// main.cf, which must be this user's for new ones to be created in the mail root.
constexpr char kPipeUser[] = "nobody";

// The host program `name` on PATH or in the usual system directories; empty
// when there is none.
std::string FindProgram(const std::string& name) {
  // Searched after PATH, since the sbin directories are often missing from an ordinary user's
  // PATH.
  std::string dirs = "/usr/sbin:/usr/bin:/sbin:/bin";
  if (const char* path = std::getenv("PATH"); path != nullptr && *path != '\0') {
    dirs = std::string(path) + ":" + dirs;
  }
  std::stringstream stream(dirs);
  for (std::string dir; std::getline(stream, dir, ':');) {
    // An empty PATH element would mean the current directory; it is skipped.
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

std::string PostfixProgram() { return FindProgram("postfix"); }

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Waits up to `seconds` for `done`, looking every 50 ms; its last answer.
template <typename Done>
bool WaitUntil(double seconds, Done done) {
  // The steady clock does not jump when the system time is changed.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (done()) return true;
    // One last look, as the condition may have come true since the look above. `done` can
    // therefore run twice without a pause and must allow repeated calls.
    if (std::chrono::steady_clock::now() >= end) return done();
    Sleep(0.05);
  }
}

// A port nothing listens on now; the kernel picks it among the ephemeral
// ones, so parallel tests get different ports.
int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  int port = 0;
  // The port in `address` is still 0, which asks the kernel to choose one; getsockname then reads
  // back the choice. If either call fails the result stays 0, which Start reports as no free port.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// A completed connection is proof enough that something listens; it is closed without sending
// anything.
bool Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return connected;
}

bool MakeDirectory(const std::string& path, mode_t mode, const char* owner = nullptr) {
  // mkdir's mode is reduced by the umask, chmod's is not: under umask 077 a directory asked for
  // with 0755 would end up as 0700. An existing directory counts as a failure, and the parent must
  // already be there.
  if (mkdir(path.c_str(), mode) != 0 || chmod(path.c_str(), mode) != 0) {
    ADD_FAILURE() << "cannot make " << path;
    return false;
  }
  if (owner == nullptr) return true;
  // The directory also gets the user's primary group. Changing the owner needs root, which
  // PostfixUnavailableReason checks for.
  const passwd* user = getpwnam(owner);
  if (user == nullptr || chown(path.c_str(), user->pw_uid, user->pw_gid) != 0) {
    ADD_FAILURE() << "cannot give " << path << " to the user " << owner;
    return false;
  }
  return true;
}

// master.cf's argv words: a word with blanks in Postfix's { } grouping.
std::string MasterWord(const std::string& word) {
  // The entry "ORVIK_NOW=12-21-1994 16:20:05" becomes "{ORVIK_NOW=12-21-1994 16:20:05}"; without
  // the braces Postfix would split it into two arguments.
  return word.find_first_of(" \t") == std::string::npos ? word : "{" + word + "}";
}

// Postfix's own services, none chrooted: a chroot would need copies of the
// system's files in the queue directory.
constexpr char kServices[] =
    "pickup    unix  n       -       n       60      1       pickup\n"
    "cleanup   unix  n       -       n       -       0       cleanup\n"
    "qmgr      unix  n       -       n       300     1       qmgr\n"
    "rewrite   unix  -       -       n       -       -       trivial-rewrite\n"
    "bounce    unix  -       -       n       -       0       bounce\n"
    "defer     unix  -       -       n       -       0       bounce\n"
    "trace     unix  -       -       n       -       0       bounce\n"
    "verify    unix  -       -       n       -       1       verify\n"
    "flush     unix  n       -       n       1000?   0       flush\n"
    "proxymap  unix  -       -       n       -       -       proxymap\n"
    "showq     unix  n       -       n       -       -       showq\n"
    "error     unix  -       -       n       -       -       error\n"
    "retry     unix  -       -       n       -       -       error\n"
    "discard   unix  -       -       n       -       -       discard\n"
    "virtual   unix  -       n       n       -       -       virtual\n"
    "anvil     unix  -       -       n       -       1       anvil\n"
    "scache    unix  -       -       n       -       1       scache\n"
    "postlog   unix-dgram n  -       n       -       1       postlogd\n";

// Regular files below dir, however deep (the deferred queue is hashed).
bool HoldsFiles(const std::string& dir) {
  // Postfix moves and deletes files during the walk, so errors are taken as codes and do not
  // throw. A missing directory holds no files.
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) return true;
  }
  return false;
}

}  // namespace

// An empty string means that an instance can be started; otherwise the first obstacle found is
// returned.
std::string PostfixUnavailableReason() {
  if (PostfixProgram().empty()) {
    return "Postfix is not installed (scripts/deps.sh installs it)";
  }
  if (FindProgram("swaks").empty()) return "swaks is not installed (scripts/deps.sh installs it)";
  if (geteuid() != 0) return "a private Postfix needs root: its master runs only as root";
  return std::string();
}

// umask returns the previous mask, which the destructor puts back. The mask belongs to the whole
// process and is inherited by programs started meanwhile, so nested objects must end in reverse
// order, as scopes do.
ScopedUmask::ScopedUmask(mode_t mask) : saved_(umask(mask)) {}
ScopedUmask::~ScopedUmask() { umask(saved_); }

// A failed start does not throw. It is recorded in started_, and the destructor still stops and
// removes whatever Start had got to.
PostfixInstance::PostfixInstance(PostfixSettings settings) : settings_(std::move(settings)) {
  started_ = Start();
}

PostfixInstance::~PostfixInstance() {
  // Comes first so that the log is complete when printed and no daemon is still writing below
  // root_ when it is removed. A failure while stopping also counts for the test below.
  Stop();
  if (::testing::Test::HasFailure()) {
    std::fprintf(stderr, "--- the Postfix log (%s) ---\n%s--- end of the Postfix log ---\n",
                 configDir().c_str(), Log().c_str());
  }
  if (!root_.empty() && std::getenv("ORVIK_KEEP_TREE") == nullptr) {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
}

std::string PostfixInstance::SendmailCommand() const {
  // -C selects this instance's configuration; without it sendmail would hand the message to the
  // host's own Postfix.
  return FindProgram("sendmail") + " -C " + configDir();
}

std::string PostfixInstance::Log() const { return ReadHostFile(root_ + "/maillog"); }

bool PostfixInstance::Start() {
  const std::string postfix = PostfixProgram();
  if (postfix.empty()) {
    ADD_FAILURE() << PostfixUnavailableReason();
    return false;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvik-postfix-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
    return false;
  }
  // mkdtemp has filled in the X's in place. root_ is set only after it succeeded, so after an
  // earlier failure the destructor finds it empty and removes nothing.
  root_ = pattern;
  // The daemons run as postfix and nobody, and must reach their directories.
  if (chmod(root_.c_str(), 0755) != 0) {
    ADD_FAILURE() << "cannot open " << root_ << " to Postfix's users";
    return false;
  }
  // data belongs to postfix, the mail_owner named in main.cf, because the daemons keep their own
  // files there. The queue directory is left to root here; its subdirectories come from `postfix
  // check` below.
  if (!MakeDirectory(configDir(), 0755) || !MakeDirectory(root_ + "/queue", 0755) ||
      !MakeDirectory(root_ + "/data", 0700, "postfix") ||
      !MakeDirectory(mailRoot(), 0755, kPipeUser) || !MakeDirectory(root_ + "/bin", 0755)) {
    return false;
  }
  // Chosen before the configuration is written, because master.cf names the port.
  port_ = FreeLoopbackPort();
  if (port_ == 0) {
    ADD_FAILURE() << "no free loopback port";
    return false;
  }
  if (!WriteConfiguration()) return false;

  // Creates the queue directories with their owners and modes. Not
  // `postfix set-permissions`: for an instance that is not listed as a
  // secondary one it also chowns and chmods the shared programs, and a
  // postdrop that has just lost its setgid bit fails another test's hand-off.
  const ProgramResult checked = RunProgram(postfix, {"-c", configDir(), "check"});
  if (checked.exitStatus != 0) {
    ADD_FAILURE() << "postfix check failed: " << checked.out << checked.err << Log();
    return false;
  }

  const std::string log = root_ + "/maillog";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // File actions run in the order they were added, so descriptor 1 is already the log when 2 is
  // made a copy of it. Both share one open file, and neither overwrites the other's lines.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own, so a master that ignores `postfix stop` can be killed
  // with everything it started.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  const std::string config = configDir();
  // start-fg keeps Postfix in the foreground, so the spawned child lasts as long as the service
  // and waitpid can notice its end. It also lets the /dev/stdout named in main.cf lead to the log
  // file opened above.
  std::vector<std::string> args = {postfix, "-c", config, "start-fg"};
  // These pointers refer to the strings in args, which must neither change nor go away before the
  // spawn. The list ends with a null pointer, as exec requires.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The whole environment of the daemon: none of the test's own variables reach Postfix.
  std::string path = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
  char* envp[] = {path.data(), nullptr};
  const int spawned =
      posix_spawn(&postfix_, postfix.c_str(), &actions, &attributes, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns the error number and does not report it through errno.
  if (spawned != 0) {
    postfix_ = -1;
    ADD_FAILURE() << "cannot start " << postfix << ": " << std::strerror(spawned);
    return false;
  }

  bool ended = false;
  // Ends early if the process dies, so a bad configuration does not cost the full 30 seconds.
  // waitpid reaps the child and its id may then be reused; `ended` prevents a second wait, and the
  // -1 keeps Stop from signalling a stranger.
  const bool listening = WaitUntil(30, [&] {
    int status = 0;
    if (!ended && waitpid(postfix_, &status, WNOHANG) == postfix_) {
      ended = true;
      postfix_ = -1;
    }
    return ended || Accepts(port_);
  });
  // After a timeout with the process still running, postfix_ stays set, so the destructor stops
  // it.
  if (ended || !listening) {
    ADD_FAILURE() << "Postfix did not come up on 127.0.0.1:" << port_ << ":\n" << Log();
    return false;
  }
  return true;
}

bool PostfixInstance::WriteConfiguration() {
  const std::string conf = configDir();
  // The settings give an address one of three fates. example.net is delivered to mailboxes below
  // the mail root, example.org and lists.example.org go to the orvik service of master.cf, and
  // anything else is returned by the error transport, so no test mail leaves the machine. The
  // recipient limit of 1 makes Postfix run the pipe program once per recipient: a message to two
  // addresses at example.org causes two runs.
  std::ostringstream main;
  main << "compatibility_level = 3.6\n"
       << "queue_directory = " << root_ << "/queue\n"
       << "data_directory = " << root_ << "/data\n"
       << "mail_owner = postfix\n"
       << "setgid_group = postdrop\n"
       << "myhostname = postfix.orvik.test\n"
       << "myorigin = $myhostname\n"
       << "mydestination =\n"
       << "inet_interfaces = loopback-only\n"
       << "inet_protocols = ipv4\n"
       << "mynetworks = 127.0.0.0/8\n"
       << "smtpd_relay_restrictions = permit_mynetworks, reject_unauth_destination\n"
       << "relay_domains = example.org lists.example.org\n"
       << "transport_maps = texthash:" << conf << "/transport\n"
       << "virtual_mailbox_domains = " << kMailDomain << "\n"
       << "virtual_mailbox_base = " << mailRoot() << "\n"
       << "virtual_mailbox_maps = texthash:" << conf << "/vmailbox\n"
       << "virtual_uid_maps = static:65534\n"
       << "virtual_gid_maps = static:65534\n"
       << "default_transport = error:this test's Postfix delivers nothing else\n"
       << "relay_transport = error:this test's Postfix relays to nothing else\n"
       << "orvik_destination_recipient_limit = 1\n"
       << "alias_maps =\n"
       << "alias_database =\n"
       << "biff = no\n"
       << "append_dot_mydomain = no\n"
       // These machines have no syslog: without this every error is silent.
       << "maillog_file = /dev/stdout\n";
  WriteHostFile(conf + "/main.cf", main.str());
  // texthash tables are read as plain text, so no postmap run is needed, but they must exist
  // before the daemons open them.
  WriteHostFile(conf + "/transport", "example.org orvik:\nlists.example.org orvik:\n");
  std::string mailboxes;
  for (const std::string& user : settings_.mailboxes) {
    mailboxes += user + "@" + kMailDomain + " " + user + "/\n";
  }
  WriteHostFile(conf + "/vmailbox", mailboxes);

  // Binds to the loopback address alone, on the port that Accepts and swaks use.
  std::string master = "127.0.0.1:" + std::to_string(port_) + " inet n - n - - smtpd\n";
  master += kServices;
  // Without a pipe program there is no orvik service, although the transport table still names it;
  // such a test should send to example.net only.
  if (!settings_.pipeProgram.empty()) {
    // The pipe user may be unable to enter the directories above the given program, whereas root_
    // and its bin directory are open to everyone.
    const std::string program =
        root_ + "/bin/" + fs::path(settings_.pipeProgram).filename().string();
    std::error_code ec;
    fs::copy_file(settings_.pipeProgram, program, ec);
    if (ec || chmod(program.c_str(), 0755) != 0) {
      ADD_FAILURE() << "cannot copy " << settings_.pipeProgram << " to " << program;
      return false;
    }
    // keeps a bounce's empty sender empty instead of MAILER-DAEMON.
    master += std::string("orvik unix - n n - - pipe flags=Rq null_sender= user=") + kPipeUser +
              " argv=/usr/bin/env";
    // env takes the leading NAME=value words as variables and the first other word as the command,
    // so the entries must come before the program and its arguments after it.
    for (const std::string& entry : settings_.pipeEnvironment) master += " " + MasterWord(entry);
    master += " " + program;
    for (const std::string& arg : settings_.pipeArguments) master += " " + MasterWord(arg);
    master += "\n";
  }
  WriteHostFile(conf + "/master.cf", master);
  // WriteHostFile reports an error only as a test failure, so that is what is asked for here. A
  // failure from earlier in the same test also makes the result false.
  return !::testing::Test::HasFailure();
}

// Does nothing when no process is running, so it can follow a failed start or an earlier stop.
void PostfixInstance::Stop() {
  if (postfix_ <= 0) return;
  // Read while Postfix is still running, before the stop below can affect the file.
  const std::string masterPidText = ReadHostFile(root_ + "/queue/pid/master.pid");
  // atol skips leading blanks and gives 0 for a missing file, which turns off the last check. The
  // master need not be the process that was spawned, so waitpid may not work on it; it is probed
  // with signal 0, which only tells whether the process exists.
  const pid_t master = static_cast<pid_t>(std::atol(masterPidText.c_str()));
  const ProgramResult stopped = RunProgram(PostfixProgram(), {"-c", configDir(), "stop"});
  EXPECT_EQ(stopped.exitStatus, 0) << "postfix stop: " << stopped.out << stopped.err;
  int status = 0;
  const bool ended = WaitUntil(15, [&] { return waitpid(postfix_, &status, WNOHANG) == postfix_; });
  if (!ended) {
    ADD_FAILURE() << "Postfix did not stop; killing it";
    // A negative id addresses the whole process group, whose number is postfix_ because Start gave
    // the child a group of its own. The blocking wait then reaps the child.
    kill(-postfix_, SIGKILL);
    waitpid(postfix_, &status, 0);
  }
  postfix_ = -1;
  // The master may have left the group; it must be gone before its
  // directories are removed.
  if (master > 0 && !WaitUntil(10, [&] { return kill(master, 0) != 0; })) {
    ADD_FAILURE() << "Postfix's master " << master << " outlived postfix stop; killing it";
    kill(master, SIGKILL);
  }
}

// True means that the server accepted the message, not that it was delivered; use WaitForMaildir
// or WaitForQueueEmpty for that.
bool PostfixInstance::SendWithSwaks(const std::string& from, const std::string& to,
                                    const std::string& subject, const std::string& body,
                                    const std::vector<std::string>& extraHeaders) {
  std::vector<std::string> args = {"--server", "127.0.0.1",
                                   "--port",   std::to_string(port_),
                                   "--helo",   "client.orvik.test",
                                   "--from",   from,
                                   "--to",     to,
                                   "--header", "Subject: " + subject,
                                   "--body",   body};
  // swaks replaces a header of the same name with --header but appends with --add-header, so
  // repeated headers all arrive.
  for (const std::string& header : extraHeaders) {
    args.push_back("--add-header");
    args.push_back(header);
  }
  const ProgramResult sent = RunProgram(FindProgram("swaks"), args);
  if (sent.exitStatus != 0) {
    ADD_FAILURE() << "swaks from " << from << " to " << to << " failed (" << sent.exitStatus
                  << "):\n"
                  << sent.out << sent.err;
    return false;
  }
  return true;
}

// A nonzero exit is not made a test failure here, unlike in SendWithSwaks; the caller judges the
// result. The configuration option precedes the caller's arguments, since recipients end the
// options.
ProgramResult PostfixInstance::Sendmail(const std::vector<std::string>& args,
                                        const std::string& message) {
  std::vector<std::string> all = {"-C", configDir()};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgramWithInput(FindProgram("sendmail"), all, {}, message);
}

std::vector<std::string> PostfixInstance::Maildir(const std::string& user) const {
  struct Entry {
    int64_t nanoseconds;
    std::string path;
  };
  std::vector<Entry> entries;
  // The maildir's tmp directory is left out, because messages there are still being written.
  for (const char* sub : {"/new", "/cur"}) {
    const std::string dir = mailRoot() + "/" + user + sub;
    for (const std::string& name : ListHostDirectory(dir)) {
      struct stat info {};
      if (stat((dir + "/" + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
      // Seconds and nanoseconds are joined into one number to compare: 2 s and 5 ns give
      // 2000000005. Whole seconds would not separate messages delivered in quick succession.
      entries.push_back(
          {static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
           dir + "/" + name});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // Equal times fall back to the path, so repeated calls return the same order.
    return a.nanoseconds != b.nanoseconds ? a.nanoseconds < b.nanoseconds : a.path < b.path;
  });
  std::vector<std::string> texts;
  for (const Entry& entry : entries) texts.push_back(ReadHostFile(entry.path));
  return texts;
}

// `count` is a minimum: more messages may be returned, and after a timeout fewer, together with a
// test failure. To show that nothing further is coming, wait for the empty queue as well.
std::vector<std::string> PostfixInstance::WaitForMaildir(const std::string& user, size_t count,
                                                         double timeoutSeconds) {
  std::vector<std::string> texts;
  const bool arrived = WaitUntil(timeoutSeconds, [&] {
    texts = Maildir(user);
    return texts.size() >= count;
  });
  if (!arrived) {
    std::string shown;
    for (const std::string& text : texts) shown += "--- message ---\n" + text;
    ADD_FAILURE() << user << "@" << kMailDomain << " received " << texts.size() << " of " << count
                  << " messages in " << timeoutSeconds << " s:\n"
                  << shown;
  }
  return texts;
}

bool PostfixInstance::QueueIsEmpty() const {
  // In the order a message moves through them, so one moving on while they
  // are looked at is still seen.
  for (const char* queue : {"maildrop", "incoming", "active", "deferred", "hold"}) {
    if (HoldsFiles(root_ + "/queue/" + queue)) return false;
  }
  return true;
}

bool PostfixInstance::WaitForQueueEmpty(double timeoutSeconds) {
  // Twice in a row, so a bounce being queued for a finished delivery counts.
  bool seenEmpty = false;
  const bool empty = WaitUntil(timeoutSeconds, [&] {
    // Looks that find the queue empty, filled, empty, empty give false, false, false, true: a
    // filled queue resets the count.
    const bool now = QueueIsEmpty();
    const bool twice = now && seenEmpty;
    seenEmpty = now;
    return twice;
  });
  if (!empty) {
    // postqueue -p lists the messages left and why they are held up, for the failure text.
    const ProgramResult queue = RunProgram(FindProgram("postqueue"), {"-c", configDir(), "-p"});
    ADD_FAILURE() << "Postfix's queue is not empty after " << timeoutSeconds << " s:\n"
                  << queue.out << queue.err;
  }
  return empty;
}

}  // namespace orvik::testing
