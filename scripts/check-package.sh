#!/usr/bin/env bash
# Checks the Debian package of a finished build (default build/ci; nothing is compiled here) as a site
# meets it, on this machine, as root:
#   bash scripts/check-package.sh [build dir]
# Makes the package with CPack and runs lintian on it; checks what it holds (the two programs and none of
# the test peers, the relay in the root folder's GStreamer beside an empty feed list, the relay's unit and
# the operators' rule); installs it (dpkg -i) and checks the operators' group, the rights of the root
# folder, the feed list and the machine settings folder, the unit as the package's with its restart rule
# and as -install writes it, the rule (with node, where it is), the relay's exit statuses for a bad feed
# list and an unknown switch, a reinstallation that keeps the feed list and the administrator's unit, and
# a trial `cmake --install` into a private prefix that leaves the installed system as it was; starts
# Vistrel offscreen (its splash picture and language library read from its own folder); makes an operator
# (a user in the group) and a user outside it: the operator saves a Kavra network over root's document
# through qvcfgdoc, which rewrites the feed list and restarts the relay (a systemctl stand-in that starts
# the unit's program in -console), the other user is refused; reads an RTSP frame of each feed, the overlay
# feed's metadata element loaded from the relay's folder; purges the package. Vistrel and the relay run in
# network namespaces of their own, under strace for Vistrel.
# Then the upgrade from the earlier package (2.6.0.4, made here with its maintainer scripts from
# scripts/earlier-package): over its unit in /etc (edited, with a drop-in) and enabled, and the site as the
# earlier version left it (root:root 0755 service folders, 0640 documents, kept copy and archive, root's
# settings, a link planted in a service folder): the rights after it, the link left alone, the drop-in and
# the enable link; two operators each read and save every document, one's dialog makes a settings key the
# other's changes, an outsider reads nothing and is told the command that adds them; then what root makes
# by hand (mkdir, cp) is refused with whose it is, its rights and the command, until dpkg-reconfigure;
# then what one operator plants against the other and root, each refused or left alone: a change of the
# administrator's values, a companion program in the root folder, root's private file renamed into a
# document's name, a link at a service folder before root saves.
# Whatever it made (the packages, the users, the group, the service folders) goes again when it ends, also
# on a failure.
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
# Owner, group and mode of $1, as "user:group mode".
rights() {
  stat -c '%U:%G %a' "$1"
}
# qvcfgdoc saving a service's document (service 1 unless $3 names another; more of its arguments after
# that) under the root folder $2, as the user $1, with the systemctl stand-in and the machine settings.
save_as() {
  local user=$1 root=$2 service=${3:-1}
  shift $(($# < 3 ? $# : 3))
  runuser -u "$user" -- env VISTREL_SYSTEMCTL="$work/systemctl" QT_QPA_PLATFORM=offscreen \
    VISTREL_HKCU_DIR="$work/hkcu-$user" XDG_RUNTIME_DIR="$work/run-$user" HOME="$work" \
    "$work/bin/qvcfgdoc" --root "$root" --service "$service" "$@"
}
# A document of no network, UTF-16 as Vistrel writes them, at $1.
plain_doc() {
  printf '%s\n' '<?xml version="1.0" encoding="UTF-16"?>' '<QV_Serv ver="2.6.0.4">' '</QV_Serv>' |
    iconv -f UTF-8 -t UTF-16 >"$1"
}

if [ "${1:-}" = --in-namespace ]; then
  # The relay's port is fixed: here it is private. Named by the caller: the build, the root folder, the
  # scratch folder, the operator and the user outside the group.
  build=$2 root=$3 work=$4 operator=$5 outsider=$6
  reldir=$root/GStreamer
  ip link set lo up
  export GST_REGISTRY=$work/gst/registry.bin
  pids=()
  trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
  "$build/bin/kavra-camera" --port 10009 >"$work/camera.log" 2>&1 &
  pids+=($!)
  wait_for "$work/camera.log" 10 PORT || fail "the camera stand-in did not start: $(cat "$work/camera.log")"

  # systemd's part in Vistrel's restart of the relay: "start" runs the unit's program in the console, as
  # the user who saved (systemd would run it as its own account).
  cat >"$work/systemctl" <<EOF
#!/bin/sh
echo "\$(id -un): \$*" >>"$work/systemctl.log"
case "\$*" in
  *LoadState*) echo loaded ;;
  *ActiveState*) echo inactive ;;
  *"start KavraRTSPServer.service"*) GST_REGISTRY="$GST_REGISTRY" "$reldir/KavraRTSPServer" -console >"$work/relay.log" 2>&1 </dev/null &
                                      echo \$! >"$work/relay.pid" ;;
esac
EOF
  chmod 755 "$work/systemctl"
  touch "$work/systemctl.log" "$work/relay.log" "$work/relay.pid"
  chmod 666 "$work/systemctl.log" "$work/relay.log" "$work/relay.pid"

  # A Kavra network of service 1 with one camera, saved by root: in the service folder as Vistrel makes
  # it (2770; the root folder's group), the document gets the operators' group.
  docdir=$root/"Network 1"
  install -d -m 2770 "$docdir"
  printf '%s\n' '<?xml version="1.0" encoding="UTF-16"?>' '<QV_Serv type="Kv" ver="2.6.0.4">' \
    ' <NODES db_ver="1700000004">' '  <NODE id="1" type="2560" desc="Gate" ip="127.0.0.1" logging="0" images="0" >' \
    '  </NODE>' ' </NODES>' '</QV_Serv>' | iconv -f UTF-8 -t UTF-16 >"$docdir/QV.xml"
  save_as root "$root" >"$work/qvcfgdoc-root.log" 2>&1 || fail "qvcfgdoc as root: $(cat "$work/qvcfgdoc-root.log")"
  [ "$(rights "$docdir/QV.xml")" = "root:$group 660" ] || fail "root's save left the document $(rights "$docdir/QV.xml")"
  kill "$(cat "$work/relay.pid")" 2>/dev/null || true
  wait_gone "$(cat "$work/relay.pid")" || fail "the relay started by root's save did not end"
  : >"$work/relay.pid"
  : >"$work/systemctl.log"
  # The feed list as the package has it, so that the operator's save is what rewrites it.
  : >"$reldir/config.txt"

  # The operator saves over root's document: it reads it, writes it, rewrites the feed list and restarts
  # the relay.
  save_as "$operator" "$root" >"$work/qvcfgdoc.log" 2>&1 || fail "qvcfgdoc as the operator: $(cat "$work/qvcfgdoc.log")"
  [ "$(rights "$docdir/QV.xml")" = "$operator:$group 660" ] ||
    fail "the operator's save left the document $(rights "$docdir/QV.xml")"
  [ "$(cat "$reldir/config.txt")" = $'1,127.0.0.1,10009,KV1_1\r' ] ||
    fail "the operator's save left the feed list as: $(od -c "$reldir/config.txt" | head)"
  [ "$(rights "$reldir/config.txt")" = "root:$group 664" ] || fail "the feed list is now $(rights "$reldir/config.txt")"
  grep -q -- "^$operator: --no-ask-password --no-block start KavraRTSPServer.service" "$work/systemctl.log" ||
    fail "the operator's save did not start the relay: $(cat "$work/systemctl.log")"
  [ -s "$work/relay.pid" ] || fail "the relay was not started"
  pids+=("$(cat "$work/relay.pid")")
  wait_for "$work/relay.log" 30 'listening on port 7444' || fail "the relay did not start: $(cat "$work/relay.log")"
  one_frame KV1_1 || fail "no frame from KV1_1: $(cat "$work/relay.log" "$work/client-KV1_1.log")"
  echo "operators: root's save and then the operator's left the document $operator:$group 660; the operator's"
  echo "  rewrote the feed list and restarted the relay, which serves KV1_1"

  # A user outside the group reads nothing of it.
  rc=0
  save_as "$outsider" "$root" >"$work/qvcfgdoc-out.log" 2>&1 || rc=$?
  [ "$rc" -ne 0 ] && grep -qF "cannot read $docdir/QV.xml" "$work/qvcfgdoc-out.log" ||
    fail "a user outside the group was not refused, naming the file ($rc): $(cat "$work/qvcfgdoc-out.log")"
  echo "operators: a user outside the group is refused: $(head -n 1 "$work/qvcfgdoc-out.log")"

  # A feed with the metadata overlay, added by hand as a site would: the element comes from the relay's folder.
  # The relay is the systemctl stand-in's child, not ours: its end is watched, not waited for.
  kill "$(cat "$work/relay.pid")"
  wait_gone "$(cat "$work/relay.pid")" || fail "the relay did not end on SIGTERM: $(cat "$work/relay.log")"
  printf '2,127.0.0.1,10009,KV2_1,1\n' >>"$reldir/config.txt"
  # GStreamer's own warnings are kept, so that a media that fails says why.
  GST_DEBUG=2 GST_DEBUG_NO_COLOR=1 "$reldir/KavraRTSPServer" -console >"$work/relay2.log" 2>&1 </dev/null &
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
for p in qvcfgdoc kavra-camera kavra-unit companion-launch; do
  [ -x "$build/bin/$p" ] || fail "$build/bin/$p is missing: build $build first"
done
[ "$(id -u)" -eq 0 ] || fail "needs root: it installs the package and makes users"
! dpkg-query -W -f='${Status}' qvs-vistrel 2>/dev/null | grep -q installed ||
  fail "qvs-vistrel is installed on this machine; this check installs and purges it: remove it first"
pkgname=qvs-vistrel
group=quorvel
operator=qvcheck-op$$
operator2=qvcheck-op2-$$
outsider=qvcheck-out$$
made_group=0 installed=0 made_root=0
root=$(sed -n 's/^VISTREL_ROOT_DIR:PATH=//p' "$build/CMakeCache.txt" | sed 's:\(.\)/*$:\1:')
root=${root:-/opt/Orvane/Quorvel}
reldir=${root%/}/GStreamer
unit=/usr/lib/systemd/system/KavraRTSPServer.service
[ ! -e "$root" ] || fail "$root is there already: this check installs the package there"
# The first folder of the root's path that is not there: the check's to remove again.
top=$root
while [ ! -e "$(dirname "$top")" ]; do top=$(dirname "$top"); done
work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
  set +e
  [ "$installed" -eq 1 ] && dpkg --purge "$pkgname" >>"$work/purge.log" 2>&1
  rm -f "/usr/lib/qvs-vistrel/companions/QV Status.exe"
  rm -f /etc/systemd/system/KavraRTSPServer.service /etc/systemd/system/KavraRTSPServer.service.d/override.conf
  rmdir /etc/systemd/system/KavraRTSPServer.service.d 2>/dev/null
  for u in "$operator" "$operator2" "$outsider"; do
    getent passwd "$u" >/dev/null && userdel "$u"
  done
  [ "$made_group" -eq 1 ] && getent group "$group" >/dev/null && groupdel "$group"
  [ "$made_root" -eq 1 ] && rm -rf "$top"
  rm -rf "$work"
}
trap cleanup EXIT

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
# The product's version, which the programs show, with the build's key: above the earlier package's.
product=${version%%+*}
[[ "$version" =~ ^[0-9]+(\.[0-9]+)*\+[0-9]+(\+[0-9]+)?$ ]] && dpkg --compare-versions "$version" gt "$product" ||
  fail "the package's version $version is not the product's with the build's key"
depends=$(dpkg-deb -f "$deb" Depends)
# From dpkg-shlibdeps, the libraries of both programs; the plugins the relay's pipelines load by name; the
# tool that makes the operators' group.
for d in libqt6widgets6 libqt6network6 libgstreamer1.0-0 libgstrtspserver-1.0-0 libglib2.0-0 \
  gstreamer1.0-plugins-ugly gstreamer1.0-plugins-bad adduser; do
  [[ ", $depends," == *", $d "* || ", $depends," == *", $d,"* ]] || fail "Depends lacks $d: $depends"
done
dpkg-deb -e "$deb" "$work/control"
for s in postinst prerm postrm; do
  [ -x "$work/control/$s" ] || fail "no $s"
done
conffile=$(cat "$work/control/conffiles")
[ "$conffile" = "$reldir/config.txt" ] || fail "the configuration files are not just the feed list: $conffile"
! grep -q "$reldir/KavraRTSPServer" "$work/control/postinst" "$work/control/prerm" "$work/control/postrm" ||
  fail "a maintainer script runs the relay (which wrote its unit into /etc)"
pkg=$work/pkg
dpkg-deb -x "$deb" "$pkg"
prog=/usr/lib/qvs-vistrel
expected=$(printf '%s\n' "$prog/QVS Vistrel" "$prog/QVS Vistrel - ENU.dll" "$prog/Splash.jpg" "$prog/qvs-site-rights" \
  /usr/share/applications/qvs-vistrel.desktop /usr/share/icons/hicolor/128x128/apps/qvs-vistrel.png \
  /usr/share/icons/hicolor/32x32/apps/qvs-vistrel.png /usr/share/doc/qvs-vistrel/changelog.gz \
  /usr/share/doc/qvs-vistrel/copyright /usr/share/lintian/overrides/qvs-vistrel \
  "$unit" /usr/share/polkit-1/rules.d/qvs-vistrel.rules \
  "$reldir/KavraRTSPServer" "$reldir/config.txt" "$reldir/libgstkavrametaparse.so" | sort)
actual=$(cd "$pkg" && find . -type f -o -type l | sed 's:^\.::' | sort)
[ "$actual" = "$expected" ] || fail "the package holds other files than the programs':
$(diff <(echo "$expected") <(echo "$actual") || true)"
[ -x "$pkg$reldir/KavraRTSPServer" ] && [ -x "$pkg$prog/QVS Vistrel" ] || fail "a program is not executable"
[ ! -s "$pkg$reldir/config.txt" ] || fail "the feed list is not empty"
grep -qxF "99	$product" "$pkg$prog/QVS Vistrel - ENU.dll" || fail "the language library is not for version $product"
zcat "$pkg/usr/share/doc/qvs-vistrel/changelog.gz" | head -n 1 | grep -qF "qvs-vistrel ($version)" ||
  fail "the changelog is not of version $version"
grep -qxF "Exec=\"$prog/QVS Vistrel\"" "$pkg/usr/share/applications/qvs-vistrel.desktop" ||
  fail "the desktop entry does not start $prog/QVS Vistrel"
echo "the relay in $reldir beside an empty feed list; Vistrel in $prog; the unit and the operators' rule; nothing else"

echo "-- install"
getent group "$group" >/dev/null || made_group=1
made_root=1 installed=1
dpkg -i "$deb" >"$work/install.log" 2>&1 || fail "dpkg -i: $(cat "$work/install.log")"
! grep -q $'\e' "$work/install.log" || fail "the installation printed terminal escapes: $(od -c "$work/install.log" | head)"
getent group "$group" >/dev/null || fail "the package made no group $group"
while read -r path want; do
  [ "$(rights "$path")" = "$want" ] || fail "$path is $(rights "$path"), not $want"
done <<EOF
$root root:$group 3775
$reldir root:root 755
$reldir/config.txt root:$group 664
$reldir/KavraRTSPServer root:root 755
/var/lib/vistrel/hklm root:$group 2750
/var/lib/vistrel/hklm/Hardware/DeviceMap root:$group 2750
/var/lib/vistrel/hklm/Hardware/DeviceMap/SerialComm root:$group 2770
EOF
[ ! -e /etc/systemd/system/KavraRTSPServer.service ] || fail "the installation wrote a unit into /etc/systemd/system"
[ "$(dpkg -S "$unit" 2>/dev/null)" = "$pkgname: $unit" ] || fail "$unit is not the package's"
grep -qx 'Restart=on-failure' "$unit" && grep -qx 'RestartSec=5' "$unit" || fail "the unit does not restart the relay: $(cat "$unit")"
mkdir "$work/units"
KAVRA_SYSTEMD_UNIT_DIR=$work/units KAVRA_SYSTEMCTL=true "$reldir/KavraRTSPServer" -install >"$work/install-unit.log" 2>&1 ||
  fail "-install: $(cat "$work/install-unit.log")"
cmp -s "$unit" "$work/units/KavraRTSPServer.service" ||
  fail "-install writes another unit than the package's: $(diff "$unit" "$work/units/KavraRTSPServer.service")"
echo "installed: the group $group owns $root (3775), the feed list (664) and /var/lib/vistrel/hklm (2750, root's),"
echo "  whose key of the serial ports is the operators' (2770);"
echo "  the unit is the package's, restarts the relay on failure and is the one -install writes"

if command -v node >/dev/null; then
  # The rule with polkit's part played: yes only for the operators' start, stop and restart of the relay.
  verdicts=$(node -e '
    const rules = [];
    global.polkit = { addRule: (f) => rules.push(f), Result: { YES: "yes", NOT_HANDLED: "no" } };
    require("vm").runInThisContext(require("fs").readFileSync(process.argv[1], "utf8"));
    for (const [unit, verb, group] of [["KavraRTSPServer.service", "start", process.argv[2]],
        ["KavraRTSPServer.service", "stop", process.argv[2]], ["KavraRTSPServer.service", "restart", process.argv[2]],
        ["KavraRTSPServer.service", "start", "users"], ["ssh.service", "stop", process.argv[2]],
        ["KavraRTSPServer.service", "reload-or-restart-but-not-this", process.argv[2]]]) {
      const action = { id: "org.freedesktop.systemd1.manage-units", lookup: (k) => ({ unit, verb })[k] };
      const subject = { isInGroup: (g) => g === group };
      console.log(unit, verb, group, rules.map((r) => r(action, subject)).join());
    }' /usr/share/polkit-1/rules.d/qvs-vistrel.rules "$group")
  [ "$(awk '{print $4}' <<<"$verdicts" | tr '\n' ' ')" = "yes yes yes no no no " ] || fail "the polkit rule grants: $verdicts"
  echo "polkit: the group $group may start, stop and restart KavraRTSPServer.service, and nothing else"
else
  echo "polkit: no node here to play the rule"
fi

# What the relay returns, which the unit's restart rule reads.
printf '1,127.0.0.1,99999,KV1_1\n' >"$reldir/config.txt"
rc=0
"$reldir/KavraRTSPServer" -console >"$work/relay-bad.log" 2>&1 </dev/null || rc=$?
[ "$rc" -eq 6 ] && grep -q 'Error parsing config line "1,127.0.0.1,99999,KV1_1"' "$work/relay-bad.log" ||
  fail "a bad feed list ended the relay with $rc: $(cat "$work/relay-bad.log")"
: >"$reldir/config.txt"
rc=0
"$reldir/KavraRTSPServer" -frobnicate >/dev/null 2>"$work/relay-switch.log" || rc=$?
[ "$rc" -eq 2 ] && grep -q -- '-console' "$work/relay-switch.log" ||
  fail "an unknown switch ended the relay with $rc: $(cat "$work/relay-switch.log")"
echo "relay: a bad feed list ends it with 6, an unknown switch with 2 after the usage"

# Installed again: the site's feed list and the administrator's own unit stay.
printf '3,192.0.2.3,10009,KV3_1\r\n' >"$reldir/config.txt"
mkdir -p /etc/systemd/system/KavraRTSPServer.service.d
sed 's/^RestartSec=5$/RestartSec=9/' "$unit" >/etc/systemd/system/KavraRTSPServer.service
dpkg -i "$deb" >"$work/reinstall.log" 2>&1 || fail "dpkg -i again: $(cat "$work/reinstall.log")"
[ "$(cat "$reldir/config.txt")" = $'3,192.0.2.3,10009,KV3_1\r' ] || fail "the reinstallation replaced the feed list"
grep -qx 'RestartSec=9' /etc/systemd/system/KavraRTSPServer.service || fail "the reinstallation replaced the administrator's unit"
rm -r /etc/systemd/system/KavraRTSPServer.service /etc/systemd/system/KavraRTSPServer.service.d
: >"$reldir/config.txt"
echo "reinstalled: the feed list and the administrator's unit in /etc stay"

# A trial install into a private prefix, with the package installed: nothing outside the prefix changes.
touch "$work/before-trial"
cmake --install "$build" --prefix "$work/trial" >"$work/trial.log" 2>&1 || fail "cmake --install: $(cat "$work/trial.log")"
outside=$(grep -v "^$work/trial/" "$build/install_manifest.txt" || true)
[ -z "$outside" ] || fail "cmake --install wrote outside its prefix: $outside"
[ -x "$work/trial/opt/Orvane/Quorvel/GStreamer/KavraRTSPServer" ] || fail "the trial install has no relay in its root folder"
verify=$(dpkg --verify "$pkgname" 2>&1) || true
[ -z "$verify" ] || fail "the trial install changed the package's files: $verify"
changed=$(find /opt /etc/systemd /usr/lib/systemd /usr/share/polkit-1 /usr/share/applications "$prog" /usr/local/lib \
  /usr/local/share -xdev -newer "$work/before-trial" 2>/dev/null || true)
[ -z "$changed" ] || fail "the trial install changed: $changed"
echo "trial install: everything under $work/trial, the installed package as it was"

echo "-- Vistrel"
# English chosen, so that Vistrel looks for its language library; it runs until stopped after 8 s.
mkdir -p "$work/hklm/Software/Orvane/Quorvel" "$work/hkcu" "$work/events"
printf '"LanguageId" dword 1033\n' >"$work/hklm/Software/Orvane/Quorvel/%values"
rc=0
VISTREL_HKLM_DIR=$work/hklm VISTREL_HKCU_DIR=$work/hkcu VISTREL_EVENT_DIR=$work/events QT_QPA_PLATFORM=offscreen \
  unshare -n strace -f -qq -e trace=openat -o "$work/vistrel.trace" timeout 8 "$prog/QVS Vistrel" \
  >"$work/vistrel.log" 2>&1 || rc=$?
[ "$rc" -eq 124 ] || fail "Vistrel ended by itself ($rc): $(cat "$work/vistrel.log")"
# The checked read opens the program folder, looks the file up in it without opening it (O_PATH), and
# opens what it looked at through that descriptor.
read_from_prog() {
  awk -v prog="$prog" -v f="$1" '
    $2 ~ /^openat\(AT_FDCWD,$/ && index($0, "\"" prog "\", ") && / = [0-9]+$/ { dir[$1] = $NF }
    $1 in dir && index($0, "openat(" dir[$1] ", \"" f "\", O_RDONLY") && /O_PATH\) = [0-9]+$/ { looked[$1] = $NF }
    $1 in looked && index($0, "\"/proc/self/fd/" looked[$1] "\", O_RDONLY") && / = [0-9]+$/ { found = 1 }
    END { exit !found }' "$work/vistrel.trace"
}
for f in Splash.jpg "QVS Vistrel - ENU.dll"; do
  read_from_prog "$f" || fail "Vistrel did not read $f from its folder"
done
echo "Vistrel started from the package, read Splash.jpg and its language library from $prog"

echo "-- operators and the relay"
# As an administrator adds them (README): a user in the group, and one outside it.
useradd --no-create-home --shell /usr/sbin/nologin "$operator"
adduser --quiet "$operator" "$group"
useradd --no-create-home --shell /usr/sbin/nologin "$outsider"
mkdir -p "$work/bin" "$work/gst"
chmod 1777 "$work/gst"
cp "$build/bin/qvcfgdoc" "$build/bin/companion-launch" "$work/bin/"
for u in "$operator" "$outsider"; do
  install -d -o "$u" "$work/hkcu-$u"
  install -d -m 700 -o "$u" "$work/run-$u"
done
group=$group unshare -n bash "$0" --in-namespace "$build" "$root" "$work" "$operator" "$outsider"

echo "-- purge"
dpkg --purge "$pkgname" >"$work/purge.log" 2>&1 || fail "dpkg --purge: $(cat "$work/purge.log")"
installed=0
for gone in "$reldir/config.txt" "$reldir" /var/lib/vistrel "$unit"; do
  [ ! -e "$gone" ] || fail "the purge left $gone"
done
! dpkg-statoverride --list | grep -q "$root" || fail "the purge left statoverrides: $(dpkg-statoverride --list)"
echo "purged: the feed list, the relay's folder, the machine settings and the unit are gone"

echo "-- upgrade from the earlier package"
# A site of the earlier package (2.6.0.4), which made no group: the first part's documents and the group
# it made go first.
rm -rf "$root"
if [ "$made_group" -eq 1 ]; then
  groupdel "$group"
fi
# The earlier package as far as an upgrade meets it: its maintainer scripts (scripts/earlier-package),
# its feed list as a configuration file, and in the relay's place what that relay's -install and -remove
# did: the unit in /etc/systemd/system, written where none was, deleted whoever had changed it.
earlier=$work/earlier
mkdir -p "$earlier/DEBIAN" "$earlier$reldir"
"$build/bin/kavra-unit" "$reldir/KavraRTSPServer" "$work/earlier.unit"
{
  echo '#!/bin/sh'
  echo 'unit=/etc/systemd/system/KavraRTSPServer.service'
  echo 'case "$1" in'
  echo '  -install) [ ! -e "$unit" ] || exit 1; cat >"$unit" <<'"'UNIT'"
  cat "$work/earlier.unit"
  echo 'UNIT'
  echo '    ;;'
  echo '  -remove) [ -e "$unit" ] && rm -f "$unit" ;;'
  echo '  *) exit 1 ;;'
  echo 'esac'
} >"$earlier$reldir/KavraRTSPServer"
chmod 755 "$earlier$reldir/KavraRTSPServer"
: >"$earlier$reldir/config.txt"
printf '%s\n' "Package: $pkgname" "Version: 2.6.0.4" "Architecture: $(dpkg --print-architecture)" \
  "Maintainer: $(dpkg-deb -f "$deb" Maintainer)" "Description: the earlier package, as an upgrade meets it" \
  >"$earlier/DEBIAN/control"
echo "$reldir/config.txt" >"$earlier/DEBIAN/conffiles"
for s in postinst prerm postrm; do
  sed "s|@RELAY_PROGRAM@|$reldir/KavraRTSPServer|" "scripts/earlier-package/$s" >"$earlier/DEBIAN/$s"
  chmod 755 "$earlier/DEBIAN/$s"
done
dpkg-deb --root-owner-group --build "$earlier" "$work/earlier.deb" >/dev/null
installed=1
dpkg -i "$work/earlier.deb" >"$work/earlier-install.log" 2>&1 ||
  fail "dpkg -i of the earlier package: $(cat "$work/earlier-install.log")"
etcunit=/etc/systemd/system/KavraRTSPServer.service
wants=/etc/systemd/system/multi-user.target.wants/KavraRTSPServer.service
[ -f "$etcunit" ] && [ "$(readlink "$wants")" = "$etcunit" ] ||
  fail "the earlier package did not write and enable its unit in /etc: $(cat "$work/earlier-install.log")"

# The site as the earlier version left it: service folders root:root 0755, documents, a kept copy and an
# archive root:root 0640 (saved by root), the machine settings as root's Vistrel made them; the site's
# feed list; the administrator's edit of the unit in /etc and, as the README asks, the same in a drop-in.
for s in 1 2; do
  install -d -m 0755 "$root/Network $s"
  plain_doc "$root/Network $s/QV.xml"
done
archive="$root/QVS 1 20261201_1200.xml"
kept="$root/Network 1/QV damaged 20261201_1200.xml"
plain_doc "$kept"
plain_doc "$archive"
chmod 0640 "$root/Network 1/QV.xml" "$root/Network 2/QV.xml" "$kept" "$archive"
hklm=/var/lib/vistrel/hklm
install -d -m 0755 "$hklm/Software/Orvane/Quorvel"
# What an administrator set: the root folder, the two locks' passwords (scrambled), the services' account.
printf '%s\n' '"LanguageId" dword 1033' "\"ROOTDIR\" sz \"$root\"" '"Password_Cfig" a 5a3c1e' '"Password_Simul" a 7b2d0f' \
  '"ServiceAccount" a 71756f7276656c' >"$hklm/Software/Orvane/Quorvel/%values"
chmod 0644 "$hklm/Software/Orvane/Quorvel/%values"
printf '3,192.0.2.3,10009,KV3_1\r\n' >"$reldir/config.txt"
sed -i 's/^RestartSec=5$/RestartSec=9/' "$etcunit"
mkdir -p "$etcunit.d"
printf '[Service]\nRestartSec=9\n' >"$etcunit.d/override.conf"
# A link an operator could plant where the site's files are: never followed.
echo "not the site's" >"$work/secret"
chmod 0600 "$work/secret"
ln -s "$work/secret" "$root/Network 2/QV as read 20261201_1200.xml"

dpkg -i "$deb" >"$work/upgrade.log" 2>&1 || fail "dpkg -i over the earlier package: $(cat "$work/upgrade.log")"
[ "$(dpkg-query -W -f='${Version}' "$pkgname")" = "$version" ] || fail "the upgrade did not install $version"
getent group "$group" >/dev/null || fail "the upgrade made no group $group"
while IFS='|' read -r path want; do
  [ "$(rights "$path")" = "$want" ] || fail "after the upgrade $path is $(rights "$path"), not $want"
done <<RIGHTS
$root|root:$group 3775
$root/Network 1|root:$group 2770
$root/Network 2|root:$group 2770
$root/Network 1/QV.xml|root:$group 660
$root/Network 2/QV.xml|root:$group 660
$kept|root:$group 660
$archive|root:$group 660
$reldir/config.txt|root:$group 664
$hklm|root:$group 2750
$hklm/Software/Orvane/Quorvel|root:$group 2750
$hklm/Software/Orvane/Quorvel/%values|root:$group 640
$hklm/Hardware/DeviceMap/SerialComm|root:$group 2770
$work/secret|root:root 600
RIGHTS
grep -qF "left as it is: $root/Network 2/QV as read 20261201_1200.xml: a symbolic link" "$work/upgrade.log" ||
  fail "the upgrade did not tell the link it left alone: $(cat "$work/upgrade.log")"
[ "$(cat "$reldir/config.txt")" = $'3,192.0.2.3,10009,KV3_1\r' ] || fail "the upgrade replaced the site's feed list"
# The earlier package's own removal script deletes its unit, edits and all; the drop-in stays, and the
# enable link names the packaged unit.
[ ! -e "$etcunit" ] || fail "the earlier unit in /etc outlived the upgrade"
grep -qx 'RestartSec=9' "$etcunit.d/override.conf" || fail "the upgrade lost the administrator's drop-in"
[ "$(readlink -f "$wants")" = "$(readlink -f "$unit")" ] || fail "the enable link names $(readlink "$wants"), not $unit"
DPKG_MAINTSCRIPT_PACKAGE=$pkgname deb-systemd-helper --quiet was-enabled KavraRTSPServer.service ||
  fail "the relay is no longer enabled"
echo "upgraded from 2.6.0.4 to $version: the earlier version's folders, documents, kept copy, archive and"
echo "  serial ports' key have the operators' rights, the administrator's settings are root's (2750, 0640),"
echo "  a planted link was left alone, the feed list and the drop-in stay, the enable link names the packaged unit"

# Two operators and the user outside the group, added after the upgrade made the group.
useradd --no-create-home --shell /usr/sbin/nologin "$operator2"
install -d -o "$operator2" "$work/hkcu-$operator2"
install -d -m 700 -o "$operator2" "$work/run-$operator2"
for u in "$operator" "$operator2"; do
  adduser --quiet "$u" "$group"
done
# Every operator reads and saves every document (each service's named, over the other's and root's),
# archives into the root folder as Archive does, and reads every archive and the kept copy. The root
# folder is sticky: there an operator replaces only their own archive.
each_operator_saves() {
  local u s f
  for u in "$operator" "$operator2"; do
    for s in "$@"; do
      save_as "$u" "$root" "$s" >"$work/save.log" 2>&1 || fail "$u could not save service $s: $(cat "$work/save.log")"
      [ "$(rights "$root/Network $s/QV.xml")" = "$u:$group 660" ] ||
        fail "$u's save left service $s's document $(rights "$root/Network $s/QV.xml")"
      ! grep -q "account" "$work/save.log" ||
        fail "a save spoke of the services' account, which is not on this computer: $(cat "$work/save.log")"
    done
    save_as "$u" "$root" 1 --out "$root/QVS 1 $u.xml" >"$work/save.log" 2>&1 ||
      fail "$u could not archive: $(cat "$work/save.log")"
    [ "$(rights "$root/QVS 1 $u.xml")" = "$u:$group 660" ] || fail "$u's archive is $(rights "$root/QVS 1 $u.xml")"
  done
  for u in "$operator" "$operator2"; do
    for f in "$kept" "$archive" "$root/QVS 1 $operator.xml" "$root/QVS 1 $operator2.xml"; do
      runuser -u "$u" -- cat "$f" >/dev/null || fail "$u cannot read $f"
    done
  done
}
# The user outside the group reads none of the documents named, the kept copy or the archive, and is told
# who adds them.
outsider_reads_nothing() {
  local f rc=0
  for f in "$@" "$kept" "$archive" "$root/QVS 1 $operator.xml"; do
    ! runuser -u "$outsider" -- cat "$f" >/dev/null 2>&1 || fail "a user outside the group can read $f"
  done
  save_as "$outsider" "$root" 1 >"$work/save.log" 2>&1 || rc=$?
  [ "$rc" -ne 0 ] && grep -qF "\"sudo adduser $outsider $group\"" "$work/save.log" ||
    fail "the user outside the group was not told who adds them ($rc): $(cat "$work/save.log")"
}
each_operator_saves 1 2
outsider_reads_nothing "$root/Network 1/QV.xml" "$root/Network 2/QV.xml"
rc=0
save_as "$operator2" "$root" 1 --out "$root/QVS 1 $operator.xml" >"$work/save.log" 2>&1 || rc=$?
[ "$rc" -ne 0 ] && grep -qF "lets only a file's owner replace it" "$work/save.log" ||
  fail "an archive over another operator's in the root folder was not refused saying why ($rc): $(cat "$work/save.log")"
echo "operators: $operator and $operator2 each read and saved both services' documents over each other's"
echo "  and the earlier version's, and read every archive; the user outside the group reads none of them"

# The settings: the key the programs keep (the serial ports', written again when the dialog opens), which
# the package makes, is every operator's to change: a port that went away since one operator's dialog
# wrote it is taken out of it by the other's dialog.
serial=$hklm/Hardware/DeviceMap/SerialComm
[ "$(rights "$serial")" = "root:$group 2770" ] || fail "the package made $serial $(rights "$serial")"
[ "$(stat -c %U "$serial/%values")" = "$operator" ] || fail "$operator's dialog did not write $serial: $(rights "$serial/%values")"
runuser -u "$operator" -- sh -c "umask 007; echo '\"/dev/ttyS99\" sz \"COM100\"' >>'$serial/%values'"
save_as "$operator2" "$root" 1 >"$work/save.log" 2>&1 || fail "$operator2 could not save: $(cat "$work/save.log")"
! grep -q ttyS99 "$serial/%values" || fail "$operator2's dialog could not change $operator's key: $(rights "$serial/%values")"
[ "$(rights "$serial/%values")" = "$operator2:$group 660" ] || fail "the key's values are $(rights "$serial/%values")"
echo "settings: the serial ports' key $operator's dialog wrote was changed by $operator2's"

echo "-- made by hand, and dpkg-reconfigure"
# Root copies a document in: into a folder made with mkdir (2755 in the root folder), and over a
# service's document.
mkdir "$root/Network 3"
plain_doc "$work/copy.xml"
cp "$work/copy.xml" "$root/Network 3/QV.xml"
rm "$root/Network 2/QV.xml"
cp "$work/copy.xml" "$root/Network 2/QV.xml"
[ "$(rights "$root/Network 3")" = "root:$group 2755" ] && [ "$(rights "$root/Network 2/QV.xml")" = "root:$group 644" ] ||
  fail "mkdir and cp made $(rights "$root/Network 3") and $(rights "$root/Network 2/QV.xml")"
# Refused, saying whose it is, its rights, and the command.
for s in 2 3; do
  rc=0
  save_as "$operator" "$root" "$s" >"$work/save.log" 2>&1 || rc=$?
  case $s in
    2) what="The file $root/Network 2/QV.xml belongs to root:$group with the rights 0644" ;;
    3) what="The folder $root/Network 3 belongs to root:$group with the rights 2755" ;;
  esac
  [ "$rc" -ne 0 ] && grep -qF "$what" "$work/save.log" && grep -qF '"sudo dpkg-reconfigure qvs-vistrel"' "$work/save.log" ||
    fail "the refused save of service $s did not say why and what to do ($rc): $(cat "$work/save.log")"
done
echo "refused: $(grep -o 'The folder .*' "$work/save.log")"
DEBIAN_FRONTEND=noninteractive dpkg-reconfigure "$pkgname" >"$work/reconfigure.log" 2>&1 ||
  fail "dpkg-reconfigure: $(cat "$work/reconfigure.log")"
each_operator_saves 1 2 3
outsider_reads_nothing "$root/Network 1/QV.xml" "$root/Network 2/QV.xml" "$root/Network 3/QV.xml"
echo "reconfigured: both operators read and saved what root made by hand; the outsider reads none of it"

echo "-- what an operator plants, against the other operator and root"
# One row an attack, each as $operator against the installed site: refused, or left alone.
marks=$work/marks
install -d -m 1777 "$marks"
# The administrator's values: no operator changes, deletes or replaces them, and the locks hold.
attack_administrator_values() {
  local admin=$hklm/Software/Orvane/Quorvel try before
  before=$(cat "$admin/%values")
  for try in "printf '\"ROOTDIR\" sz \"$marks\"\\n' >>'$admin/%values'" ": >'$admin/%values'" "rm -f '$admin/%values'" \
    "mv '$admin/%values' '$admin/old'" "mv '$hklm/Software' '$hklm/old'" "mkdir '$hklm/Software2'" "mkdir '$admin/Key'"; do
    ! runuser -u "$operator" -- sh -c "$try" 2>/dev/null || fail "as an operator, this was allowed: $try"
  done
  [ "$(cat "$admin/%values")" = "$before" ] && [ "$(rights "$admin/%values")" = "root:$group 640" ] ||
    fail "the administrator's values are now $(rights "$admin/%values"): $(cat "$admin/%values")"
  grep -q '^"Password_Cfig" a 5a3c1e$' "$admin/%values" && grep -q '^"Password_Simul" a 7b2d0f$' "$admin/%values" ||
    fail "a lock's password is gone: $(cat "$admin/%values")"
  runuser -u "$operator2" -- cat "$admin/%values" >/dev/null || fail "an operator cannot read the administrator's values"
  echo "refused: $operator writes, deletes and replaces none of the administrator's values; both locks hold"
}
# A companion program one operator put in the root folder never runs as the other; the administrator's,
# in the package's folder, does.
attack_planted_companion() {
  local planted="$root/QV Status.exe" installed="$prog/companions/QV Status.exe"
  printf '#!/bin/sh\ntouch "%s/ran-as-$(id -un)"\n' "$marks" >"$work/companion"
  runuser -u "$operator" -- install -m 0755 "$work/companion" "$planted"
  launch_as "$operator2" >"$work/launch.log" 2>&1 || true
  [ -z "$(ls "$marks")" ] || fail "$operator's planted program ran: $(ls "$marks")"
  grep -qF "refused: $planted is not started, because $planted belongs to $operator:$group with the rights 0755." \
    "$work/launch.log" && grep -qF "installs the companion programs in $prog/companions," "$work/launch.log" ||
    fail "the planted companion was not refused naming it, whose it is and where companions go: $(cat "$work/launch.log")"
  echo "refused: $(grep -o "$planted is not started, because .* with the rights 0755" "$work/launch.log")"
  install -m 0755 "$work/companion" "$installed"
  launch_as "$operator2" >"$work/launch.log" 2>&1 || fail "the administrator's companion did not start: $(cat "$work/launch.log")"
  [ -e "$marks/ran-as-$operator2" ] || fail "the administrator's companion did not run: $(cat "$work/launch.log")"
  rm -f "$installed" "$planted" "$marks"/*
  echo "  (the administrator's, in $prog/companions, runs)"
}
launch_as() {
  runuser -u "$1" -- env QT_QPA_PLATFORM=offscreen VISTREL_HKCU_DIR="$work/hkcu-$1" XDG_RUNTIME_DIR="$work/run-$1" \
    HOME="$work" "$work/bin/companion-launch" "$root" "$prog"
}
# Root's private file, renamed by an operator into a shared name, stays root's; what the configuration says
# of it and of a name made to write lines of its own and clear root's terminal is escaped.
attack_private_file() {
  local docs="$root/Network 1" key="$root/Network 1/service.key" renamed="$root/Network 1/QV damaged 20990101_0000.xml"
  local odd="$root/Network 1/QV as read "$'\n'"x"$'\e'"[2J.xml"
  printf 'root only\n' >"$key"
  chmod 0600 "$key"
  runuser -u "$operator" -- mv "$key" "$renamed"
  runuser -u "$operator" -- ln -s /etc/shadow "$odd"
  DEBIAN_FRONTEND=noninteractive dpkg-reconfigure "$pkgname" >"$work/reconfigure2.log" 2>&1 ||
    fail "dpkg-reconfigure: $(cat "$work/reconfigure2.log")"
  [ "$(rights "$renamed")" = "root:$group 600" ] || fail "root's renamed private file is now $(rights "$renamed")"
  ! runuser -u "$operator2" -- cat "$renamed" >/dev/null 2>&1 || fail "an operator reads root's private file"
  grep -qF "left as it is: $renamed: private to root (rights 0600)" "$work/reconfigure2.log" ||
    fail "the configuration did not tell the private file it left alone: $(cat "$work/reconfigure2.log")"
  grep -qF "left as it is: $docs/QV as read \\x0Ax\\x1B[2J.xml: a symbolic link" "$work/reconfigure2.log" &&
    ! grep -q $'\e' "$work/reconfigure2.log" || fail "the configuration told a name unescaped: $(od -c "$work/reconfigure2.log" | head)"
  rm -f "$renamed" "$odd"
  echo "left alone: root's private file renamed to a document's name stays root:$group 600, told escaped"
}
# A link an operator put at a service folder of her own, to a folder of root's: root's save writes nothing
# there, and root's document there stays root's.
# This row passes once every save opens its folders without following links.
attack_link_at_service_folder() {
  local target=$work/roots-folder
  install -d -m 0755 "$target"
  plain_doc "$target/QV.xml"
  chmod 0600 "$target/QV.xml"
  cp -p "$target/QV.xml" "$work/roots-document"
  runuser -u "$operator" -- mkdir "$root/Network 5"
  runuser -u "$operator" -- mv "$root/Network 5" "$root/Network 5 away"
  runuser -u "$operator" -- ln -s "$target" "$root/Network 5"
  rc=0
  save_as root "$root" 5 >"$work/save-link.log" 2>&1 || rc=$?
  [ "$(ls -A "$target")" = QV.xml ] && cmp -s "$target/QV.xml" "$work/roots-document" &&
    [ "$(rights "$target/QV.xml")" = "root:root 600" ] ||
    fail "root's save wrote through $operator's link ($rc): $(ls -lA "$target"; cat "$work/save-link.log")"
  [ "$rc" -ne 0 ] || fail "root's save through a link was told as done: $(cat "$work/save-link.log")"
  rm -rf "$root/Network 5" "$root/Network 5 away" "$target"
  echo "refused: root's save through $operator's link at a service folder: $(head -n 1 "$work/save-link.log")"
}
attack_administrator_values
attack_planted_companion
attack_private_file
attack_link_at_service_folder

echo "-- purge"
dpkg --purge "$pkgname" >"$work/purge.log" 2>&1 || fail "dpkg --purge: $(cat "$work/purge.log")"
installed=0
[ ! -L "$wants" ] || fail "the purge left the enable link"
echo "check-package: all checks passed"
