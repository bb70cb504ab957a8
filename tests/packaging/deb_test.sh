#!/usr/bin/env bash
# `make deb`'s package: its control fields and dependencies (dpkg-shlibdeps), its files, lintian
# with no error (warnings are shown), and the programs run from a scratch root it is unpacked into.
#   deb_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# What `make deb` runs, into a folder of the test's own.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack"; }
debs=("$scratch"/package/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = flight-displays ] || fail "Package: $(field Package)"
[ "$(field Section)" = education ] || fail "Section: $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ $(field Version) =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "Version: $(field Version)"
[ "$(dpkg-deb --field "$deb" Description | wc -l)" -gt 5 ] || fail "no long description"
depends=$(field Depends)
for library in libsdl2-2.0-0 libpng16-16 libgif7 libasound2 libc6 libstdc++6; do
  [[ ", $depends," == *", $library "* ]] || fail "Depends lacks $library: $depends"
done
[[ $depends != *sixel* ]] || fail "Depends names libsixel (only the tests link it): $depends"

diff -u <(sed 's|^|./usr/|' "$here/installed_files.txt") \
  <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sort) ||
  fail "the package's files differ from installed_files.txt"

lintian --fail-on error "$deb" > "$scratch/lintian.log" 2>&1 || { cat "$scratch/lintian.log" >&2; fail "lintian"; }
grep -E '^[EW]:' "$scratch/lintian.log" || true

root=$scratch/root
dpkg -x "$deb" "$root"
for program in flyboard wayplot5 glidevue; do
  if readelf -d "$root/usr/bin/$program" | grep -q 'NEEDED.*sixel'; then
    fail "$program links libsixel"
  fi
done
# The installed WAYPLOT5 headless: a new speed typed in, a snapshot, and its own end.
cd "$scratch"
printf 'wait 2000\nkey F1\nwait 100\ntype 250\nkey Enter\nwait 1000\nsnap after.png\ntext after.txt\nquit\n' > run.txt
"$root/usr/bin/wayplot5" --headless --script run.txt || fail "installed wayplot5 --headless: status $?"
[ "$(head -c 8 after.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "no PNG snapshot"
grep -q "Crusing speed = 250" after.txt || fail "the speed typed in is not shown: $(head -1 after.txt)"
echo "package: $(basename "$deb"), Depends: $depends"
