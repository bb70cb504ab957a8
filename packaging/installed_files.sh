#!/usr/bin/env bash
# `make install` and `make uninstall`, and the list of installed files between them.
#   installed_files.sh install BUILD_DIR DESTDIR PREFIX LIST
#   installed_files.sh uninstall LIST
# Every install adds a block to LIST: the DESTDIR and PREFIX it installed under, then each file
# it put in place with its size and SHA-256. Uninstalling removes a listed file only when it is
# a regular file under that block's DESTDIR and PREFIX (also once links are followed) whose bytes
# are still the ones installed: a list edited by hand, a tree moved or a file changed since can
# never make it remove anything else. What it leaves it says, and keeps in the list.
# Paths are taken as they are (spaces, &, |, ;, [ ], quotes); only a line break, which would end
# a line of the list, and a backslash, which CMake reads as a separator, are refused.
set -euo pipefail

readonly kHeader="# flight-displays: the files make install put in place, for make uninstall"
mode=${1:-}

say() { printf 'make %s: %s\n' "$mode" "$*"; }
refuse() {
  printf 'make %s: %s\n' "$mode" "$*" >&2
  exit 2
}

# Refuses a value the list could not hold on one line, or that CMake would install elsewhere
# (it takes a backslash for a folder separator).
usable_path() {
  [[ $2 != *[$'\n\r']* ]] || refuse "$1 holds a line break: '$2'"
  [[ $2 != *\\* ]] || refuse "$1 holds a backslash, which CMake takes for a folder separator: '$2'"
}

# A list this script wrote starts with its header; appending to, or removing from, anything else
# (an older list, a file INSTALLED was pointed at by mistake) is refused.
check_list() {
  local first=
  IFS= read -r first < "$1" || true
  [ "$first" = "$kHeader" ] ||
    refuse "'$1' is not a list that make install wrote (its first line is not '$kHeader')"
}

# The folder the files of a block are under: DESTDIR, then PREFIX ("/" adds nothing).
files_folder() {
  local destdir=$1 prefix=$2
  printf '%s' "$destdir${prefix%/}"
}

install_files() {
  local build=$1 destdir=$2 prefix=$3 list=$4
  usable_path DESTDIR "$destdir"
  usable_path PREFIX "$prefix"
  usable_path INSTALLED "$list"
  # Where a relative PREFIX goes would depend on the folder a later uninstall runs in.
  [[ $prefix == /* ]] ||
    refuse "PREFIX must be an absolute folder, such as /usr/local, not '$prefix'"
  prefix=$(realpath -ms -- "$prefix")
  local root=
  if [ -n "$destdir" ]; then
    root=$(realpath -ms -- "$destdir")
    [[ $destdir == /* ]] ||
      say "DESTDIR '$destdir' is relative: installing under '$root', in the folder make runs in"
    [ "$root" != / ] || root=
  fi
  [ ! -e "$list" ] || check_list "$list"

  DESTDIR=$root cmake --install "$build" --prefix "$prefix"

  # CMake's manifest names each file without DESTDIR, and breaks the line at each ';' of PREFIX
  # (outside [ ]): the pieces are joined again until they make PREFIX and a name (none of the
  # package's names holds a ';').
  local block under file piece
  block=$(printf 'destdir %s\nprefix %s' "$root" "$prefix")
  under=$(files_folder "$root" "$prefix")
  file=
  while IFS= read -r piece || [ -n "$piece" ]; do
    file=${file:+$file;}$piece
    if [[ $file != "${prefix%/}"/* ]]; then
      [[ ${prefix%/}/ == "$file;"* ]] || refuse "CMake installed '$file', outside PREFIX '$prefix'"
      continue
    fi
    file=$root$file
    local size hash
    size=$(stat -c %s -- "$file")
    hash=$(sha256sum < "$file")
    block+=$'\n'"file $size ${hash%% *} $file"
    file=
  done < "$build/install_manifest.txt"
  [ -z "$file" ] || refuse "CMake's manifest ends in the middle of a name: '$file'"
  [ -e "$list" ] || printf '%s\n' "$kHeader" > "$list"
  printf '%s\n' "$block" >> "$list"
  say "installed under '$under'; '$list' lists the files for make uninstall"
}

# Why `file`, listed under the folder `under`, is not one to remove; nothing when it is.
outside() {
  local file=$1 under=$2
  local rest=${file#"$under"}
  if [[ $file != "$under"/* || /$rest/ == */../* || /$rest/ == */./* || $rest == *//* ]]; then
    printf 'it is not under %s' "'${under:-/}'"
    return
  fi
  # A folder on the way replaced by a link since would lead elsewhere.
  local folder real_under
  folder=$(realpath -e -- "$(dirname -- "$file")" 2> /dev/null) || return 0
  real_under=$(realpath -e -- "${under:-/}" 2> /dev/null) || return 0
  [[ ${folder%/}/ == "${real_under%/}"/* ]] ||
    printf 'its folder leads to %s, not under %s' "'$folder'" "'${under:-/}'"
}

uninstall_files() {
  local list=$1
  [ -f "$list" ] || refuse "nothing to uninstall: no '$list' (make install writes it)"
  check_list "$list"

  # Read whole before anything is removed: a line this script did not write stops it.
  local -A sizes sums block_of
  local -a order=() blocks=()
  local number=0 line destdir='' prefix='' block=-1
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    case $line in
      '#'* | '') ;;
      'destdir '*)
        destdir=${line#destdir }
        prefix=
        [[ -z $destdir || $destdir == /* ]] || refuse "'$list' line $number: a relative DESTDIR"
        ;;
      'prefix '*)
        prefix=${line#prefix }
        [[ $prefix == /* ]] || refuse "'$list' line $number: a relative PREFIX"
        blocks+=("$destdir" "$prefix")
        block=$((${#blocks[@]} / 2 - 1))
        ;;
      'file '*)
        [ -n "$prefix" ] || refuse "'$list' line $number: a file before its DESTDIR and PREFIX"
        local rest=${line#file } file_size file_hash file
        file_size=${rest%% *}
        rest=${rest#* }
        file_hash=${rest%% *}
        file=${rest#* }
        [[ $file_size =~ ^[0-9]+$ && $file_hash =~ ^[0-9a-f]{64}$ && $file == /* ]] ||
          refuse "'$list' line $number: not 'file SIZE SHA256 PATH'"
        # The latest install of a file is the one it now holds.
        [ -n "${block_of[$file]+set}" ] || order+=("$file")
        sizes[$file]=$file_size
        sums[$file]=$file_hash
        block_of[$file]=$block
        ;;
      *) refuse "'$list' line $number: not a line that make install writes" ;;
    esac
  done < "$list"

  local -a left_files=()
  local removed=0 file
  for file in "${order[@]}"; do
    local b=${block_of[$file]}
    local under why
    under=$(files_folder "${blocks[2 * b]}" "${blocks[2 * b + 1]}")
    why=$(outside "$file" "$under")
    if [ -z "$why" ]; then
      if [ ! -e "$file" ] && [ ! -L "$file" ]; then
        continue # gone already
      elif [ -L "$file" ] || [ ! -f "$file" ]; then
        why="it is no longer a regular file"
      elif [ "$(stat -c %s -- "$file")" != "${sizes[$file]}" ] ||
        [ "$(sha256sum < "$file" | cut -d ' ' -f 1)" != "${sums[$file]}" ]; then
        why="it changed since make install put it there"
      fi
    fi
    local error
    if [ -z "$why" ] && ! error=$(rm -f -- "$file" 2>&1); then
      why="cannot remove it: ${error##*: }"
    fi
    if [ -n "$why" ]; then
      say "left '$file': $why"
      left_files+=("$file")
      continue
    fi
    printf 'Removed %s\n' "$file"
    removed=$((removed + 1))
    # The package's own folders, once empty.
    local folder
    folder=$(dirname -- "$file")
    [ "$(basename -- "$folder")" != flight-displays ] || rmdir -- "$folder" 2> /dev/null || true
  done

  if [ ${#left_files[@]} -eq 0 ]; then
    rm -f -- "$list"
    say "removed $removed files"
    return 0
  fi
  # The list keeps what is left, under the DESTDIR and PREFIX each was listed with.
  local kept="$kHeader" last=-1 i
  for i in "${!left_files[@]}"; do
    file=${left_files[i]}
    local b=${block_of[$file]}
    if [ "$b" != "$last" ]; then
      kept+=$'\n'"destdir ${blocks[2 * b]}"$'\n'"prefix ${blocks[2 * b + 1]}"
      last=$b
    fi
    kept+=$'\n'"file ${sizes[$file]} ${sums[$file]} $file"
  done
  printf '%s\n' "$kept" > "$list.new"
  mv -f -- "$list.new" "$list"
  say "removed $removed files, left ${#left_files[@]} (said above); '$list' now lists those"
  return 1
}

case $mode:$# in
  install:5) install_files "$2" "$3" "$4" "$5" ;;
  uninstall:2) uninstall_files "$2" ;;
  *) refuse "usage: installed_files.sh install BUILD_DIR DESTDIR PREFIX LIST | uninstall LIST" ;;
esac
