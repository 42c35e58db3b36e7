#!/usr/bin/env bash
# Writes gateway/app/start_order.txt: the functions orvikgw runs, in the order
# the linker is to lay them out. First those of a start with nothing queued,
# then those of a run that answers a few requests.
#
# A start that finds little or nothing to do costs mostly the pages of the
# program it touches. Laid out one after the other, the functions a start
# needs fill a few pages instead of being spread over the whole program text.
#
# Run it after changing what a start does (it needs valgrind and a build in
# build/): scripts/start_order.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$PWD/build/bin
out=$PWD/gateway/app/start_order.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export ORVIK_DRIVES="F=$work/tree"
export MV='F:\'
export ORVIK_HEADLESS=1
export ORVIK_NOW='12-23-2026 09:30:00'
mkdir -p "$work/tree"
"$bin/mhs" init --host HQ --description "Head Office" --admin ADMIN --user ALICE >/dev/null
printf '\rn' | build/kit/ORVIK.EXE >/dev/null 2>&1
public=$work/tree/MHS/MAIL/GATES/LIBRARY/PUBLIC
cp build/kit/LIBRARY.DAT "$public/"
mkdir -p "$work/tree/LIBRARY"
printf 'The library now answers mail.\r\n' > "$work/tree/LIBRARY/NEWS.TXT"
printf '%s\r\n' 'NEWS|The office newsletter|F:\LIBRARY\NEWS.TXT' >> "$public/LIBRARY.DAT"

# The functions of orvikgw that one run executes, sorted (callgrind's own
# order changes from one profile to the next; within each group the order
# hardly matters, and sorted the file changes only where the code does).
profile() {
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/profile" \
    "$bin/orvikgw" 'F:\MHS\MAIL\GATES\LIBRARY\' >/dev/null 2>"$work/valgrind.txt"
  awk '
    /^c?ob=/ { id = $1; sub(/^c?ob=/, "", id)
               if (NF > 1) object[id] = $2
               if ($1 ~ /^ob=/) current = object[id] }
    /^c?fn=/ { id = $1; sub(/^c?fn=/, "", id)
               if (NF > 1) name[id] = $2
               # Names callgrind makes up ("(below main)", bare addresses) are no symbols.
               if ($1 ~ /^fn=/ && current ~ /\/orvikgw$/ && name[id] !~ /^(\(|0x)/) print name[id] }
  ' "$work/profile" | LC_ALL=C sort -u
}

profile > "$work/start"
for subject in INDEX HELP NEWS NOSUCHFILE; do
  "$bin/mhs" send --to "LIBRARY @ LIBRARY" --from "ALICE @ HQ" --subject "$subject" >/dev/null
done
profile > "$work/requests"
{
  cat "$work/start"
  LC_ALL=C comm -13 "$work/start" "$work/requests"
} > "$out"
echo "$(wc -l < "$out") functions in $out"
