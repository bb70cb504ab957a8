#!/usr/bin/env bash
# `make install` and `make uninstall` with DESTDIR and PREFIX named as people name folders
# (spaces, &, |, ;, [ ], quotes), with a list edited by hand, files changed since, several
# installs into one list, a relative DESTDIR and a relative PREFIX: every file goes where it
# should, and uninstall removes only the files it installed, where it installed them, as it
# installed them, and says what it leaves.
#   install_names_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(realpath "$(mktemp -d)")
trap 'rm -rf "$scratch"' EXIT
list=$scratch/installed.txt
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# As a user types it; the outer make's job server is not this make's. The output in $said.
said=
run_make() {
  said=$(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C "$src" \
    BUILD_DIR="$build" INSTALLED="$list" "$@" 2>&1)
}
# Every regular file and link under a folder, relative to it, one a line.
files_in() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort); }
# installed_files.txt names the files under PREFIX.
expected_under() {
  local name
  while IFS= read -r name; do printf '%s%s\n' "$1" "$name"; done < "$here/installed_files.txt" | sort
}
sha() { sha256sum < "$1" | cut -d ' ' -f 1; }

# Files of the person's that no install or uninstall may touch: beside the staged tree, in a
# folder of the prefix the package also uses, and a tree of the same name stripped of its odd
# characters.
decoys() {
  local root=$1 prefix=$2
  mkdir -p "$root$prefix/share/doc" "$scratch/ab/usr/share/doc/flight-displays" "$scratch/with"
  echo mine > "$root$prefix/share/doc/mine.txt"
  echo notes > "$scratch/notes"
  echo theirs > "$scratch/ab/usr/share/doc/flight-displays/copyright"
  echo theirs > "$scratch/with/space"
}
decoys_intact() {
  local root=$1 prefix=$2 case=$3
  [ "$(cat "$root$prefix/share/doc/mine.txt")" = mine ] || fail "$case: the person's file in doc/"
  [ "$(cat "$scratch/notes")" = notes ] || fail "$case: the file beside the tree"
  [ "$(cat "$scratch/ab/usr/share/doc/flight-displays/copyright")" = theirs ] ||
    fail "$case: the other tree's file"
  [ "$(cat "$scratch/with/space")" = theirs ] || fail "$case: the file of the split name"
}

# Each folder name is installed under, checked in place, and uninstalled again.
cases=(
  "with space|/usr"
  "a&b|/usr"
  "p|q|/usr"
  "notes;stage|/usr"
  "g[1]|/usr"
  "it's \"quoted\" *#%|/usr"
  "stage|/opt/fd [x] & y;z|q"
)
for c in "${cases[@]}"; do
  name=${c%%|/*}
  prefix=/${c#*|/}
  root=$scratch/$name
  rm -rf "${scratch:?}"/*
  decoys "$root" "$prefix"
  run_make install DESTDIR="$root" PREFIX="$prefix" || fail "make install into '$name': $said"
  diff -u <({ expected_under "$prefix/" | sed 's|^/||'; echo "${prefix#/}/share/doc/mine.txt"; } | sort) \
    <(files_in "$root") || fail "'$name' '$prefix': the installed files differ"
  [ "$(sed -n 2,3p "$list")" = "destdir $root"$'\n'"prefix $prefix" ] ||
    fail "'$name': the list records $(sed -n 2,3p "$list")"
  run_make uninstall || fail "make uninstall of '$name': $said"
  left=$(files_in "$root")
  [ "$left" = "${prefix#/}/share/doc/mine.txt" ] || fail "'$name': left after uninstall: $left"
  decoys_intact "$root" "$prefix" "'$name'"
  [ ! -e "$list" ] || fail "'$name': make uninstall kept its list"
done

# A list edited by hand, and files changed since they were installed: uninstall leaves each of
# them, says why, and keeps them in the list; the rest it removes.
rm -rf "${scratch:?}"/*
root=$scratch/hand
decoys "$root" /usr
run_make install DESTDIR="$root" PREFIX=/usr || fail "make install: $said"
mkdir -p "$scratch/elsewhere"
echo "someone's" > "$scratch/elsewhere/file"
ln -s "$scratch/elsewhere" "$root/usr/share/linked"
for named in "$scratch/notes" "$root/usr/../../notes" "$root/usr/share/linked/file" \
  "$root/usr/share/doc/mine.txt/../../../../../notes"; do
  real=$(realpath -m "$named")
  echo "file $(stat -c %s "$real") $(sha "$real") $named" >> "$list"
done
echo "more" >> "$root/usr/share/doc/flight-displays/copyright"
rm "$root/usr/bin/glidevue"
ln -s "$scratch/notes" "$root/usr/bin/glidevue"
! run_make uninstall || fail "make uninstall left files and said it did not: $said"
for reason in \
  "left '$scratch/notes': it is not under '$root/usr'" \
  "left '$root/usr/../../notes': it is not under '$root/usr'" \
  "left '$root/usr/share/linked/file': its folder leads to '$scratch/elsewhere', not under '$root/usr'" \
  "left '$root/usr/share/doc/flight-displays/copyright': it changed since make install put it there" \
  "left '$root/usr/bin/glidevue': it is no longer a regular file" \
  "removed $(($(wc -l < "$here/installed_files.txt") - 2)) files, left 6"; do
  grep -qF "make uninstall: $reason" <<< "$said" || fail "make uninstall did not say: $reason: $said"
done
decoys_intact "$root" /usr "a list edited by hand"
[ "$(cat "$scratch/elsewhere/file")" = "someone's" ] || fail "the file through the link"
diff -u <(printf '%s\n' share/doc/flight-displays/copyright share/doc/mine.txt bin/glidevue | sort) \
  <(cd "$root/usr" && find . -type f -o -type l | sed 's|^\./||' | grep -v '^share/linked$' | sort) ||
  fail "not all the unchanged files were removed"
[ "$(grep -c '^file ' "$list")" = 6 ] || fail "the list does not keep what was left: $(cat "$list")"

# A list of something else is never read: nothing is removed.
rm -rf "${scratch:?}"/*
root=$scratch/stage
run_make install DESTDIR="$root" PREFIX=/usr || fail "make install: $said"
header=$(head -n 1 "$list")
sed -i 1d "$list"
! run_make uninstall || fail "make uninstall took a list without its first line"
grep -qF "is not a list that make install wrote" <<< "$said" || fail "make uninstall said: $said"
[ -f "$root/usr/bin/flyboard" ] || fail "make uninstall removed files of a list it refused"
! run_make install DESTDIR="$root" PREFIX=/usr || fail "make install added to a list it refused"
# A bare path, as lists once were (only the scratch folder's files are ever named here).
printf '%s\ndestdir %s\nprefix /usr\n%s\n' "$header" "$root" "$root/usr/bin/flyboard" > "$list"
! run_make uninstall || fail "make uninstall took a line it does not write"
grep -qF "line 4: not a line that make install writes" <<< "$said" || fail "make uninstall said: $said"
[ -f "$root/usr/bin/flyboard" ] || fail "make uninstall removed a file of a list it refused"

# Each install adds to the list: two trees, one of them installed twice, all removed at once.
rm -rf "${scratch:?}"/*
for root in "$scratch/one" "$scratch/two" "$scratch/one"; do
  run_make install DESTDIR="$root" PREFIX=/usr || fail "make install into $root: $said"
done
[ "$(grep -c '^destdir ' "$list")" = 3 ] || fail "the list has $(grep -c '^destdir ' "$list") installs"
run_make uninstall || fail "make uninstall of two trees: $said"
grep -qF "make uninstall: removed $((2 * $(wc -l < "$here/installed_files.txt"))) files" <<< "$said" ||
  fail "make uninstall of two trees said: $said"
[ -z "$(find "$scratch" -type f)" ] || fail "left after uninstalling two trees: $(find "$scratch" -type f)"

# A relative DESTDIR is taken from the folder make runs in, and said; a relative PREFIX is
# refused before anything is installed.
rm -rf "${scratch:?}"/*
relative=$(realpath --relative-to="$src" "$scratch/rel stage")
run_make install DESTDIR="$relative" PREFIX=/usr || fail "make install into '$relative': $said"
grep -qF "make install: DESTDIR '$relative' is relative: installing under '$scratch/rel stage'" \
  <<< "$said" || fail "make install into a relative DESTDIR said: $said"
diff -u <(expected_under "usr/") <(files_in "$scratch/rel stage") ||
  fail "the files installed under a relative DESTDIR"
run_make uninstall || fail "make uninstall: $said"
! run_make install DESTDIR="$scratch/stage" PREFIX=usr || fail "make install took PREFIX=usr"
grep -qF "make install: PREFIX must be an absolute folder, such as /usr/local, not 'usr'" \
  <<< "$said" || fail "make install with a relative PREFIX said: $said"
! run_make install DESTDIR="$scratch/back\\slash" PREFIX=/usr || fail "make install took a backslash"
grep -qF "make install: DESTDIR holds a backslash, which CMake takes for a folder separator" \
  <<< "$said" || fail "make install with a backslash said: $said"
if [ -e "$scratch/back" ] || [ -e "$scratch/back\\slash" ] || [ -e "$scratch/stage" ] || [ -e "$list" ]; then fail "make install with a relative PREFIX installed"; fi
echo "install names: ${#cases[@]} odd names installed and removed; hand-edited and changed files left"
