/*
 * Makes the gateway directory before its queues, because each queue path lies under it.
 */
#include "install/gateway_tree.h"

#include <string>

namespace orvik {
namespace {

void MakeFlaggedDirectory(Dos& dos, const std::string& dir) {
  static_cast<void>(dos.MakeDirectory(dir));
  const std::string flag = dir + "\\MAIL.FLG";
  DosFile file;
  // A flag that cannot be created leaves no open file, so there is nothing to close or mark
  // read-only.
  if (!dos.Create(flag, &file).ok()) return;
  static_cast<void>(file.Close());
  static_cast<void>(dos.SetAttributes(flag, kAttrReadOnly));
}

}  // namespace

void MakeGatewayTree(Dos& dos, const std::string& gatewayDir) {
  MakeFlaggedDirectory(dos, gatewayDir);
  for (const char* queue : {"IN", "OUT", "OPARCEL", "IPARCEL", "PUBLIC"}) {
    MakeFlaggedDirectory(dos, gatewayDir + "\\" + queue);
  }
}

}  // namespace orvik
