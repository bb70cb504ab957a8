#!/usr/bin/env bash
# What a newcomer's set-up costs on a fresh Debian 12: in a root made with debootstrap, the
# project cloned in, `make run` from nothing to FLYBOARD's window on an X server (the packages
# and megabytes it installs, the seconds until the window exists), then `make web` on top and the
# packages `make test` adds. Not part of `make test`: it downloads some 2 GB and takes minutes.
#
# Usage (as root, on a Debian host with debootstrap, Xvfb and xdotool):
#   tools/measure-setup.sh [WORK_DIR]     (default: build-setup/ in the checkout)
# The pristine root is kept as WORK_DIR/root-base.tar, so a second run starts from the same one;
# the commit measured is the checkout's HEAD (cloned, so work not committed is not in it).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(realpath -m "${1:-$repo/build-setup}")
root=$work/root
jobs=${JOBS:-4}
[ "$(id -u)" -eq 0 ] || { echo "measure-setup.sh: needs root (debootstrap, chroot, mount)" >&2; exit 2; }
for tool in debootstrap Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "measure-setup.sh: needs $tool" >&2; exit 2; }
done

# The Debian mirror this machine's apt uses, so the root is made from what apt would install.
mirror=$(apt-cache policy | awk '$3 ~ /^bookworm\/main$/ { print $2; exit }')
[ -n "$mirror" ] || { echo "measure-setup.sh: no bookworm mirror in apt's sources" >&2; exit 2; }

mounts_under_root() { findmnt -rn -o TARGET | grep -E "^$root(/|$)" || true; }
unmount_all() {
  local m
  for m in $(mounts_under_root | sort -r); do umount "$m" 2>/dev/null || umount -l "$m"; done
}
xvfb_pid=""
run_pid=""
cleanup() {
  if [ -n "$run_pid" ]; then kill -- "-$run_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  unmount_all
}
trap cleanup EXIT

mkdir -p "$work"
if [ ! -f "$work/root-base.tar" ]; then
  echo "== debootstrap bookworm from $mirror" >&2
  rm -rf "$work/root-base"
  debootstrap bookworm "$work/root-base" "$mirror" > "$work/debootstrap.log"
  tar -C "$work/root-base" -cf "$work/root-base.tar.part" . && mv "$work/root-base.tar.part" "$work/root-base.tar"
  rm -rf "$work/root-base"
fi

# A fresh root each time; never removed while anything of the host is mounted in it.
unmount_all
[ -z "$(mounts_under_root)" ] || { echo "measure-setup.sh: still mounted under $root" >&2; exit 1; }
rm -rf "$root"
mkdir -p "$root"
tar -C "$root" -xf "$work/root-base.tar"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --bind /sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
git clone -q "$repo" "$root/root/flight-displays"
in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb "$@"; }

# What is installed: "package KiB" a line; the .debs apt downloaded, in bytes.
installed() { in_root dpkg-query -W -f='${binary:Package} ${Installed-Size}\n' | sort; }
downloaded() { find "$root/var/cache/apt/archives" -name '*.deb' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'; }
# Packages and MB installed since BEFORE (a file of installed's lines), and MB downloaded since
# BYTES: "N packages, I MB installed (D MB downloaded)".
added_since() {
  local before=$1 bytes=$2
  installed > "$work/after.txt"
  join -v 2 "$before" "$work/after.txt" |
    awk -v d="$(( $(downloaded) - bytes ))" \
      '{ n++; k += $2 } END { printf "%d packages, %.0f MB installed (%.0f MB downloaded)", n, k / 1024, d / 1e6 }'
}
seconds_since() { awk -v s="$1" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s }'; }

# make itself comes first: the user types it.
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends make > /dev/null
installed > "$work/before-run.txt"
bytes=$(downloaded)

# An X server of the host's on a free display, its socket seen in the root.
display_number=90
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
  display_number=$((display_number + 1))
done
display=":$display_number"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do [ -e "/tmp/.X11-unix/X$display_number" ] && break; sleep 0.1; done

echo "== make run, until FLYBOARD's window exists on $display" >&2
start=$(date +%s.%N)
setsid chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
  DISPLAY="$display" make -C /root/flight-displays run JOBS="$jobs" > "$work/make-run.log" 2>&1 &
run_pid=$!
window=""
# Bounded, should the window never come (a build failing is seen by make ending).
for _ in $(seq 18000); do
  [ -z "$window" ] && kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.2
  window=$(DISPLAY=$display xdotool search --name '^FLYBOARD$' 2>/dev/null | head -1 || true)
done
[ -n "$window" ] || { echo "measure-setup.sh: make run ended without a window; see $work/make-run.log" >&2; exit 1; }
run_seconds=$(seconds_since "$start")
kill -- "-$run_pid" 2>/dev/null || true
wait "$run_pid" 2>/dev/null || true
run_pid=""
run_added=$(added_since "$work/before-run.txt" "$bytes")

# The later steps, each on top of the one before: `make web` whole (its packages and the browser
# build), then the packages `make test` adds (its builds and tests take far longer than setting
# up). Each says "N packages, ... , S s".
measure_step() {
  local name=$1 before bytes start seconds
  shift
  before=$work/before-$name.txt
  cp "$work/after.txt" "$before"
  bytes=$(downloaded)
  start=$(date +%s.%N)
  in_root "$@" > "$work/$name.log" 2>&1
  seconds=$(seconds_since "$start")
  echo "$(added_since "$before" "$bytes"), $seconds s"
}
web_added=$(measure_step web make -C /root/flight-displays web JOBS="$jobs")
test_added=$(measure_step test /root/flight-displays/tools/install-deps.sh test)

cat <<EOF
Debian 12 from $mirror, $(git -C "$repo" log -1 --format='%h %cs'), JOBS=$jobs on $(nproc) cores
make run, to FLYBOARD's window:  $run_added, ${run_seconds} s
make web adds:                   $web_added (with its build)
make test adds:                  $test_added (its packages)
EOF
