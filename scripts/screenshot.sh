#!/usr/bin/env bash
# A screenshot of Vistrel's main window against the service stand-in, made under Xvfb:
# docs/vistrel-main-window.png (or the path given).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/vistrel-main-window.png}
build=${BUILD_DIR:-build/demo}
if [ ! -x "$build/bin/QVS Vistrel" ] || [ ! -x "$build/bin/qvservice" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISTREL_BUILD_TESTS=OFF \
    -DVISTREL_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" --target vistrel qvservice -j"$(nproc)"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VISTREL_SERVICE_PORT_BASE=${VISTREL_SERVICE_PORT_BASE:-21819}
export VISTREL_HKLM_DIR=$work/hklm VISTREL_HKCU_DIR=$work/hkcu
mkdir -p "$VISTREL_HKLM_DIR" "$VISTREL_HKCU_DIR"
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 900x560x24" bash -c '
  set -e
  "$1/bin/qvservice" --services 1,2,3 --scenario tools/qvservice/demo.scenario --demo 400 \
      --base-port "$VISTREL_SERVICE_PORT_BASE" --quiet &
  standin=$!
  trap "kill $standin 2>/dev/null || true" EXIT
  sleep 0.3
  "$1/bin/QVS Vistrel" &
  vistrel=$!
  trap "kill $vistrel $standin 2>/dev/null || true" EXIT
  sleep "${SHOT_DELAY:-10}"
  import -window root -trim +repage "$2"
' _ "$build" "$out"
echo "screenshot: $out"
