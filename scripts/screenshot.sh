#!/usr/bin/env bash
# Screenshots made under Xvfb.
#   scripts/screenshot.sh [out.png]
#     Vistrel's main window against the service stand-in (default docs/vistrel-main-window.png).
#   scripts/screenshot.sh --dialog <template id> [out.png]
#     one dialog as the program lays it out (tools/dlgshow: the program's font and face colour), e.g.
#     238 (plain node simulator window), 250 (Horvik), 254 (Brontel I/O), 179 (SMS Text page), 207 (its UDP page),
#     185 (input dialog);
#     default docs/dialog-<id>.png.
# BUILD_DIR picks the build (default build/demo, configured and built when the programs are missing).
set -euo pipefail
cd "$(dirname "$0")/.."
dialog=
if [ "${1:-}" = --dialog ]; then
  dialog=${2:?template id}
  shift 2
fi
build=${BUILD_DIR:-build/demo}
if [ ! -x "$build/bin/QVS Vistrel" ] || [ ! -x "$build/bin/qvservice" ] || { [ -n "$dialog" ] && [ ! -x "$build/bin/dlgshow" ]; }; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISTREL_BUILD_TESTS=OFF \
    -DVISTREL_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" --target vistrel qvservice dlgshow -j"$(nproc)"
fi
if [ -n "$dialog" ]; then
  out=${1:-docs/dialog-$dialog.png}
  mkdir -p "$(dirname "$out")"
  xvfb-run -a -s "-screen 0 1000x800x24" bash -c '
    set -e
    "$1/bin/dlgshow" "$2" &
    shown=$!
    trap "kill $shown 2>/dev/null || true" EXIT
    sleep "${SHOT_DELAY:-2}"
    import -window root -trim +repage "$3"
  ' _ "$build" "$dialog" "$out"
  echo "screenshot: $out"
  exit 0
fi
out=${1:-docs/vistrel-main-window.png}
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
