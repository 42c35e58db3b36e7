// orvikbridge: carries mail between the Internet and the MHS network. One
// program, three ways in: install (by the administrator), receive (by the
// MTA's pipe transport) and send (by MHS, which starts it as the bridge's
// INPOST.EXE with the gateway directory). Each way builds the platform,
// finds the bridge's directory and settings, and runs its mode; how a
// failure to start ends depends on who asked: an MTA must try again later,
// an administrator be told.
#include <sysexits.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/app/help_texts.h"
#include "bridge/app/mode_options.h"
#include "bridge/bridge_context.h"
#include "bridge/install.h"
#include "bridge/receive.h"
#include "bridge/send.h"
#include "common/text.h"
#include "mail/mail_directory.h"
#include "platform/system_platform.h"

namespace orvik::bridge {

namespace {

using Arguments = std::vector<std::string>;

int UsageError(const std::string& mode, const std::string& message) {
  if (mode.empty()) {
    std::fprintf(stderr, "orvikbridge: %s (try orvikbridge --help)\n", message.c_str());
  } else {
    std::fprintf(stderr, "orvikbridge %s: %s (try orvikbridge %s --help)\n", mode.c_str(),
                 message.c_str(), mode.c_str());
  }
  return EX_USAGE;
}

// A run of one mode: the platform and the context built on it.
struct Run {
  Run(std::string modeName, int failure) : mode(std::move(modeName)), failureStatus(failure) {}

  std::string mode;
  int failureStatus;  // how the run ends when it cannot start
  std::unique_ptr<SystemPlatform> system;
  BridgeContext context;

  int Fail(const Status& status) const {
    std::fprintf(stderr, "orvikbridge %s: %s\n", mode.c_str(), status.message().c_str());
    return failureStatus;
  }
};

Status OpenPlatform(Run* run) {
  ORVIK_RETURN_IF_ERROR(
      SystemPlatform::Open(SystemPlatformOptions{.console = false}, &run->system));
  run->context.platform = &run->system->platform();
  run->context.environment = &run->system->environment();
  return Status::Ok();
}

// The bridge `name` in the mail tree of MV (or MAIL).
Status FindBridge(const std::string& name, Run* run) {
  std::string mailDir;
  Status status =
      ResolveMailDirectory(*run->context.environment, run->context.platform->netware, &mailDir);
  if (status.IsNotFound()) return Status::NotFound("MV is not set: where is MHS?");
  ORVIK_RETURN_IF_ERROR(status);
  run->context.paths = PathsOfBridge(mailDir, name);
  return Status::Ok();
}

// The bridge whose gateway directory MHS named ("F:\MHS\MAIL\GATES\SMTP\"):
// the mail directory is where its GATES lies.
Status FindBridgeAt(const std::string& gatewayDir, Run* run) {
  std::string absolute;
  ORVIK_RETURN_IF_ERROR(run->system->dos().Absolute(gatewayDir, &absolute));
  const size_t slash = absolute.find_last_of('\\');
  const std::string parent = absolute.substr(0, slash + 1);
  const std::string name = absolute.substr(slash + 1);
  constexpr std::string_view kGates = "\\GATES\\";
  if (!IsMhsName(name) || parent.size() <= kGates.size() ||
      parent.compare(parent.size() - kGates.size(), kGates.size(), kGates) != 0) {
    return Status::Invalid(gatewayDir + ": not a gateway directory (...\\GATES\\NAME\\)");
  }
  run->context.paths = PathsOfBridge(parent.substr(0, parent.size() - kGates.size() + 1), name);
  return Status::Ok();
}

Status ReadSettings(Run* run) {
  Status status =
      ReadBridgeConfig(run->system->dos(), run->context.paths.config, &run->context.config);
  if (status.IsNotFound()) {
    return Status::NotFound(run->context.paths.config +
                            " does not exist (set the bridge up with orvikbridge install)");
  }
  return status;
}

// The --name of a mode, upper case; false after a usage error.
bool TakeName(const std::string& mode, const ModeOptions& options, std::string* name,
              int* exitStatus) {
  *name = UpperCase(options.Value("name", kDefaultBridgeName));
  if (IsMhsName(*name)) return true;
  *exitStatus = UsageError(mode, "--name " + *name + ": not an MHS name");
  return false;
}

int InstallMode(const Arguments& arguments) {
  const std::string mode = "install";
  ModeOptions options;
  Status parsed =
      options.Parse({"name", "domain", "lists-domain", "library", "sendmail"}, arguments);
  if (!parsed.ok()) return UsageError(mode, parsed.message());
  if (options.help()) {
    std::fputs(kInstallHelp, stdout);
    return EX_OK;
  }
  if (!options.Has("domain")) return UsageError(mode, "--domain is required");
  InstallOptions install;
  install.name = UpperCase(options.Value("name", kDefaultBridgeName));
  install.config.domain = LowerCase(options.Value("domain"));
  install.listsDomainGiven = options.Has("lists-domain");
  install.config.listsDomain = LowerCase(options.Value("lists-domain"));
  install.libraryGiven = options.Has("library");
  install.config.library = UpperCase(options.Value("library", kDefaultLibraryName));
  install.sendmailGiven = options.Has("sendmail");
  install.config.sendmail = Trim(options.Value("sendmail", kDefaultSendmail));
  Status checked = CheckInstallOptions(install);
  if (!checked.ok()) return UsageError(mode, checked.message());

  Run run(mode, EX_CONFIG);
  Status status = OpenPlatform(&run);
  if (status.ok()) status = FindBridge(install.name, &run);
  if (!status.ok()) return run.Fail(status);
  return RunInstall(run.context, install);
}

int ReceiveMode(const Arguments& arguments) {
  const std::string mode = "receive";
  ModeOptions options;
  Status parsed = options.Parse({"name", "from", "to"}, arguments);
  if (!parsed.ok()) return UsageError(mode, parsed.message());
  if (options.help()) {
    std::fputs(kReceiveHelp, stdout);
    return EX_OK;
  }
  if (!options.Has("from")) return UsageError(mode, "--from is required (empty for a bounce)");
  if (!options.Has("to")) return UsageError(mode, "--to is required");
  std::string name;
  int exitStatus = EX_USAGE;
  if (!TakeName(mode, options, &name, &exitStatus)) return exitStatus;

  // Whatever keeps the message from being queued now may be mended: the
  // MTA keeps it and tries again.
  Run run(mode, EX_TEMPFAIL);
  Status status = OpenPlatform(&run);
  if (status.ok()) status = FindBridge(name, &run);
  if (status.ok()) status = ReadSettings(&run);
  if (!status.ok()) return run.Fail(status);
  ReceiveOptions receive;
  receive.envelopeSender = options.Value("from");
  receive.recipient = options.Value("to");
  return RunReceive(run.context, receive);
}

int Send(Run& run) {
  Status status = ReadSettings(&run);
  if (!status.ok()) return run.Fail(status);
  // RunSend says what it did on standard output.
  SendSummary summary;
  return RunSend(run.context, &summary);
}

int SendMode(const Arguments& arguments) {
  const std::string mode = "send";
  ModeOptions options;
  Status parsed = options.Parse({"name"}, arguments);
  if (!parsed.ok()) return UsageError(mode, parsed.message());
  if (options.help()) {
    std::fputs(kSendHelp, stdout);
    return EX_OK;
  }
  std::string name;
  int exitStatus = EX_USAGE;
  if (!TakeName(mode, options, &name, &exitStatus)) return exitStatus;
  Run run(mode, EX_CONFIG);
  Status status = OpenPlatform(&run);
  if (status.ok()) status = FindBridge(name, &run);
  if (!status.ok()) return run.Fail(status);
  return Send(run);
}

bool IsSwitch(const std::string& argument) {
  return EqualsIgnoreCase(argument, "DEBUG") || EqualsIgnoreCase(argument, "STEP");
}

// Started by MHS: [DEBUG] [STEP] GATEWAY-DIRECTORY NAME. The switches ask
// for the Orvikon gateway's status screen, which the bridge has not.
int InpostMode(const Arguments& arguments) {
  size_t first = 0;
  while (first < arguments.size() && IsSwitch(arguments[first])) ++first;
  const Arguments rest(arguments.begin() + first, arguments.end());
  if (rest.size() != 2 || rest[0].empty() || (rest[0].back() != '\\' && rest[0].back() != '/')) {
    return UsageError("", "unknown mode \"" + arguments.front() + "\"");
  }
  Run run("send", EX_CONFIG);
  Status status = OpenPlatform(&run);
  if (status.ok()) status = FindBridgeAt(rest[0], &run);
  if (!status.ok()) return run.Fail(status);
  return Send(run);
}

int BridgeMain(const Arguments& arguments) {
  if (arguments.empty()) {
    std::fputs(kProgramHelp, stderr);
    return EX_USAGE;
  }
  const std::string& mode = arguments.front();
  const Arguments rest(arguments.begin() + 1, arguments.end());
  if (mode == "--help" || mode == "-h" || mode == "help") {
    std::fputs(kProgramHelp, stdout);
    return EX_OK;
  }
  if (mode == "install") return InstallMode(rest);
  if (mode == "receive") return ReceiveMode(rest);
  if (mode == "send") return SendMode(rest);
  if (mode.rfind("-", 0) == 0) return UsageError("", "unknown option " + mode);
  return InpostMode(arguments);
}

}  // namespace

}  // namespace orvik::bridge

int main(int argc, char** argv) {
  const int exitStatus = orvik::bridge::BridgeMain(std::vector<std::string>(argv + 1, argv + argc));
  std::fflush(stdout);
  return exitStatus;
}
