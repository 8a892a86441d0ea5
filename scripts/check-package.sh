#!/usr/bin/env bash
# Checks the Debian package of a finished build (default build/ci; nothing is compiled here):
#   bash scripts/check-package.sh [build dir]
# Makes the package with CPack, runs lintian on it, unpacks it into a scratch folder (dpkg-deb -x) and, from
# there: checks that it holds the two programs and none of the test peers, the relay in the root folder's
# GStreamer beside an empty feed list; starts Vistrel offscreen (its splash picture and language library
# read from its own folder); lets the relay write its unit (-install); saves a Kavra network through
# qvcfgdoc on the unpacked root, which rewrites the feed list and restarts the relay (a systemctl stand-in
# that starts the unit's program in -console); and reads an RTSP frame of each feed, the overlay feed's
# metadata element loaded from the relay's folder. Vistrel and the relay run in network namespaces of their
# own (so as root, as .ci/run is), under strace for Vistrel.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "check-package: $*" >&2
  exit 1
}
# Waits up to $2 seconds for the file $1 to hold the pattern $3.
wait_for() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    grep -q -- "$3" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
# One frame of the feed $1 on the relay's port, as an RTSP client sees it. A client that fails is tried
# again twice, so that one lost session does not fail the check; what each failed try printed is kept in
# $work/client-$1.log for the message.
one_frame() {
  local try
  for try in 1 2 3; do
    GST_DEBUG=2 GST_DEBUG_NO_COLOR=1 timeout 60 gst-launch-1.0 rtspsrc location="rtsp://127.0.0.1:7444/$1" protocols=tcp \
      ! rtph264depay ! fakesink num-buffers=1 >"$work/client.log" 2>&1 && return 0
    { echo "-- client, try $try:"; tail -n 40 "$work/client.log"; } >>"$work/client-$1.log"
    sleep 1
  done
  return 1
}
# Waits up to 10 seconds for the process $1, which is not a child of this shell, to end (a zombie has ended:
# a container's first process may never reap it).
wait_gone() {
  local i state
  for ((i = 0; i < 100; i++)); do
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || true
    [ -z "$state" ] || [ "$state" = Z ] && return 0
    sleep 0.1
  done
  return 1
}

if [ "${1:-}" = --in-namespace ]; then
  # The relay's port is fixed: here it is private. Named by the caller: the build, the unpacked package,
  # the relay's folder in it, the scratch folder.
  build=$2 pkg=$3 reldir=$4 work=$5
  ip link set lo up
  export GST_REGISTRY=$work/gst-registry.bin
  pids=()
  trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
  "$build/bin/kavra-camera" --port 10009 >"$work/camera.log" 2>&1 &
  pids+=($!)
  wait_for "$work/camera.log" 10 PORT || fail "the camera stand-in did not start: $(cat "$work/camera.log")"

  # The unit as the package's postinst has the relay write it, into a folder of ours.
  units=$work/units
  mkdir -p "$units"
  printf '#!/bin/sh\necho "$*" >>"%s/systemctl.log"\n' "$work" >"$work/systemctl-unit"
  chmod +x "$work/systemctl-unit"
  out=$(KAVRA_SYSTEMD_UNIT_DIR=$units KAVRA_SYSTEMCTL=$work/systemctl-unit "$pkg$reldir/KavraRTSPServer" -install)
  grep -qx "KavraRTSPServer is installed." <<<"$out" || fail "-install: $out"
  exec_line=$(grep '^ExecStart=' "$units/KavraRTSPServer.service") || fail "the unit has no ExecStart"
  [ "$exec_line" = "ExecStart=\"$pkg$reldir/KavraRTSPServer\"" ] || fail "the unit names another program: $exec_line"

  # systemd's part in Vistrel's restart of the relay: "start" runs the unit's program in the console.
  cat >"$work/systemctl" <<EOF
#!/bin/sh
echo "\$*" >>"$work/systemctl.log"
case "\$*" in
  *LoadState*) echo loaded ;;
  *ActiveState*) echo inactive ;;
  *"start KavraRTSPServer.service"*) "$pkg$reldir/KavraRTSPServer" -console >"$work/relay.log" 2>&1 </dev/null &
                                      echo \$! >"$work/relay.pid" ;;
esac
EOF
  chmod +x "$work/systemctl"

  # A Kavra network of service 1 with one camera, saved as Vistrel saves it.
  root=$pkg${reldir%/GStreamer}
  mkdir -p "$root/Network 1"
  printf '%s\n' '<?xml version="1.0" encoding="UTF-16"?>' '<QV_Serv type="Kv" ver="2.6.0.4">' \
    ' <NODES db_ver="1700000004">' '  <NODE id="1" type="2560" desc="Gate" ip="127.0.0.1" logging="0" images="0" >' \
    '  </NODE>' ' </NODES>' '</QV_Serv>' | iconv -f UTF-8 -t UTF-16 >"$root/Network 1/QV.xml"
  VISTREL_SYSTEMCTL=$work/systemctl QT_QPA_PLATFORM=offscreen \
    "$build/bin/qvcfgdoc" --root "$root" --service 1 >"$work/qvcfgdoc.log" 2>&1 ||
    fail "qvcfgdoc: $(cat "$work/qvcfgdoc.log")"
  [ "$(cat "$pkg$reldir/config.txt")" = $'1,127.0.0.1,10009,KV1_1\r' ] ||
    fail "the save left the feed list as: $(od -c "$pkg$reldir/config.txt" | head)"
  grep -q -- '--no-block start KavraRTSPServer.service' "$work/systemctl.log" || fail "the save did not start the relay"
  [ -s "$work/relay.pid" ] || fail "the relay was not started"
  pids+=("$(cat "$work/relay.pid")")
  wait_for "$work/relay.log" 30 'listening on port 7444' || fail "the relay did not start: $(cat "$work/relay.log")"
  one_frame KV1_1 || fail "no frame from KV1_1: $(cat "$work/relay.log" "$work/client-KV1_1.log")"
  echo "relay: a Kavra save rewrote the feed list and restarted the relay, which serves KV1_1"

  # A feed with the metadata overlay, added by hand as a site would: the element comes from the relay's folder.
  # The relay is the systemctl stand-in's child, not ours: its end is watched, not waited for.
  kill "$(cat "$work/relay.pid")"
  wait_gone "$(cat "$work/relay.pid")" || fail "the relay did not end on SIGTERM: $(cat "$work/relay.log")"
  printf '2,127.0.0.1,10009,KV2_1,1\n' >>"$pkg$reldir/config.txt"
  # GStreamer's own warnings are kept, so that a media that fails says why.
  GST_DEBUG=2 GST_DEBUG_NO_COLOR=1 "$pkg$reldir/KavraRTSPServer" -console >"$work/relay2.log" 2>&1 </dev/null &
  pids+=($!)
  wait_for "$work/relay2.log" 30 'listening on port 7444' || fail "the relay did not start: $(cat "$work/relay2.log")"
  one_frame KV2_1 || fail "no frame from the overlay feed KV2_1: $(cat "$work/relay2.log" "$work/client-KV2_1.log")"
  ! grep -q 'no element "kavrametaparse"' "$work/relay2.log" ||
    fail "the overlay feed served without the metadata element: $(cat "$work/relay2.log")"
  [ ! -s "$work/client-KV2_1.log" ] || { echo "relay: the overlay feed needed another try:"; cat "$work/client-KV2_1.log"; }
  echo "relay: the overlay feed KV2_1 serves with the metadata element beside the relay"
  exit 0
fi

build=${1:-build/ci}
[ -f "$build/CPackConfig.cmake" ] || fail "$build is not a configured build"
for p in qvcfgdoc kavra-camera; do
  [ -x "$build/bin/$p" ] || fail "$build/bin/$p is missing: build $build first"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "-- package"
rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
debs=("$build"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in $build/package"
deb=${debs[0]}
echo "$deb"

echo "-- lintian"
rc=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || rc=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$rc" -eq 0 ] || fail "lintian found errors"

echo "-- contents"
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
# From dpkg-shlibdeps, the libraries of both programs; and the plugins the relay's pipelines load by name.
for d in libqt6widgets6 libqt6network6 libgstreamer1.0-0 libgstrtspserver-1.0-0 libglib2.0-0 \
  gstreamer1.0-plugins-ugly gstreamer1.0-plugins-bad; do
  [[ ", $depends," == *", $d "* || ", $depends," == *", $d,"* ]] || fail "Depends lacks $d: $depends"
done
dpkg-deb -e "$deb" "$work/control"
for s in postinst prerm postrm; do
  [ -x "$work/control/$s" ] || fail "no $s"
done
conffile=$(cat "$work/control/conffiles")
root=$(sed -n 's/^VISTREL_ROOT_DIR:PATH=//p' "$build/CMakeCache.txt" | sed 's:\(.\)/*$:\1:')
reldir=${root%/}/GStreamer
[ "$conffile" = "$reldir/config.txt" ] || fail "the configuration files are not just the feed list: $conffile"
for s in postinst prerm; do
  grep -qxF "relay='$reldir/KavraRTSPServer'" "$work/control/$s" || fail "$s does not run the packaged relay"
done
pkg=$work/pkg
dpkg-deb -x "$deb" "$pkg"
prog=/usr/lib/qvs-vistrel
expected=$(printf '%s\n' "$prog/QVS Vistrel" "$prog/QVS Vistrel - ENU.dll" "$prog/Splash.jpg" \
  /usr/share/applications/qvs-vistrel.desktop /usr/share/icons/hicolor/128x128/apps/qvs-vistrel.png \
  /usr/share/icons/hicolor/32x32/apps/qvs-vistrel.png /usr/share/doc/qvs-vistrel/changelog.gz \
  /usr/share/doc/qvs-vistrel/copyright /usr/share/lintian/overrides/qvs-vistrel \
  "$reldir/KavraRTSPServer" "$reldir/config.txt" "$reldir/libgstkavrametaparse.so" | sort)
actual=$(cd "$pkg" && find . -type f -o -type l | sed 's:^\.::' | sort)
[ "$actual" = "$expected" ] || fail "the package holds other files than the programs':
$(diff <(echo "$expected") <(echo "$actual") || true)"
[ -x "$pkg$reldir/KavraRTSPServer" ] && [ -x "$pkg$prog/QVS Vistrel" ] || fail "a program is not executable"
[ ! -s "$pkg$reldir/config.txt" ] || fail "the feed list is not empty"
grep -qxF "99	$version" "$pkg$prog/QVS Vistrel - ENU.dll" || fail "the language library is not for version $version"
grep -qxF "Exec=\"$prog/QVS Vistrel\"" "$pkg/usr/share/applications/qvs-vistrel.desktop" ||
  fail "the desktop entry does not start $prog/QVS Vistrel"
echo "the relay in $reldir beside an empty feed list; Vistrel in $prog; nothing else"

echo "-- Vistrel"
# English chosen, so that Vistrel looks for its language library; it runs until stopped after 8 s.
mkdir -p "$work/hklm/Software/Orvane/Quorvel" "$work/hkcu" "$work/events"
printf '"LanguageId" dword 1033\n' >"$work/hklm/Software/Orvane/Quorvel/%values"
rc=0
VISTREL_HKLM_DIR=$work/hklm VISTREL_HKCU_DIR=$work/hkcu VISTREL_EVENT_DIR=$work/events QT_QPA_PLATFORM=offscreen \
  unshare -n strace -f -qq -e trace=openat -o "$work/vistrel.trace" timeout 8 "$pkg$prog/QVS Vistrel" \
  >"$work/vistrel.log" 2>&1 || rc=$?
[ "$rc" -eq 124 ] || fail "Vistrel ended by itself ($rc): $(cat "$work/vistrel.log")"
for f in Splash.jpg "QVS Vistrel - ENU.dll"; do
  grep -qE "openat\(AT_FDCWD, \"$pkg$prog/$f\", O_RDONLY[^)]*\) = [0-9]+$" "$work/vistrel.trace" ||
    fail "Vistrel did not read $f from its folder"
done
echo "Vistrel started from the package, read Splash.jpg and its language library from $prog"

echo "-- relay"
unshare -n bash "$0" --in-namespace "$build" "$pkg" "$reldir" "$work"
echo "check-package: all checks passed"
