// orvikbridge install: the order of the steps and what the operator is told.
#include "bridge/install.h"

#include <sysexits.h>

#include <optional>

#include "bridge/install_steps.h"
#include "common/text.h"
#include "mail/netdir_registration.h"
#include "mail/netdir_table.h"
#include "platform/own_path.h"

namespace orvik::bridge {

namespace {

// The DNS limits on a whole written name and on one label between dots.
constexpr size_t kMaxDomainLength = 253;
constexpr size_t kMaxLabelLength = 63;

bool IsMhsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("-_$#&!~").find(c) != std::string_view::npos;
}

// The empty test must come first, since front and back need at least one character.
bool IsLabel(std::string_view label) {
  if (label.empty() || label.size() > kMaxLabelLength) return false;
  if (label.front() == '-' || label.back() == '-') return false;
  for (char c : label) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) {
      return false;
    }
  }
  return true;
}

// Hands the exit status back, so that a step can report and return in one statement.
int Fail(BridgeContext& context, int exitStatus, const Status& status) {
  std::fprintf(context.err, "orvikbridge install: %s\n", status.message().c_str());
  return exitStatus;
}

// A failure to write is one the operator can mend (rights, space) and run
// again: nothing half-made is left that a second run would not finish.
int FailWriting(BridgeContext& context, const Status& status) {
  // A busy file may be free on the next try, so that case alone gets the temporary status.
  return Fail(context, status.code() == StatusCode::kBusy ? EX_TEMPFAIL : EX_CANTCREAT, status);
}

// The mail tree must be there already: the bridge joins an MHS network, it
// does not make one.
Status CheckMailTree(Dos& dos, const BridgePaths& paths) {
  // mailDir ends in a backslash, which is cut off for the query: "F:\MHS\MAIL\" is asked for as
  // "F:\MHS\MAIL".
  if (!dos.IsDirectory(paths.mailDir.substr(0, paths.mailDir.size() - 1))) {
    return Status::NotFound("mail directory " + paths.mailDir +
                            " does not exist (lay it out with MHS, or mhs init)");
  }
  // Register adds its records to this table, so its absence is found before anything is written.
  if (!dos.Exists(NetDirTablePath(paths.mailDir))) {
    return Status::NotFound(NetDirTablePath(paths.mailDir) + " does not exist");
  }
  return Status::Ok();
}

// Another gateway's directory is never taken over: its program would be
// replaced by ours.
Status CheckNotAnotherGateway(Dos& dos, const BridgePaths& paths) {
  if (dos.Exists(paths.publicDir + "LIBRARY.DAT")) {
    return Status::Invalid(paths.gatewayDir +
                           " holds the Orvikon gateway; name the bridge "
                           "otherwise (--name)");
  }
  // INPOST.EXE together with BRIDGE.CFG is an earlier install of the bridge and may be run over
  // again. BRIDGE.CFG alone passes too, which lets a run that stopped before copying the program
  // be completed.
  if (dos.Exists(paths.inpost) && !dos.Exists(paths.config)) {
    return Status::Invalid(paths.gatewayDir + " holds another gateway (" + paths.inpost +
                           " without " + kBridgeConfigFile +
                           "); name the bridge otherwise "
                           "(--name)");
  }
  return Status::Ok();
}

// What BRIDGE.CFG holds now; none when there is no such file.
Status ReadInstalledConfig(Dos& dos, const BridgePaths& paths,
                           std::optional<BridgeConfig>* installed) {
  installed->reset();
  bool exists = false;
  // A lookup that fails is returned as an error rather than taken for a missing file, which would
  // replace the installed settings with defaults.
  ORVIK_RETURN_IF_ERROR(dos.Lookup(paths.config, &exists));
  if (!exists) return Status::Ok();
  BridgeConfig config;
  Status status = ReadBridgeConfig(dos, paths.config, &config);
  if (!status.ok()) {
    // Settings that cannot be read cannot be carried over, so the install stops instead of
    // overwriting them.
    return status.WithContext("fix or remove " + paths.config + " first");
  }
  *installed = config;
  return Status::Ok();
}

// Merges the options with the installed settings. An option that was not given keeps the installed
// value: with "library = BOOKS" in the file and no --library, BOOKS stays, although
// options.config.library holds the default LIBRARY. The domain is required and so replaced on each
// run, while max-size has no option and comes from the file, or from the default on a first
// install.
BridgeConfig WantedConfig(const InstallOptions& options,
                          const std::optional<BridgeConfig>& installed) {
  BridgeConfig config = installed.value_or(BridgeConfig());
  config.domain = options.config.domain;
  if (options.listsDomainGiven || !installed) config.listsDomain = options.config.listsDomain;
  if (options.libraryGiven || !installed) config.library = options.config.library;
  if (options.sendmailGiven || !installed) config.sendmail = options.config.sendmail;
  return config;
}

void SayPlacement(BridgeContext& context, TablePlacement placement, const std::string& what,
                  const std::string& table) {
  if (IsAdded(placement)) {
    std::fprintf(context.out, "added %s to %s\n", what.c_str(), table.c_str());
  } else if (placement == TablePlacement::kRewritten) {
    std::fprintf(context.out, "updated %s in %s\n", what.c_str(), table.c_str());
  } else {
    std::fprintf(context.out, "%s in %s: unchanged\n", what.c_str(), table.c_str());
  }
}

// Enters the bridge in the directory table, first as a host and then as a gateway on that host.
// Either failure ends the install with a writing error; a host record added before a gateway
// failure is not taken back.
int Register(BridgeContext& context, const std::string& name) {
  Dos& dos = *context.platform->dos;
  const std::string& mailDir = context.paths.mailDir;
  const std::string table = NetDirTablePath(mailDir);
  std::string host = name;
  HostRegistration hostRegistration;
  Status status = AddDirectoryHost(dos, mailDir, &host, kBridgeDescription, &hostRegistration);
  if (!status.ok()) return FailWriting(context, status.WithContext("host " + host));
  SayPlacement(context, hostRegistration.placement, "host " + host, table);
  if (hostRegistration.queueRecordAdded) {
    std::fprintf(context.out, "announced host %s in %s\n", host.c_str(),
                 ManagerQueuePath(mailDir).c_str());
  }
  // A note about the queue is only passed on to the operator; registration continues.
  if (!hostRegistration.queueNote.empty()) {
    std::fprintf(context.err, "orvikbridge install: note: %s\n",
                 hostRegistration.queueNote.c_str());
  }

  GatewayRegistration gatewayRegistration;
  // Uses host rather than name, because AddDirectoryHost received a pointer to it and may have
  // changed it.
  status =
      RegisterGatewayRecord(dos, mailDir, host, kBridgeDescription, host, &gatewayRegistration);
  if (!status.ok()) return FailWriting(context, status.WithContext("gateway " + host));
  SayPlacement(context, gatewayRegistration.placement, "gateway " + host, table);
  return EX_OK;
}

}  // namespace

// The allowed characters include no dot, colon or backslash, so an accepted name stays a single
// component when PathsOfBridge joins it into a path.
bool IsMhsName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name) {
    if (!IsMhsNameCharacter(c)) return false;
  }
  return true;
}

// Checks the domain label by label. "example.org" is tested as "example" from position 0 and "org"
// from position 8, where no further dot ends the loop. Two dots in a row or a dot at the end
// produce an empty label and are refused; a single label without a dot is accepted.
bool IsInternetDomain(std::string_view domain) {
  if (domain.empty() || domain.size() > kMaxDomainLength) return false;
  size_t start = 0;
  for (;;) {
    const size_t dot = domain.find('.', start);
    if (!IsLabel(domain.substr(start, dot == std::string_view::npos ? dot : dot - start))) {
      return false;
    }
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// Returns the first fault found. The install mode calls this before it opens the platform, to
// answer with a usage error, and RunInstall calls it again for itself.
Status CheckInstallOptions(const InstallOptions& options) {
  if (!IsMhsName(options.name)) {
    return Status::Invalid("--name " + options.name +
                           ": not an MHS name (1 to 8 letters, digits or - _ $ # & ! ~)");
  }
  if (!IsInternetDomain(options.config.domain)) {
    return Status::Invalid("--domain \"" + options.config.domain + "\": not an Internet domain");
  }
  // Empty is valid here and means that lists have no domain of their own.
  if (!options.config.listsDomain.empty() && !IsInternetDomain(options.config.listsDomain)) {
    return Status::Invalid("--lists-domain \"" + options.config.listsDomain +
                           "\": not an Internet domain");
  }
  if (!IsMhsName(options.config.library)) {
    return Status::Invalid("--library " + options.config.library +
                           ": not an MHS name (1 to 8 letters, digits or - _ $ # & ! ~)");
  }
  // Both names stand for directories under GATES, so one name would make the bridge and the
  // library share a directory.
  if (EqualsIgnoreCase(options.config.library, options.name)) {
    return Status::Invalid("--name and --library both name " + options.name +
                           ": the bridge is a gateway of its own");
  }
  const std::string& sendmail = options.config.sendmail;
  bool blank = true;
  // Read as unsigned, so that a byte above 127 in a path does not turn negative and count as a
  // control character.
  for (unsigned char c : sendmail) {
    // One line of BRIDGE.CFG holds it.
    if (c < 0x20 || c == 0x7F) {
      return Status::Invalid("--sendmail: a control character or line break in the command");
    }
    // Stays true for an empty command as well as for one made only of spaces; tabs were refused
    // above.
    blank &= c == ' ';
  }
  if (blank) return Status::Invalid("--sendmail: no command");
  return Status::Ok();
}

// Runs every check before the first write, so a refused install leaves the tree untouched. The
// writing steps then follow in an order that matters: gateway and PUBLIC directories, settings,
// program, queues, registration. A failed step ends the run without undoing the earlier ones, so
// each prefix of this order has to be a state that a second run accepts.
int RunInstall(BridgeContext& context, const InstallOptions& options) {
  Status status = CheckInstallOptions(options);
  if (!status.ok()) return Fail(context, EX_USAGE, status);
  Dos& dos = *context.platform->dos;
  const BridgePaths& paths = context.paths;
  status = CheckMailTree(dos, paths);
  if (!status.ok()) return Fail(context, EX_CONFIG, status);
  status = CheckNotAnotherGateway(dos, paths);
  if (!status.ok()) return Fail(context, EX_CONFIG, status);
  std::optional<BridgeConfig> installed;
  status = ReadInstalledConfig(dos, paths, &installed);
  if (!status.ok()) return Fail(context, EX_CONFIG, status);
  std::string program;
  // Looked up before anything is written, because InstallProgram needs this path as its source.
  status = OwnExecutablePath(&program);
  if (!status.ok()) return Fail(context, EX_OSFILE, status);

  bool treeChanged = false;
  status = MakeBridgeDirectories(dos, paths, BridgeDirectories::kGatewayAndPublic, context.out,
                                 &treeChanged);
  if (!status.ok()) return FailWriting(context, status);
  // Settings before the program: a directory with INPOST.EXE and no
  // BRIDGE.CFG is another gateway's, which a second run would not touch.
  const BridgeConfig wanted = WantedConfig(options, installed);
  // A null pointer stands for a first install, with no earlier settings.
  status = InstallBridgeConfig(dos, paths, installed ? &*installed : nullptr, wanted, context.out);
  if (!status.ok()) return FailWriting(context, status);
  status = InstallProgram(dos, paths, program, context.out);
  if (!status.ok()) return FailWriting(context, status);
  // MHS routes mail to a gateway as soon as it has an OUT, and starts
  // orvikgw on one without INPOST.EXE: an install cut short must never
  // leave the queues without the program.
  status = MakeBridgeDirectories(dos, paths, BridgeDirectories::kQueues, context.out, &treeChanged);
  if (!status.ok()) return FailWriting(context, status);
  // Comes last, so that the tables name the bridge only once its directories, settings and program
  // are in place.
  return Register(context, options.name);
}

}  // namespace orvik::bridge
