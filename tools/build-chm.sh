#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a compiled HTML Help file with chmcmd from a folder holding one .hhp project.
#   tools/build-chm.sh <folder-with-hhp> <out.chm>
# The project's own "Compiled file" is overridden, so the output lands exactly at <out.chm>.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 <folder-with-hhp> <out.chm>" >&2
  exit 2
fi
folder=$1
out=$(realpath -m -- "$2")
command -v chmcmd >/dev/null || { echo "chmcmd not found (Debian package fp-utils)" >&2; exit 1; }

shopt -s nullglob
projects=("$folder"/*.hhp)
if [ ${#projects[@]} -ne 1 ]; then
  echo "$folder must hold exactly one .hhp project, found ${#projects[@]}" >&2
  exit 1
fi

# A copy of the project beside the original, so relative [FILES] entries still resolve.
project=$(mktemp "$folder/.build-chm.XXXXXX.hhp")
trap 'rm -f -- "$project"' EXIT
awk -v out="$out" '
  { sub(/\r$/, "") }
  /^[[:space:]]*[Cc]ompiled [Ff]ile[[:space:]]*=/ { next }
  { print }
  /^[[:space:]]*\[OPTIONS\][[:space:]]*$/ && !done { print "Compiled file=" out; done = 1 }
  END { if (!done) { print "[OPTIONS]"; print "Compiled file=" out } }
' "${projects[0]}" > "$project"

mkdir -p -- "$(dirname -- "$out")"
rm -f -- "$out"
# chmcmd reports a missing file only as a warning and an exit code; an empty result is a failure too.
(cd "$folder" && chmcmd "$(basename -- "$project")")
[ -s "$out" ] || { echo "chmcmd wrote no $out" >&2; exit 1; }
