// The administration program's screens on a screen buffer: a kit with keys
// typed through the key decoder, and a context whose help file is the
// kit's ORVIKADM.HLP from the source tree, on a mail tree of its own.
#pragma once

#include <memory>
#include <string>

#include "admin/admin_context.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "tests/support/mail_tree.h"
#include "tests/tui/kit_fixture.h"

namespace orvik::testing {

struct AdminScreenFixture : KitFixture {
  AdminScreenFixture() : fs(NewRealFileSystem()) {
    DriveMap drives;
    (void)DriveMap::Parse(tree.DriveMapping(), &drives);
    dos = std::make_unique<Dos>(*fs, drives);
    context.dos = dos.get();
    // Hidden, as the program has it once started.
    screen.cursorVisible = false;
    context.fs = fs.get();
    context.mailDir = "F:\\MHS\\MAIL\\";
    context.gatewayName = "LIBRARY";
    context.defaultHost = "HQ";
    context.helpFileName = std::string(ORVIK_SOURCE_DIR) + "/kit/ORVIKADM.HLP";
  }

  std::unique_ptr<FileSystem> fs;
  // The mail tree F:\MHS\MAIL\ with its gateway LIBRARY, where the screens' files go.
  MailTree tree;
  std::unique_ptr<Dos> dos;
  AdminContext context;
};

}  // namespace orvik::testing
