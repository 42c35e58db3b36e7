#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing. Says which it installs; apt's own transcript is shown only
# when apt fails.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libncurses-dev libssl-dev libzip-dev attr tmux zip unzip man-db groff-base
          libgmime-3.0-dev postfix swaks clang libclang-rt-14-dev lld)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run() {
  if ! "$@" >>"$log" 2>&1; then
    echo "deps.sh: '$*' failed:" >&2
    cat "$log" >&2
    exit 1
  fi
}
run $sudo apt-get update
# Postfix is installed for the bridge's tests, which start private instances
# of their own: no system instance is configured or started.
echo "postfix postfix/main_mailer_type select No configuration" | run $sudo debconf-set-selections
run $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
echo "Installed: ${missing[*]}"
