#!/usr/bin/env bash
# Builds Orvikon in build/ and runs it on a self-contained demo mail tree in
# demo-tree/ (made anew each time): a user mails five requests to the
# library, MHS (the mhs stand-in) runs the gateway, delivers its answers, and
# the user's mailbox is shown.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
bin=$PWD/build/bin

rm -rf demo-tree
mkdir -p demo-tree
export ORVIK_DRIVES="F=$PWD/demo-tree"
export MV='F:\'
export ORVIK_HEADLESS=1
export ORVIK_NOW='12-23-2026 09:30:00'
step() { printf '\n=== %s\n' "$*"; }

step "mhs init: a mail tree for host HQ with the gateway LIBRARY and the user ALICE"
"$bin/mhs" init --host HQ --description "Head Office" --admin ADMIN --gateway LIBRARY --user ALICE
public=demo-tree/MHS/MAIL/GATES/LIBRARY/PUBLIC
# The installer is not part of this build yet: lay out the gateway's files from the kit.
for f in build/kit/*.MSG build/kit/*.HLP build/kit/CONFIG.LIB build/kit/LIBRARY.DAT; do
  cp "$f" "$public/"
done
mkdir -p demo-tree/LIBRARY
printf 'Head Office News, December\r\n\r\nThe library now answers mail.\r\n' > demo-tree/LIBRARY/NEWS.TXT
printf 'Lunch is at noon.\r\n' > demo-tree/LIBRARY/MEMO.TXT
# The newsletter for everyone; the memo in the category OFFICE, whose own
# catalogue INDEX=OFFICE lists it.
printf '%s\r\n' 'NEWS|The office newsletter|F:\LIBRARY\NEWS.TXT' '=OFFICE' \
  'MEMO|The office memo|F:\LIBRARY\MEMO.TXT' '=ALL' >> "$public/LIBRARY.DAT"

step "mhs send: ALICE asks the library for five things"
for subject in "INDEX" "HELP" "NEWS" "NOSUCHFILE" "INDEX/IMPORT"; do
  "$bin/mhs" send --to "LIBRARY @ LIBRARY" --from "ALICE @ HQ" --subject "$subject"
done
ls demo-tree/MHS/MAIL/GATES/LIBRARY/OUT

step "mhs watch --once: MHS starts the gateway for its mail and delivers the answers"
"$bin/mhs" watch --once

step "mhs mailbox ALICE: what ALICE received"
"$bin/mhs" mailbox ALICE --full

step "The gateway's activity log"
tr -d '\r' < "$public/LIBRARY.LOG"
