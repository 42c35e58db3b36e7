/*
 * Holds the help text as one string joined from adjacent literals, which RunOrvik prints as it
 * stands.
 */
#include "install/usage.h"

namespace orvik {

// Several facts here are set elsewhere and must change together with this text: the 8 characters
// are kMaxGatewayNameLength, LIBRARY is kDefaultGatewayName, the queue names are those in
// MakeGatewayTree, and the statuses 0, 1 and 255 are the kExit constants. A doubled backslash
// prints as one.
const char kOrvikUsage[] =
    "usage: ORVIK [gateway name]\n"
    "       INPOST.EXE [switches] GATEWAYDIR\\ GATEWAY   (as MHS starts the gateway)\n"
    "\n"
    "Installs the Orvikon gateway: registers the host and the gateway in MHS's\n"
    "PUBLIC\\NETDIR.TAB (and a new host in PUBLIC\\NETMGR.QUE), lays out\n"
    "GATES\\<gateway> with IN, OUT, OPARCEL, IPARCEL and PUBLIC, copies the kit's\n"
    "data and template files into PUBLIC (never replacing one already there), and\n"
    "copies itself there as INPOST.EXE and the gateway program ORVIK.OVR, which\n"
    "ships beside it, as INPOST.OVR. Run it from the kit's directory. The gateway\n"
    "name is the argument of at most 8 characters; without one, the installed\n"
    "gateway, or the name asked for (default LIBRARY).\n"
    "\n"
    "Started as INPOST.EXE with a gateway directory as its second-to-last\n"
    "argument, it runs INPOST.OVR with all its arguments and waits for it.\n"
    "\n"
    "Questions are answered by single keys (Y or N), from the terminal or one byte\n"
    "per key from a pipe (CR or LF is Enter, ESC is Esc).\n"
    "\n"
    "Environment: MV (the directory holding MHS\\MAIL), MAIL (the mail directory\n"
    "itself), ORVIK_DRIVES (drive letters to host directories), ORVIK_NETWARE.\n"
    "Exit status: 0 installed (launched), 1 refused or cancelled, 255 failed.\n";

}  // namespace orvik
