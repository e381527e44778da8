#!/usr/bin/env bash
# Fails when a tracked source file includes a header of a room it may not use, and lists each such line.
# The rooms are layers: a room may include its own headers and those of the rooms listed after it below,
# nothing else (an include never points up or sideways). tests/, bench/ and fuzz/ may include anything.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 2

# from-room: the rooms it may include
allowed='
text:
platform: text
core/log: platform text
core/fileutil: core/log platform text
core/ini: platform text
core/profile: core/ini core/fileutil core/log platform text
core/device: core/profile core/ini core/fileutil core/log platform text
core/applist: core/ini core/log platform text
sim: core/device core/applist core/profile core/ini core/fileutil core/log platform text
ui/toolkit: core/device core/applist core/profile core/ini core/fileutil core/log platform text
ui/main: ui/toolkit core/device core/applist core/profile core/ini core/fileutil core/log platform text resources
ui/macro: ui/toolkit core/device core/applist core/profile core/ini core/fileutil core/log platform text resources
ui/launch: ui/toolkit core/device core/applist core/profile core/ini core/fileutil core/log platform text resources
app: ui/main ui/macro ui/launch ui/toolkit sim core/device core/applist core/profile core/ini core/fileutil core/log platform text resources
appsurvey: core/device core/applist core/profile core/ini core/fileutil core/log platform text
service: core/device core/applist core/profile core/ini core/fileutil core/log platform text
installer: core/device core/applist core/profile core/ini core/fileutil core/log platform text
api: sim core/device core/applist core/profile core/ini core/fileutil core/log platform text
resources:
'

git ls-files -z '*.cpp' '*.h' '*.c' '*.rc' |
  xargs -0 awk -v allowed="$allowed" '
    # The room of a path: core/ and ui/ are divided into their sub-folders, every other top folder is one room.
    function room(path,   parts) {
      split(path, parts, "/")
      if (parts[1] == "core" || parts[1] == "ui") return parts[1] "/" parts[2]
      return parts[1]
    }
    BEGIN {
      n = split(allowed, lines, "\n")
      for (i = 1; i <= n; i++) {
        if (lines[i] !~ /:/) continue
        from = lines[i]; sub(/:.*/, "", from)
        known[from] = 1
        rest = lines[i]; sub(/^[^:]*:/, "", rest)
        m = split(rest, tos, " ")
        for (j = 1; j <= m; j++) ok[from, tos[j]] = 1
      }
      free["tests"] = free["bench"] = free["fuzz"] = 1
      bad = 0
    }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
      from = room(FILENAME)
      if (from in free) next
      target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
      # A name without a folder is a neighbour in the same folder.
      to = (target ~ /\//) ? room(target) : from
      if (to == from) next
      if (!(from in known) || !((from, to) in ok)) {
        printf "check-includes: %s:%d: %s may not include \"%s\" (%s)\n", FILENAME, FNR, from, target, to
        bad++
      }
    }
    END {
      if (bad == 0) print "check-includes: every include points down"
      exit bad > 0
    }' || exit 1
