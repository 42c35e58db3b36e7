// libFuzzer target over the bridge's receive path: arbitrary bytes as the
// message on standard input (the first byte also picks the envelope), run
// through RunReceive on a mail tree in a temporary directory. It stops on
// any answer the MTA must not get: exit 0 without a queued message or a
// logged drop, anything left in IN or IPARCEL after a non-zero exit, a
// queued message that is no well-formed SMF-70 message with exactly the
// bridge's header lines, or an Attachment line without its parcel.
#include <sysexits.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bridge/bridge_context.h"
#include "bridge/bridge_paths.h"
#include "bridge/receive.h"
#include "mail/netdir_table.h"
#include "mail/smf_message.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"

namespace {

namespace fs = std::filesystem;
using namespace orvik;

// Does not return. libFuzzer takes the abort as a crash and keeps the input that led to it, and
// callers carry on after a check as if it had held.
void Fail(const char* what) {
  std::fprintf(stderr, "bridge_receive_fuzz: %s\n", what);
  std::abort();
}

// Gives the names in no particular order and includes temporary files, so a half-written leftover
// counts as an entry in the checks below.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

// A file that cannot be opened reads as empty, so a log that was not written and an empty one look
// the same to the caller.
std::string ReadHost(const fs::path& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char block[65536];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  std::fclose(file);
  return bytes;
}

// One tree serves the whole fuzzing process. The platform holds plain pointers to the objects
// owned here, and since members are destroyed in reverse order, dos goes before the real file
// system it was built on.
struct Tree {
  fs::path root, gateway;
  std::unique_ptr<FileSystem> real = NewRealFileSystem();
  std::unique_ptr<Dos> dos;
  std::unique_ptr<Clock> clock;
  Platform platform;
  std::FILE* sink = nullptr;

  Tree() {
    // tmpfs where there is one: its fsync costs nothing.
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "orvik-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X characters in the string itself, so pattern holds the directory's
    // real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp");
    root = pattern;
    gateway = root / "MHS/MAIL/GATES/SMTP";
    fs::create_directories(root / "MHS/MAIL/PUBLIC");
    for (const char* sub : {"IN", "OUT", "IPARCEL", "OPARCEL", "PUBLIC"}) {
      fs::create_directories(gateway / sub);
    }
    LocalHostRecord host;
    host.hostName = "HQ";
    host.mhsVersion = 'F';
    std::FILE* netdir = std::fopen((root / "MHS/MAIL/PUBLIC/NETDIR.TAB").c_str(), "wb");
    const std::string table = BuildLocalHostRecord(host);
    std::fwrite(table.data(), 1, table.size(), netdir);
    std::fclose(netdir);
    DriveMap drives;
    if (!DriveMap::Parse("F=" + root.string(), &drives).ok()) Fail("drives");
    dos = std::make_unique<Dos>(*real, drives);
    DateTime now;
    (void)ParseDateTime("12-21-1994 16:20:05", &now);
    // The time stands still, so the same input meets the same date when a finding is run again.
    clock = NewFixedClock(now);
    platform.fs = real.get();
    platform.dos = dos.get();
    platform.clock = clock.get();
    sink = std::fopen("/dev/null", "w");
  }
  ~Tree() {
    std::error_code ignored;
    // The error code overload reports a failure without throwing out of the destructor. After Fail
    // this does not run, as abort() destroys no static objects, and the directory stays on disk.
    fs::remove_all(root, ignored);
  }
};

Tree& TheTree() {
  // Destroyed at exit, which removes the tree.
  static Tree tree;
  return tree;
}

void CheckQueued(const Tree& tree, const std::string& name) {
  SmfMessage message;
  if (!ParseSmf(ReadHost(tree.gateway / "IN" / name), &message).ok())
    Fail("queued message unreadable");
  std::vector<std::string> keywords;
  for (const std::string& line : message.headerLines) {
    std::string keyword, value;
    if (!SplitHeaderLine(line, &keyword, &value) || HasLineBreak(line)) Fail("bad header line");
    keywords.push_back(keyword);
    // The value is the parcel's file name in IPARCEL.
    if (keyword == "Attachment" && !fs::exists(tree.gateway / "IPARCEL" / value)) {
      Fail("attachment line without its parcel");
    }
  }
  const std::vector<std::string> plain = {"To", "From", "Date", "Subject"};
  const std::vector<std::string> attached = {
      "To", "From", "Date", "Attachment", "Attachment-Name", "Subject"};
  // Both order and number count: a repeated To, an extra line or two lines swapped matches neither
  // list.
  if (keywords != plain && keywords != attached) Fail("unexpected header lines");
  // The loop has shown that the named parcel exists; exactly one entry means that nothing else
  // lies beside it.
  if (keywords == attached && Entries(tree.gateway / "IPARCEL").size() != 1) {
    Fail("parcels do not match the message");
  }
  if (keywords == plain && !Entries(tree.gateway / "IPARCEL").empty()) Fail("stray parcel");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tree& tree = TheTree();
  static const char* const kSenders[] = {"ann@example.com", "", "<>", "x"};
  static const char* const kRecipients[] = {"library@example.org", "demo@lists.example.org",
                                            "library+demo@example.org", "bob@example.org"};
  // The two lowest bits choose the sender and the next two the recipient. A first byte of 6 gives
  // 6 & 3 = 2, the sender "<>", and (6 >> 2) & 3 = 1, the demo list. Empty input counts as 0.
  const uint8_t pick = size > 0 ? data[0] : 0;
  std::string message(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                      size > 0 ? size - 1 : 0);

  bridge::BridgeContext context;
  context.platform = &tree.platform;
  context.paths = bridge::PathsOfBridge("F:\\MHS\\MAIL\\", "SMTP");
  context.config.domain = "example.org";
  context.config.listsDomain = "lists.example.org";
  context.config.maxSize = 256 * 1024;
  // fmemopen may refuse a length of zero, so an empty message is read from /dev/null. Otherwise
  // the stream reads from message's own buffer, which must stay unchanged until the stream is
  // closed.
  context.in = message.empty() ? std::fopen("/dev/null", "rb")
                               : fmemopen(message.data(), message.size(), "rb");
  if (context.in == nullptr) Fail("no input stream");
  context.out = tree.sink;
  context.err = tree.sink;
  bridge::ReceiveOptions options;
  options.envelopeSender = kSenders[pick & 3];
  options.recipient = kRecipients[(pick >> 2) & 3];
  const fs::path log = tree.gateway / "PUBLIC" / "BRIDGE.LOG";
  const int exitStatus = bridge::RunReceive(context, options);
  std::fclose(context.in);

  const std::vector<std::string> in = Entries(tree.gateway / "IN");
  const std::vector<std::string> parcels = Entries(tree.gateway / "IPARCEL");
  const std::string logged = ReadHost(log);
  if (exitStatus == EX_OK) {
    const bool dropped = logged.find("Message dropped") != std::string::npos;
    if (in.size() == 1) {
      CheckQueued(tree, in[0]);
    } else if (!(in.empty() && dropped && parcels.empty())) {
      Fail("exit 0 without a queued message or a logged drop");
    }
  } else {
    if (exitStatus != EX_DATAERR && exitStatus != EX_NOUSER && exitStatus != EX_TEMPFAIL) {
      Fail("an exit status the MTA does not expect");
    }
    if (!in.empty() || !parcels.empty()) Fail("a refused message left files behind");
  }
  // Holds for each outcome, refusals included.
  if (logged.empty()) Fail("no log line");
  // The next input uses the same tree. A message left here would be counted as its own, and an old
  // "Message dropped" in the log would excuse one that was lost without a word.
  for (const char* sub : {"IN", "IPARCEL"}) {
    for (const auto& entry : fs::directory_iterator(tree.gateway / sub)) fs::remove(entry.path());
  }
  fs::remove(log);
  return 0;
}
