#!/usr/bin/env bash
# Builds Orvikon in build/ and runs it on a self-contained demo mail tree in
# demo-tree/ (made anew each time): a user mails five requests to the
# library, MHS (the mhs stand-in) runs the gateway, delivers its answers, and
# the user's mailbox is shown. Then a discussion list is made, two users
# join it by mail, one of them writes to it, and the distributed message
# each subscriber received and the list's history are shown. Last, the
# Internet mail bridge is installed and an Internet user asks for the
# catalogue; a stand-in for Postfix's sendmail keeps what the bridge sends
# back, which is shown as the user's mail program would receive it.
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

step "mhs init: an empty mail tree for host HQ with the users ALICE and BOB"
"$bin/mhs" init --host HQ --description "Head Office" --admin ADMIN --user ALICE --user BOB

step "ORVIK.EXE from the kit installs the gateway (Enter: the default name LIBRARY; n: no password program)"
printf '\rn' | build/kit/ORVIK.EXE
echo
public=demo-tree/MHS/MAIL/GATES/LIBRARY/PUBLIC
# A new gateway's file index is empty; start from the kit's sample.
cp build/kit/LIBRARY.DAT "$public/"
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

step "A discussion list SALES, as the administration program writes it"
# Settings: description, administrator, approval (N: anybody may join),
# attachment limit in KB, history, replies to the list, subscribers may write.
printf 'Sales people\r\nADMIN @ HQ\r\nN\r\n50\r\nY\r\nY\r\nY\r\n' > "$public/SALES.CFG"
printf 'ADMIN @ HQ\r\n' > "$public/SALES.SUB"
mkdir -p demo-tree/MHS/MAIL/GATES/LIBRARY/SALES
tr -d '\r' < "$public/SALES.CFG"

step "ALICE and BOB join the list by mail"
for user in ALICE BOB; do
  "$bin/mhs" send --to "LIBRARY @ LIBRARY" --from "$user @ HQ" --subject "SUBSCRIBE:SALES"
done
"$bin/mhs" run LIBRARY
"$bin/mhs" deliver
echo "The subscribers file:"
tr -d '\r' < "$public/SALES.SUB"

step "ALICE writes to the list's address"
printf 'Hello all,\r\n\r\nthe January price list is out: ask the library for PRICES.\r\n' |
  "$bin/mhs" send --to "LIBRARY.SALES @ LIBRARY" --from "ALICE @ HQ" \
    --subject "New price list" --text -
"$bin/mhs" run LIBRARY
"$bin/mhs" deliver

for user in BOB ADMIN; do
  step "The distributed message $user received"
  mailbox=demo-tree/MHS/MAIL/USERS/$user
  message=$(find "$mailbox" -maxdepth 1 -type f -exec grep -l '^Send-To:' {} + | head -n 1)
  tr -d '\r' < "$message"
done

step "The list's history for the month"
tr -d '\r' < demo-tree/MHS/MAIL/GATES/LIBRARY/SALES/12-2026.MSG

step "orvikbridge install: the Internet mail bridge, with a stand-in for Postfix's sendmail"
"$bin/orvikbridge" install --domain example.org --lists-domain lists.example.org \
  --sendmail "$PWD/scripts/demo_sendmail.sh $PWD/demo-tree/INTERNET"

step "joe@example.net mails library@example.org for the catalogue (as Postfix's pipe would hand it on)"
printf '%s\r\n' 'From: Joe Bloggs <joe@example.net>' 'To: library@example.org' \
  'Subject: INDEX' 'Date: Wed, 23 Dec 2026 09:31:00 +0000' 'Message-ID: <1@example.net>' '' \
  'Please send the catalogue.' |
  "$bin/orvikbridge" receive --from joe@example.net --to library@example.org
echo "orvikbridge receive exited $? (0: queued for MHS)"

step "mhs watch --once: the library answers, MHS delivers to the bridge, the bridge sends"
"$bin/mhs" watch --once

step "What joe@example.net receives (the catalogue attached, base64, cut short here)"
sed -n '1,/^Content-Transfer-Encoding: base64/p' demo-tree/INTERNET/message-1.eml | tr -d '\r'
echo "[...]"
