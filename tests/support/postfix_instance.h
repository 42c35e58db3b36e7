// A private Postfix for one test, so the bridge is tried against a real MTA:
// a configuration, queue and data directory of its own in a temporary
// directory, listening on a free loopback port only, with two kinds of
// destination:
//   - example.org and lists.example.org are relayed to the `orvik` pipe
//     service, one recipient per delivery, which runs the given program as
//     user nobody with the given environment and its arguments (${sender}
//     and ${recipient} expanded by pipe(8); the empty sender stays empty);
//   - the users of example.net (joe, ann, ...) get Maildirs below mailRoot().
// Nothing ever leaves the machine: every other destination is an error.
//
// Rules a test keeps: it runs as root (Postfix's master, postdrop's
// alternate configuration directory); whatever the pipe program writes must
// be writable by nobody (see ScopedUmask); each instance picks its own port
// and directories, so tests may run in parallel. The maillog goes to a file;
// when the test has failed, the destructor prints it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/mail_tree.h"

namespace orvik::testing {

// The reason a Postfix test cannot run on this machine (Postfix or swaks not
// installed, not running as root), or empty when it can. Only these are
// reasons to skip; anything else that goes wrong is a failure.
std::string PostfixUnavailableReason();

#define ORVIK_SKIP_WITHOUT_POSTFIX()                                         \
  do {                                                                       \
    const std::string reason = ::orvik::testing::PostfixUnavailableReason(); \
    if (!reason.empty()) GTEST_SKIP() << reason;                             \
  } while (0)

// Sets the process's umask for its lifetime: files and directories the
// programs of a test (run as root) create are then open to the pipe user.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask);
  ~ScopedUmask();
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t saved_;
};

struct PostfixSettings {
  // The program the orvik service runs (copied into the instance's
  // directory, so nobody may run it whatever the build tree's permissions);
  // empty: no orvik service.
  std::string pipeProgram;
  std::vector<std::string> pipeArguments = {"receive", "--from", "${sender}", "--to",
                                            "${recipient}"};
  // "NAME=value" entries set through env(1) before the program; values may
  // hold blanks.
  std::vector<std::string> pipeEnvironment;
  // Local parts at example.net that have a Maildir.
  std::vector<std::string> mailboxes = {"joe", "ann"};
};

class PostfixInstance {
 public:
  // Lays out the instance and starts it; started() says whether that worked
  // (a test failure has been recorded when it did not).
  explicit PostfixInstance(PostfixSettings settings);
  ~PostfixInstance();  // stops Postfix, makes sure its master is gone, removes the directory
  PostfixInstance(const PostfixInstance&) = delete;
  PostfixInstance& operator=(const PostfixInstance&) = delete;

  bool started() const { return started_; }
  int port() const { return port_; }
  const std::string& root() const { return root_; }
  std::string configDir() const { return root_ + "/conf"; }
  std::string mailRoot() const { return root_ + "/mail"; }
  // The hand-off command for this instance: "/usr/sbin/sendmail -C DIR".
  std::string SendmailCommand() const;
  // The maillog so far.
  std::string Log() const;

  // Sends one message by SMTP with swaks; true when the server took it (a
  // test failure with swaks's transcript when it did not). `extraHeaders`
  // are whole "Name: value" lines.
  bool SendWithSwaks(const std::string& from, const std::string& to, const std::string& subject,
                     const std::string& body, const std::vector<std::string>& extraHeaders = {});
  // Runs this instance's sendmail with the arguments and the message text.
  ProgramResult Sendmail(const std::vector<std::string>& args, const std::string& message);

  // Waits until user's Maildir holds at least `count` new messages; their
  // texts, oldest delivery first (a test failure and what did arrive when
  // the time runs out).
  std::vector<std::string> WaitForMaildir(const std::string& user, size_t count,
                                          double timeoutSeconds = 30);
  // The texts in user's Maildir now, oldest first.
  std::vector<std::string> Maildir(const std::string& user) const;
  // Waits until no message is queued or being delivered (so every pipe
  // command has finished); false and a test failure when the time runs out.
  bool WaitForQueueEmpty(double timeoutSeconds = 30);

 private:
  bool Start();
  void Stop();
  bool WriteConfiguration();
  bool QueueIsEmpty() const;

  PostfixSettings settings_;
  std::string root_;
  int port_ = 0;
  pid_t postfix_ = -1;  // `postfix start-fg`, the master's parent
  bool started_ = false;
};

}  // namespace orvik::testing
