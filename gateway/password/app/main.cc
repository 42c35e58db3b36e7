// password: the default password program. Prints the day's remote-access
// password derived from a secret; see --help.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/dates.h"
#include "gateway/password/password.h"
#include "platform/clock.h"
#include "platform/environment.h"

namespace {

// The exit statuses and option rules stated here are those main implements, so the two have to
// change together.
constexpr char kHelp[] =
    "usage: password [--date MM-DD-YYYY] [SECRET]\n"
    "\n"
    "Prints the remote-access password of a day as one line of 8 characters:\n"
    "HMAC-SHA-256 keyed with SECRET over the date written MM-DD-YYYY, the first\n"
    "40 bits of it written with the alphabet ABCDEFGHJKLMNPQRSTUVWXYZ23456789\n"
    "(5 bits a character, most significant first). Whoever knows the secret can\n"
    "compute the same password elsewhere, for example with\n"
    "  printf %s 12-21-1994 | openssl dgst -sha256 -hmac SECRET\n"
    "\n"
    "SECRET  the secret; several words are joined with single blanks. Without\n"
    "        it the secret is taken from the environment variable LIBPWD, so it\n"
    "        need not appear on a command line. With no secret at all (none\n"
    "        given, LIBPWD unset or empty) nothing is printed and the exit\n"
    "        status is 0: remote access stays closed.\n"
    "--date  the day to compute the password for; default today (ORVIK_NOW\n"
    "        when set, else the local date).\n"
    "--      ends the options (for a secret that begins with \"--\").\n"
    "--help  this text.\n"
    "\n"
    "The secret is never printed or written anywhere. Exit status: 0 done,\n"
    "1 output failed, 2 bad arguments.\n";

// Returns the exit status for bad arguments, so that main can report and leave in one statement.
// Standard output stays empty.
int UsageError(const char* message) {
  std::fprintf(stderr, "password: %s (see password --help)\n", message);
  return 2;
}

}  // namespace

// Reads all arguments first, then settles the secret and the date, and only then derives. Since
// options and secret words may be mixed, a bad option after the secret still stops the run before
// a password is printed.
int main(int argc, char** argv) {
  std::string date;
  bool dateGiven = false;
  std::string secret;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Tests for a leading "--" only, so a word such as "-x" counts as part of the secret.
    if (!optionsEnded && arg.rfind("--", 0) == 0) {
      if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--help") {
        std::fputs(kHelp, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
      } else if (arg == "--date" || arg.rfind("--date=", 0) == 0) {
        if (arg == "--date") {
          if (i + 1 >= argc) return UsageError("--date needs a date MM-DD-YYYY");
          // Takes the next argument whatever it looks like; "--date --help" therefore fails the
          // date check below instead of printing the help.
          date = argv[++i];
        } else {
          date = arg.substr(std::strlen("--date="));
        }
        // Covers both spellings. "--date=" with nothing after it yields an empty text, which is
        // refused here. With several dates the last one counts.
        if (!orvik::IsValidDateText(date)) {
          return UsageError("--date needs a real date written MM-DD-YYYY");
        }
        dateGiven = true;
      } else {
        // The argument is not echoed: it might be a mistyped secret.
        return UsageError("unknown option");
      }
      continue;
    }
    // The arguments "my" and "key" become "my key"; the blank is part of the HMAC key.
    if (!secret.empty()) secret += ' ';
    secret += arg;
  }
  const orvik::Environment environment = orvik::ReadEnvironment();
  // The environment is consulted only when the arguments gave no text, so a secret on the command
  // line wins.
  if (secret.empty()) secret = environment.libraryPassword;
  if (secret.empty()) return 0;

  if (!dateGiven) {
    std::unique_ptr<orvik::Clock> clock = orvik::NewSystemClock(environment);
    date = orvik::FormatDate(clock->Now());
  }
  std::string password = orvik::DerivePassword(secret, date);
  // A derived password has 8 characters, so an empty one can only mean failure.
  if (password.empty()) {
    std::fputs("password: the HMAC could not be computed\n", stderr);
    return 1;
  }
  std::fputs((password + "\n").c_str(), stdout);
  // Flushing here brings a failed write to light while the exit status can still report it.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
