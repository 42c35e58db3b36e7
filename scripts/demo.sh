#!/usr/bin/env bash
# Builds Orvikon in build/ and runs it on a self-contained demo mail tree in
# demo-tree/ (made anew each time).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
echo "Built: $(ls build/bin | tr '\n' ' ')"
