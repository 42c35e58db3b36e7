#!/bin/sh
# A stand-in for the sendmail command: keeps its arguments (one a line) and
# its standard input in the directory named first, and exits with the
# status that directory's file "exit" holds (0 without one).
dir=$1
shift
printf '%s\n' "$@" > "$dir/argv"
cat > "$dir/stdin"
if [ -f "$dir/exit" ]; then exit "$(cat "$dir/exit")"; fi
exit 0
