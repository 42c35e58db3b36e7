#!/bin/sh
# The demo's stand-in for Postfix's sendmail: keeps each message it is
# handed, with its envelope, in the directory named first, as a real MTA
# would queue it, and says so.
dir=$1
shift
mkdir -p "$dir"
n=$(ls "$dir" | wc -l)
file="$dir/message-$((n + 1)).eml"
# The envelope: sendmail -i -f SENDER -- RECIPIENTS...
printf 'X-Envelope: %s\n' "$*" > "$file"
cat >> "$file"
echo "sendmail stand-in: queued $(basename "$file") for the Internet" >&2
