#!/usr/bin/env bash
# Installs what is missing, builds, and starts the stand-ins with the two programs:
#  - a Kavra camera stand-in on 127.0.0.1:10009 and KavraRTSPServer serving it at
#    rtsp://127.0.0.1:7444/KV1_1 (try: gst-launch-1.0 playbin uri=rtsp://127.0.0.1:7444/KV1_1);
#  - the Quorvel service stand-in (services 1 to 3, with live events) and QVS Vistrel against it.
# Settings go to a folder of the build, never to yours. Closing Vistrel stops everything.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build/demo}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISTREL_BUILD_TESTS=OFF -DVISTREL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target vistrel qvservice KavraRTSPServer kavra-camera -j"$(nproc)"

pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
"$build/bin/kavra-camera" --port 10009 >"$build/camera.log" 2>&1 &
pids+=($!)
printf '1,127.0.0.1,10009,KV1_1\n' >"$build/bin/config.txt"
"$build/bin/KavraRTSPServer" -console >"$build/relay.log" 2>&1 &
pids+=($!)
echo "relay: rtsp://127.0.0.1:7444/KV1_1 (log: $build/relay.log)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "no display: Vistrel runs under Xvfb (see scripts/screenshot.sh for a picture of it)"
  xvfb-run -a env BUILD_DIR="$build" bash scripts/run-standin-demo.sh "$@"
else
  BUILD_DIR="$build" bash scripts/run-standin-demo.sh "$@"
fi
