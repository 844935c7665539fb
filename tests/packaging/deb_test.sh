#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the .deb, unpacks it into a temporary root and runs the tool from there.
# Usage: deb_test.sh CPACK CPackConfig.cmake APPSTREAMCLI
set -euo pipefail
cpack=$1 config=$2 appstreamcli=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$config" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
debs=("$tmp"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $tmp/out"
deb=${debs[0]}

# Dependencies: those dpkg-shlibdeps found in the binaries, and those no link shows.
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
for want in 'libqt6widgets6' 'libqt6svg6' 'libwmf-0.2-7' 'libc6' \
            'fonts-arphic-uming | fonts-noto-cjk' 'gsfonts'; do
  [[ $depends == *"$want"* ]] || fail "Depends lacks $want"
done
[[ "$depends, $recommends" == *xdg-utils* ]] || fail "xdg-utils neither depended on nor recommended"

dpkg -x "$deb" "$tmp/root"
root=$tmp/root
for f in usr/bin/vorundel usr/bin/vorundel-index usr/libexec/vorundel/vorundel-metafile \
         usr/libexec/vorundel/vorundel-print.so usr/libexec/vorundel/vorundel-chm \
         usr/share/applications/org.vorundel.Vorundel.desktop \
         usr/share/metainfo/org.vorundel.Vorundel.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/org.vorundel.Vorundel.svg \
         usr/share/icons/hicolor/256x256/apps/org.vorundel.Vorundel.png \
         usr/share/man/man1/vorundel.1.gz usr/share/man/man1/vorundel-index.1.gz \
         usr/share/doc/vorundel/copyright usr/share/doc/vorundel/COPYING; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
[ -x "$root/usr/bin/vorundel" ] || fail "/usr/bin/vorundel is not executable"
[ -x "$root/usr/libexec/vorundel/vorundel-metafile" ] || fail "the metafile helper is not executable"
[ -x "$root/usr/libexec/vorundel/vorundel-chm" ] || fail "the CHM helper is not executable"
# CHM files are read by the helper alone, so that chmlib's faults end the helper, not the reader.
if objdump -p "$root/usr/bin/vorundel" | grep -qE 'NEEDED +libchm'; then
  fail "/usr/bin/vorundel links chmlib itself"
fi
# The reader draws metafiles with the helper alone: the libraries are the helper's, not the reader's.
if objdump -p "$root/usr/bin/vorundel" | grep -qE 'NEEDED +lib(wmf|emf2svg|Qt6Svg)'; then
  fail "/usr/bin/vorundel links a metafile library itself"
fi
# Printing is loaded on the first print: Qt's print support is not a start-up cost.
if objdump -p "$root/usr/bin/vorundel" | grep -qE 'NEEDED +libQt6PrintSupport'; then
  fail "/usr/bin/vorundel links Qt's print support itself"
fi
file -b "$root/usr/share/icons/hicolor/256x256/apps/org.vorundel.Vorundel.png" | grep -q 'PNG image data, 256 x 256' \
  || fail "the PNG icon is not 256 x 256"
# The licence the metainfo declares is the one the package carries.
license=$(sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' "$root/usr/share/metainfo/org.vorundel.Vorundel.metainfo.xml")
grep -qx "License: $license" "$root/usr/share/doc/vorundel/copyright" || fail "copyright does not name $license"
grep -q 'GNU GENERAL PUBLIC LICENSE' "$root/usr/share/doc/vorundel/COPYING" && grep -q 'Version 3' "$root/usr/share/doc/vorundel/COPYING" \
  || fail "COPYING is not the GPL version 3"
gzip -t "$root/usr/share/man/man1/vorundel.1.gz" "$root/usr/share/man/man1/vorundel-index.1.gz" || fail "man pages"

# The installed tree as a software centre sees it: metainfo, desktop entry and icon together.
"$appstreamcli" validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

# The installed tool starts from the unpacked tree and answers --help.
status=0
out=$("$root/usr/bin/vorundel-index" --help 2>&1) || status=$?
echo "$out"
[ $status -eq 0 ] || fail "vorundel-index --help exited with $status"
grep -qi 'usage' <<<"$out" || fail "vorundel-index --help printed no usage text"
grep -q 'check' <<<"$out" && grep -q 'dump' <<<"$out" && grep -q 'rewrite' <<<"$out" \
  || fail "the usage text does not name check, dump and rewrite"
echo "OK: $(basename "$deb")"
