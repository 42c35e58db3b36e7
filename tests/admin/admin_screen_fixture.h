// The administration program's screens on a screen buffer: a kit with keys
// typed through the key decoder, and a context whose help file is the
// kit's ORVIKADM.HLP from the source tree.
#pragma once

#include <memory>
#include <string>

#include "admin/admin_context.h"
#include "platform/file_system.h"
#include "tests/tui/kit_fixture.h"

namespace orvik::testing {

struct AdminScreenFixture : KitFixture {
  AdminScreenFixture() : fs(NewRealFileSystem()) {
    // Hidden, as the program has it once started.
    screen.cursorVisible = false;
    context.fs = fs.get();
    context.mailDir = "F:\\MHS\\MAIL\\";
    context.gatewayName = "LIBRARY";
    context.defaultHost = "HQ";
    context.helpFileName = std::string(ORVIK_SOURCE_DIR) + "/kit/ORVIKADM.HLP";
  }

  std::unique_ptr<FileSystem> fs;
  AdminContext context;
};

}  // namespace orvik::testing
