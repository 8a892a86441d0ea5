#!/usr/bin/env bash
# Starts the Quorvel service stand-in (services 1 to 3 of tools/qvservice/demo.scenario, with live
# events) on loopback and QVS Vistrel against it. Settings go to a folder of the build, not to yours.
#   bash scripts/run-standin-demo.sh            # build folder build/demo
#   BUILD_DIR=build/x bash scripts/run-standin-demo.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/demo}
if [ ! -x "$build/bin/QVS Vistrel" ] || [ ! -x "$build/bin/qvservice" ] || [ "${REBUILD:-0}" = 1 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISTREL_BUILD_TESTS=OFF \
    -DVISTREL_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" --target vistrel qvservice -j"$(nproc)"
fi
# Ports 820-829 need root; service n listens on base + n, and Vistrel is told the same base.
base=${VISTREL_SERVICE_PORT_BASE:-20819}
export VISTREL_SERVICE_PORT_BASE=$base
export VISTREL_HKLM_DIR=${VISTREL_HKLM_DIR:-$PWD/$build/demo-settings/hklm}
export VISTREL_HKCU_DIR=${VISTREL_HKCU_DIR:-$PWD/$build/demo-settings/hkcu}
mkdir -p "$VISTREL_HKLM_DIR" "$VISTREL_HKCU_DIR"
"$build/bin/qvservice" --services 1,2,3 --scenario tools/qvservice/demo.scenario --base-port "$base" --quiet &
standin=$!
trap 'kill "$standin" 2>/dev/null || true' EXIT
sleep 0.3
"$build/bin/QVS Vistrel" "$@"
