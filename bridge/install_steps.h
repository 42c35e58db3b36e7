// The steps of orvikbridge install, each saying on `out` what it did, one
// line per thing, or that it was unchanged. A step that fails has said
// nothing about the failure: its caller reports the Status.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "bridge/bridge_config.h"
#include "bridge/bridge_paths.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik::bridge {

// The directories of the bridge, each with the empty read-only MAIL.FLG
// MHS keeps in a gateway's directories: first GATES\, the gateway
// directory and PUBLIC, later the queues. *changed is set when anything
// was made; the queues' call says "unchanged" when neither call made
// anything.
enum class BridgeDirectories { kGatewayAndPublic, kQueues };
Status MakeBridgeDirectories(Dos& dos, const BridgePaths& paths, BridgeDirectories which,
                             std::FILE* out, bool* changed);

// BRIDGE.CFG holding `config`, written when there is none (`installed`
// null) and rewritten only when a setting differs from `installed`, what the
// file holds; `out` names the settings that changed.
Status InstallBridgeConfig(Dos& dos, const BridgePaths& paths, const BridgeConfig* installed,
                           const BridgeConfig& config, std::FILE* out);

// The host file `program` as INPOST.EXE, replaced only when its bytes
// differ, executable as the program is; an installed copy with the right
// bytes that lost its execute bits gets them back.
Status InstallProgram(Dos& dos, const BridgePaths& paths, const std::string& program,
                      std::FILE* out);

// A file of dosDir (ending in "\") replaced whole: what `write` writes
// goes to a temporary name that no search shows, is flushed, given `mode`
// (host permission bits; 0 keeps the default) and `modifiedSeconds` (0:
// now), then renamed over `name` in one step, so that the name stands for
// the old file or the new one at every moment, never for half a file. On
// failure the temporary is removed.
struct ReplacementLook {
  uint32_t mode = 0;
  int64_t modifiedSeconds = 0;
};
Status ReplaceWholeFile(Dos& dos, const std::string& dosDir, const std::string& name,
                        const std::function<Status(DosFile&)>& write,
                        const ReplacementLook& look = {});

}  // namespace orvik::bridge
