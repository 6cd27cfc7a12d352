#!/usr/bin/env bash
# Checks the include rules of the source tree, and names each include or
# import that breaks one: the file, what it includes, and the rule.
#   downward    the system's includes run only downward:
#                 app -> window -> render -> camera -> platform
#               a file may include headers of its own folder and of the
#               folders below it, and nothing else of ours (no tests/,
#               bench/ or harness/)
#   platform.h  the system's code (app, window, render, camera) sees only
#               platform/platform.h of platform/: no backend and no model
#   model       the Win32 model (platform/win32_model/) includes no backend
#   backends    a backend (each other folder of platform/, with its
#               subfolders: platform/sdl/x11/ is the SDL backend's)
#               includes nothing of another backend
#   desktops    the SDL backend's own files (platform/sdl/*) reach the
#               desktops under SDL (each a folder of platform/sdl/, as
#               x11/) only through their seam, platform/sdl/desktop.h
#   bench       the bench (bench/) includes and imports nothing of tests/
#   harness     the harness (harness/), which the tests and the bench both
#               use, includes and imports nothing of either
# C and C++ headers are read from the .h and .cpp files, quoted or, for a
# folder of ours, in angle brackets; JavaScript modules from the .mjs and
# .js files of bench/ and harness/. Paths are the tree's (the include
# folder is its root), or, starting with ./ or ../, the including file's.
#   check-include-direction.sh SOURCE_DIR
set -euo pipefail
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: check-include-direction.sh SOURCE_DIR" >&2
  exit 2
fi
cd "$1"
levels=(app window render camera platform)
model=win32_model

# "FILE|includes|PATH" for each header a C or C++ file of these folders
# includes, and "FILE|imports|PATH" for each module a JavaScript file
# imports, statically or not; PATH as written.
references() {
  local ours='(app|window|render|camera|platform|tests|bench|harness)/'
  grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' \
    --include='*.h' --include='*.cpp' --exclude-dir=node_modules \
    "$@" 2>/dev/null |
    sed -nE -e 's/^([^:]*):[^"<]*"([^"]*)".*/\1|includes|\2/p' \
      -e "s#^([^:]*):[^\"<]*<(${ours}[^>]*)>.*#\\1|includes|\\2#p" || true
  grep -rHoE "(from|import)[[:space:]]*\(?[[:space:]]*['\"][^'\"]+['\"]" \
    --include='*.mjs' --include='*.js' --exclude-dir=node_modules \
    "$@" 2>/dev/null |
    sed -E "s/^([^:]*):.*['\"]([^'\"]+)['\"]\$/\\1|imports|\\2/" || true
}

# The path from the tree's root of what FILE names as PATH.
resolve() {  # resolve FILE PATH
  case $2 in
    ./* | ../*) realpath -m --relative-to=. "$(dirname "$1")/$2" ;;
    *) echo "$2" ;;
  esac
}

# The folder of platform/ that a path is in, if any: a backend's or the
# model's.
platform_folder() {  # platform_folder PATH
  local rest
  case $1 in
    platform/*/*)
      rest=${1#platform/}
      echo "${rest%%/*}"
      ;;
  esac
}

status=0
finding() {  # finding FILE VERB PATH RULE
  echo "$1 $2 \"$3\": $4"
  status=1
}

for ((i = 0; i < ${#levels[@]}; i++)); do
  level=${levels[i]}
  allowed=" ${levels[*]:i} "
  [ -d "$level" ] || continue
  while IFS='|' read -r file verb written; do
    path=$(resolve "$file" "$written")
    top=${path%%/*}
    if [ "$top" = "$path" ] || [[ $allowed != *" $top "* ]]; then
      finding "$file" "$verb" "$written" \
        "not below $level/; the system's includes run only downward (${levels[*]})"
      continue
    fi
    from=$(platform_folder "$file")
    to=$(platform_folder "$path")
    if [ "$level" != platform ]; then
      [ "$top" = platform ] && [ "$path" != platform/platform.h ] &&
        finding "$file" "$verb" "$written" \
          "the system's code sees only platform/platform.h of platform/, no backend and no model"
    elif [ "$(dirname "$file")" = platform/sdl ] &&
      [[ $path == platform/sdl/*/* ]]; then
      finding "$file" "$verb" "$written" \
        "the SDL backend reaches its desktops only through platform/sdl/desktop.h: platform/sdl/${path#platform/sdl/} is a desktop's"
    elif [ -n "$from" ] && [ -n "$to" ] && [ "$to" != "$model" ] &&
      [ "$to" != "$from" ]; then
      if [ "$from" = "$model" ]; then
        finding "$file" "$verb" "$written" \
          "the Win32 model includes no backend, and platform/$to/ is one"
      else
        finding "$file" "$verb" "$written" \
          "a backend includes nothing of another: platform/$from/ is one backend, platform/$to/ another"
      fi
    fi
  done < <(references "$level")
done

# Folders of ours, each with the folders whose files it may not use, and
# why.
apart=(
  'bench|tests|what the tests and the bench share is in harness/'
  'harness|tests bench|both use the harness'
)
for entry in "${apart[@]}"; do
  IFS='|' read -r folder forbidden why <<<"$entry"
  [ -d "$folder" ] || continue
  while IFS='|' read -r file verb written; do
    path=$(resolve "$file" "$written")
    top=${path%%/*}
    if [[ " $forbidden " == *" $top "* ]]; then
      finding "$file" "$verb" "$written" \
        "$folder/ uses nothing of ${forbidden// //, }/: $why"
    fi
  done < <(references "$folder")
done

[ "$status" -eq 0 ] &&
  echo "includes run only downward (${levels[*]}), the system sees only platform/platform.h of platform/, the model and each backend include no other backend, the SDL backend reaches its desktops through desktop.h, bench/ uses nothing of tests/, harness/ nothing of tests/ or bench/"
exit "$status"
