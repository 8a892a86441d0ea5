#!/usr/bin/env bash
# Installs what is missing, builds, and starts QVS Vistrel against the stand-ins that are built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISTREL_BUILD_TESTS=OFF -DVISTREL_BUILD_BENCH=OFF
cmake --build build/demo -j"$(nproc)"
exec "build/demo/bin/QVS Vistrel" "$@"
