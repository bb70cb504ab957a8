#!/usr/bin/env bash
# `make install DESTDIR=<scratch> PREFIX=/usr`: the tree holds the files it should, its manual
# pages, desktop entries and AppStream metadata pass their validators, each icon is as large as
# its folder says, the installed programs run, and `make uninstall` takes every file away again.
#   install_tree_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
fail() { echo "FAIL: $*" >&2; exit 1; }

# As a user types it; the outer make's job server is not this make's.
run_make() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C "$src" BUILD_DIR="$build" \
    DESTDIR="$root" PREFIX=/usr INSTALLED="$scratch/installed.txt" "$@" > "$scratch/make.log" 2>&1 ||
    { cat "$scratch/make.log" >&2; fail "make $*"; }
}

run_make install
diff -u <(sed 's|^|usr/|' "$here/installed_files.txt") <(cd "$root" && find . -type f | sed 's|^\./||' | sort) ||
  fail "the installed files differ from installed_files.txt"

for entry in "$root"/usr/share/applications/*.desktop; do
  said=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $said"
  [ -z "$said" ] || fail "desktop-file-validate: $said"
done
for metainfo in "$root"/usr/share/metainfo/*.xml; do
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate: $metainfo"
done
# The metadata, the desktop entries and the icons together, as a software centre reads them.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

# The manual pages: compressed without a name or a time stamp in the bytes (gzip -n), read by
# groff and by man without a warning, with a NAME line that whatis finds.
for page in "$root"/usr/share/man/man6/*.6.gz; do
  read -r flags m1 m2 m3 m4 < <(od -An -tu1 -j3 -N5 "$page")
  [ "$flags$m1$m2$m3$m4" = 00000 ] || fail "$page keeps a name or a time stamp"
  said=$(zcat "$page" | groff -man -ww -z 2>&1) || fail "groff on $page: $said"
  [ -z "$said" ] || fail "groff on $page: $said"
  said=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 > /dev/null) || fail "man on $page: $said"
  [ -z "$said" ] || fail "man on $page: $said"
  lexgrog "$page" > /dev/null || fail "lexgrog finds no NAME line in $page"
done

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for icon in "$root"/usr/share/icons/hicolor/*/apps/*.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$icon")
  actual="$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))x$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))"
  [ "$actual" = "$size" ] || fail "$icon is $actual"
done

version=$("$root/usr/bin/glidevue" --version) || fail "installed glidevue --version"
[[ $version == "glidevue (GLIDEVUE) "* ]] || fail "glidevue --version said: $version"

run_make uninstall
left=$(find "$root" -type f)
[ -z "$left" ] || fail "left after make uninstall: $left"
[ ! -e "$scratch/installed.txt" ] || fail "make uninstall kept its list"
echo "install tree: $(wc -l < "$here/installed_files.txt") files installed, validated and removed"
