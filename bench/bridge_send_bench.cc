// The bridge's sending side over one list distribution to 100,000 Internet
// subscribers: 1,563 queue files in the bridge's OUT, 64 recipients each
// (the last 32), every one a message of about 2 KB of text, sent by the
// bridge (orvikbridge started as its INPOST.EXE, as MHS starts it) to a
// stand-in sendmail that reads its input and exits 0 (floor/sendmail_standin.c),
// timed in pairs beside floor/send_floor.c, which makes the same hand-offs
// with each file's bytes and removes the files as durably. See
// bench/paired_runs.h for how pairs are run.
//
//   bridge_send_bench [--pairs=N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/gateway_tree.h"
#include "bench/paired_runs.h"
#include "bench/ratio_reporter.h"
#include "platform/environment.h"
#include "platform/process_spawn.h"

namespace {

using orvik::SpawnRequest;
using orvik::bench::BinPath;
using orvik::bench::GatewayTree;
using orvik::bench::Program;
using orvik::bench::Side;
namespace fs = std::filesystem;

constexpr int kSubscribers = 100000;
constexpr int kBatch = 64;

fs::path Bridge(const fs::path& root) { return root / "MHS/MAIL/GATES/SMTP"; }

// One distribution as the gateway writes it: the list's return address in
// To and From, the batch in Send-To over continuation lines.
std::string Distribution(int first, int count, const std::string& text) {
  const std::string list = "LIBRARY @ LIBRARY {DIST:DEMO} (Demo list)";
  std::string file = "SMF-70\r\nTo: " + list + "\r\nSend-To: ";
  for (int i = first; i < first + count; ++i) {
    file += "S" + std::to_string(i) + " @ SMTP {subscriber" + std::to_string(i) + "@example.net}";
    file += i + 1 < first + count ? ",\n " : "\n";
  }
  return file + "From: " + list + "\r\nImportance: Low\r\nSubject: Meeting notes\r\n\r\n" + text;
}

int PrepareDistribution(GatewayTree& tree) {
  for (const char* sub : {"IN", "OUT", "IPARCEL", "OPARCEL", "PUBLIC"}) {
    fs::create_directories(Bridge(tree.prepared()) / sub);
  }
  orvik::bench::WriteBenchFile(Bridge(tree.prepared()) / "PUBLIC/BRIDGE.CFG",
                               "domain = example.org\r\nlists-domain = lists.example.org\r\n"
                               "sendmail = " +
                                   BinPath("sendmail_standin") + "\r\n");
  std::string text;
  while (text.size() < 2000) {
    text += "The minutes of the meeting are below; corrections to the list, please.\r\n";
  }
  int files = 0;
  for (int first = 0; first < kSubscribers; first += kBatch, ++files) {
    char name[16];
    std::snprintf(name, sizeof name, "D%07d", files);
    orvik::bench::WriteBenchFile(Bridge(tree.prepared()) / "OUT" / name,
                                 Distribution(first, std::min(kBatch, kSubscribers - first), text));
  }
  return files;
}

std::string Sent(const fs::path& root) {
  for (const auto& entry : fs::directory_iterator(Bridge(root) / "OUT")) {
    return "still in OUT: " + entry.path().filename().string();
  }
  return std::string();
}

}  // namespace

int main(int argc, char** argv) {
  int pairs = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--pairs=", 8) == 0) {
      pairs = std::atoi(argv[i] + 8);
    } else {
      std::fprintf(stderr, "usage: %s [--pairs=N]\n", argv[0]);
      return 2;
    }
  }
  GatewayTree tree;
  const int files = PrepareDistribution(tree);
  std::printf(
      "Paired runs (ours = the bridge's INPOST run), %d hand-offs of up to %d recipients "
      "each; one uncounted pair first.\n",
      files, kBatch);
  orvik::bench::PrintPairedHeader();
  Side ours{[](const fs::path& root) {
              return std::vector<SpawnRequest>{
                  Program(BinPath("orvikbridge"), {"F:\\MHS\\MAIL\\GATES\\SMTP\\", "SMTP"}, root)};
            },
            Sent};
  Side floor{[](const fs::path& root) {
               return std::vector<SpawnRequest>{
                   Program(BinPath("send_floor"),
                           {(Bridge(root) / "OUT").string(), BinPath("sendmail_standin")}, root)};
             },
             Sent};
  orvik::bench::PairedSamples samples;
  const std::string failure = orvik::bench::RunPairs(tree, ours, floor, pairs, &samples);
  if (!failure.empty()) {
    std::printf("send_100k failed: %s\n", failure.c_str());
    return 1;
  }
  orvik::bench::PrintPairedRatios("send_100k", samples);
  return 0;
}
