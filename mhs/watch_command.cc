// mhs watch: MHS in miniature. Holds the running marker, starts each
// gateway when its OUT holds mail and delivers what it answered.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "mhs/change_watch.h"
#include "mhs/commands.h"
#include "mhs/running_marker.h"

namespace orvik::mhs {

namespace {

constexpr const char* kHelp =
    "usage: mhs watch [--once] [--no-deliver] [--poll SECONDS] [--backoff SECONDS]\n"
    "                 [--wait SECONDS]\n"
    "Plays MHS for the mail tree until stopped: holds PUBLIC\\MAISER00.DAT\n"
    "exclusively, starts a gateway's program as mhs run does whenever its OUT\n"
    "queue holds mail (one run at a time), and after each run delivers what the\n"
    "gateways left in IN as mhs deliver does. New mail is noticed at once through\n"
    "the kernel's change notices (inotify), or by looking every few seconds where\n"
    "there are none.\n"
    "Each run is logged on standard error as one line: the gateway, the messages\n"
    "queued for it, its exit status. A gateway that exits non-zero, or takes none\n"
    "of its mail, is started again only after a back-off that doubles with every\n"
    "such run (up to 16 times), so a broken installation does not spin.\n"
    "SIGTERM or SIGINT stops the watch after the running gateway has finished its\n"
    "run (a Ctrl-C at a terminal also reaches the gateway itself); it then exits 0.\n"
    "options:\n"
    "  --once             run every gateway that has mail and deliver, until\n"
    "                     nothing is left to do, then exit: 0, or 1 when a run or\n"
    "                     a delivery failed\n"
    "  --no-deliver       leave IN to a real MHS that delivers itself\n"
    "  --poll SECONDS     look every SECONDS instead of waiting for change notices\n"
    "                     (without them: every 2)\n"
    "  --backoff SECONDS  the first back-off (default 30)\n"
    "  --wait SECONDS     how long to wait while another MHS process holds\n"
    "                     MAISER00.DAT (default 10)\n";

constexpr double kFallbackPollSeconds = 2;
// With change notices the tree is still looked at now and then, in case
// one was missed.
constexpr double kNoticedRescanSeconds = 60;
// Multiplies the first back-off: with 30 seconds the waits are 30, 60, 120, 240 and then 480 for
// every further setback.
constexpr int kLongestBackoffFactor = 16;

using SteadyClock = std::chrono::steady_clock;

// Negative once the moment has passed; callers compare with 0 or clamp.
double SecondsUntil(SteadyClock::time_point when) {
  return std::chrono::duration<double>(when - SteadyClock::now()).count();
}

struct WatchSettings {
  bool once = false;
  bool deliver = true;
  bool notices = true;
  double pollSeconds = kFallbackPollSeconds;
  double backoffSeconds = 30;
};

// Kept per gateway for the life of the watch. notBefore counts only while setbacks is above 0, so
// a good run needs to reset nothing but the counter.
struct GatewayState {
  int setbacks = 0;  // runs in a row that failed or took nothing
  SteadyClock::time_point notBefore{};
  bool noted = false;  // the stand-in note was said
};

// The queue files of a gateway's OUT; none when it cannot be read.
std::vector<std::string> QueuedMessages(Dos& dos, const MailTree& tree,
                                        const std::string& gateway) {
  // An unreadable queue looks like an empty one, so that gateway is passed over for this round and
  // the watch goes on.
  std::vector<std::string> names;
  if (!ListMessageFiles(dos, tree.GatewayQueue(gateway, "OUT"), &names).ok()) names.clear();
  return names;
}

// Both lists come from a directory search, in ascending name order.
bool AnyTaken(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  // Looks for an old name that is gone, so mail that arrives during the run does not count. From
  // {A, B} to {B, C} is true because A left; from {A} to {A, C} is false. The binary search
  // depends on after being sorted.
  for (const std::string& name : before) {
    if (!std::binary_search(after.begin(), after.end(), name)) return true;
  }
  return false;
}

// Holds the loop and what it remembers between rounds. The context and the tree are kept by
// reference and must outlive the object; WatchCommand has both on hand until Run returns.
class Watch {
 public:
  Watch(MhsContext& context, const MailTree& tree, const WatchSettings& settings)
      : context_(context), dos_(*context.dos), tree_(tree), settings_(settings) {}

  // Runs until stopped (or, with --once, until nothing is left to do).
  void Run();
  bool failed() const { return failed_; }

 private:
  // Starts the gateway when it has mail and may run now; true when it ran
  // and took mail, so there may be more to do at once.
  bool MaybeRun(const std::string& gateway);
  void Deliver();
  void WatchQueues(const std::vector<std::string>& gateways);
  // Until the next back-off ends, the next look, or a change.
  void WaitForWork();

  MhsContext& context_;
  Dos& dos_;
  const MailTree& tree_;
  const WatchSettings settings_;
  ChangeWatch notices_;
  std::map<std::string, GatewayState> gateways_;
  bool failed_ = false;
};

// Each round lists the gateways, renews the watches, gives every gateway a chance to run, and then
// repeats at once, ends or waits. A failing gateway or delivery is logged and noted in failed_ but
// does not end the loop.
void Watch::Run() {
  const bool noticed = settings_.notices && notices_.Start();
  if (noticed) {
    std::fprintf(context_.err, "mhs watch: watching %s for mail\n", tree_.mailDir.c_str());
  } else {
    std::fprintf(context_.err, "mhs watch: watching %s for mail, looking every %g s\n",
                 tree_.mailDir.c_str(), settings_.pollSeconds);
  }
  // What the gateways left in IN before the watch began goes first.
  Deliver();
  // The stop signal is looked at only here and between gateways, which lets a gateway already
  // started finish its run and have its answers delivered.
  while (StopSignal() == 0) {
    // Listed afresh in each round, so a gateway added while the watch runs is picked up.
    const std::vector<std::string> gateways = ListSubdirectories(dos_, tree_.GatesDir());
    // Must come before the queues are looked at. Mail that arrives after the look then raises a
    // notice; with the order reversed, mail arriving between the two steps could lie unnoticed
    // until the next rescan.
    if (noticed) WatchQueues(gateways);
    bool more = false;
    for (const std::string& gateway : gateways) {
      if (StopSignal() != 0) break;
      more |= MaybeRun(gateway);
    }
    // A run that took mail may have left more, and its delivery may have filled another OUT, so
    // the next look follows without a wait. With --once the loop therefore ends only after a round
    // in which no gateway made progress.
    if (more) continue;
    if (settings_.once) break;
    WaitForWork();
  }
}

bool Watch::MaybeRun(const std::string& gateway) {
  GatewayState& state = gateways_[gateway];
  const std::vector<std::string> queued = QueuedMessages(dos_, tree_, gateway);
  if (queued.empty()) return false;
  // With --once a single setback rules the gateway out for the rest of the watch, since otherwise
  // its remaining mail would keep it starting over. Without it the gateway is merely held back
  // until notBefore.
  if (state.setbacks > 0 && (settings_.once || SecondsUntil(state.notBefore) > 0)) return false;

  const GatewayProgram program = FindGatewayProgram(context_, tree_, gateway);
  if (!state.noted) NoteStandIn(context_, "watch", program);
  state.noted = true;
  const auto started = SteadyClock::now();
  int exitStatus = 0;
  Status status = StartGateway(context_, tree_, gateway, program, false, false, &exitStatus);
  const double took = std::chrono::duration<double>(SteadyClock::now() - started).count();
  // Compared before Deliver runs, so that only what happened to the queue during the run is
  // judged.
  const bool taken = AnyTaken(queued, QueuedMessages(dos_, tree_, gateway));

  // A long gateway name or error message is cut to fit by snprintf, so the log line may be
  // shortened.
  char line[300];
  if (!status.ok()) {
    std::snprintf(line, sizeof line, "%s: %zu message%s, not started: %s", gateway.c_str(),
                  queued.size(), queued.size() == 1 ? "" : "s", status.message().c_str());
  } else {
    std::snprintf(line, sizeof line, "%s: %zu message%s, exit status %d%s (%.1f s)",
                  gateway.c_str(), queued.size(), queued.size() == 1 ? "" : "s", exitStatus,
                  exitStatus == 0 && !taken ? " but none taken" : "", took);
  }
  // A setback is wider than a failure: exit status 0 with no mail taken starts a back-off but
  // leaves failed_ alone, so it does not by itself make --once exit with an error.
  const bool setback = !status.ok() || exitStatus != 0 || !taken;
  if (!status.ok() || exitStatus != 0) failed_ = true;
  if (!setback) {
    state.setbacks = 0;
    std::fprintf(context_.err, "mhs watch: %s\n", line);
  } else {
    ++state.setbacks;
    // The first setback shifts by 0 and gives factor 1, the fifth gives 16, and later ones stay
    // there. The inner limit of 30 keeps the shift within an int however long the row of setbacks
    // grows.
    const double backoff = settings_.backoffSeconds *
                           std::min(1 << std::min(state.setbacks - 1, 30), kLongestBackoffFactor);
    // Counted from the end of the run, so a slow gateway still gets its full pause.
    state.notBefore = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                               std::chrono::duration<double>(backoff));
    if (settings_.once) {
      std::fprintf(context_.err, "mhs watch: %s\n", line);
    } else {
      std::fprintf(context_.err, "mhs watch: %s; not started again for %g s\n", line, backoff);
    }
  }
  // Done after a setback too, because a gateway that failed may still have left mail in IN.
  Deliver();
  return !setback;
}

void Watch::Deliver() {
  if (!settings_.deliver) return;
  DeliveryCounts counts;
  Status status = DeliverQueues(context_, tree_, &counts);
  // Reported before the status is looked at, so messages taken before a delivery stopped still
  // show in the log.
  if (counts.taken > 0) {
    std::fprintf(context_.err, "mhs watch: %s\n", DeliverySummary(counts).c_str());
  }
  if (!status.ok()) {
    failed_ = true;
    std::fprintf(context_.err, "mhs watch: delivery stopped: %s\n", status.message().c_str());
  }
}

// Called in every round, so directories that could not be resolved earlier get another chance. The
// gates directory is watched as well as the queues, and a path that does not resolve is skipped
// without a message.
void Watch::WatchQueues(const std::vector<std::string>& gateways) {
  std::string hostDir;
  if (dos_.Resolve(tree_.GatesDir(), &hostDir).ok()) notices_.Watch(hostDir, true);
  for (const std::string& gateway : gateways) {
    for (const char* queue : {"OUT", "IN"}) {
      if (dos_.Resolve(tree_.GatewayQueue(gateway, queue), &hostDir).ok()) {
        notices_.Watch(hostDir);
      }
    }
  }
}

void Watch::WaitForWork() {
  // The long rescan applies only if the notices really started; otherwise the polling interval
  // sets the pace.
  double seconds = notices_.started() ? kNoticedRescanSeconds : settings_.pollSeconds;
  for (const auto& [name, state] : gateways_) {
    // Shortens the wait to the earliest end of a back-off: with 60 seconds to go and a gateway due
    // in 12, the wait is 12. An overdue gateway gives 0 and not a negative time.
    if (state.setbacks > 0)
      seconds = std::min(seconds, std::max(0.0, SecondsUntil(state.notBefore)));
  }
  notices_.Wait(seconds);
}

}  // namespace

// Checks all options before it touches the tree, then takes the marker and keeps it for the whole
// of Run, so no other MHS process that asks for the marker works on the tree meanwhile.
int WatchCommand(MhsContext& context, const Arguments& arguments) {
  const std::string command = "watch";
  CommandOptions options;
  double waitSeconds = 0;
  bool done = false;
  int exit = ParseMarkerCommandOptions(context, command, kHelp,
                                       {{"once", false, false},
                                        {"no-deliver", false, false},
                                        {"poll", true, false},
                                        {"backoff", true, false}},
                                       arguments, &options, &waitSeconds, &done);
  if (done) return exit;
  if (!options.positionals().empty()) {
    return UsageError(context, command, "unexpected argument \"" + options.positionals()[0] + "\"");
  }
  WatchSettings settings;
  settings.once = options.Has("once");
  settings.deliver = !options.Has("no-deliver");
  Status status;
  if (options.Has("poll")) {
    // Asking for an interval turns the change notices off even where the kernel offers them.
    settings.notices = false;
    status = ParseOptionSeconds("poll", options.Value("poll"), 3600, &settings.pollSeconds);
  }
  if (status.ok() && options.Has("backoff")) {
    status =
        ParseOptionSeconds("backoff", options.Value("backoff"), 3600, &settings.backoffSeconds);
  }
  if (!status.ok()) return UsageError(context, command, status.message());

  MailTree tree;
  status = OpenMailTree(context, true, &tree);
  if (!status.ok()) return Fail(context, command, status);
  // Set up before the marker is taken, so a stop during the watch is seen through StopSignal and
  // control still comes back here to close the marker.
  CatchStopSignals();
  DosFile marker;
  status = HoldRunningMarker(*context.dos, tree, waitSeconds, &marker);
  if (!status.ok()) return Fail(context, command, status);

  Watch watch(context, tree, settings);
  watch.Run();
  // Closed explicitly, so that a failing close is reported and turns into the exit status.
  status = marker.Close();
  if (!status.ok()) return Fail(context, command, status);
  // A requested stop is a normal end, whatever runs or deliveries failed before it.
  if (StopSignal() != 0) {
    std::fprintf(context.err, "mhs watch: stopped (%s)\n",
                 StopSignal() == SIGINT ? "SIGINT" : "SIGTERM");
    return kExitOk;
  }
  // Without --once the loop ends only on a stop signal, so failures reach the exit status only in
  // the --once case.
  return settings.once && watch.failed() ? kExitFailed : kExitOk;
}

}  // namespace orvik::mhs
