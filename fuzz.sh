#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang-14, ASan and UBSan into build-fuzz/ and runs each one for
# SECONDS (default 60), all at once. Fails when any target finds a crash, leak, timeout or
# sanitizer report; the input that did it is left in build-fuzz/artifacts/.
#   ./fuzz.sh [SECONDS]     (VORUNDEL_CORPUS_DIR: the shared corpus, default ../shared/corpus)
set -euo pipefail
cd "$(dirname "$0")"
seconds=${1:-60}
root=$PWD
dir=$root/build-fuzz
./tools/setup.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORUNDEL_FUZZ=ON -DVORUNDEL_SANITIZE=ON -DVORUNDEL_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$dir" --target fuzzers

# Seeds: the text seeds in fuzz/seeds as they are and in the other encodings a reader meets;
# the binary ones (UTF-16 titles and records, pictures) made here so none is committed.
seeds=$dir/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{outline,settings,record,references,picture,jpegdcscan,wmf,emf,metafile_child,chm_objects}
for f in fuzz/seeds/outline/*; do
  b=$(basename "$f" .txt)
  cp "$f" "$seeds/outline/$b.ansi"
  { printf '\xef\xbb\xbf'; cat "$f"; } >"$seeds/outline/$b.utf8"
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$f"; } >"$seeds/outline/$b.utf16le"
  { printf '\xfe\xff'; iconv -f UTF-8 -t UTF-16BE "$f"; } >"$seeds/outline/$b.utf16be"
done
printf 'A\0hidden\n' >"$seeds/outline/nul.ansi"
{ printf '\xff\xfeA\0\n\0B'; } >"$seeds/outline/odd_byte.utf16le"
cp fuzz/seeds/settings/* "$seeds/settings/"
for kind in record references; do
  for f in fuzz/seeds/$kind/*; do iconv -f UTF-8 -t UTF-16LE "$f" >"$seeds/$kind/$(basename "$f" .txt)"; done
done

# CHM objects, cut at "\n--\n": a #SYSTEM naming a start topic, contents file and title, and a sitemap.
{
  printf '\x03\0\0\0\x02\0\x0d\0T250057a.htm\0\x00\0\x09\0book.hhc\0\x03\0\x04\0abc\0'
  printf '\n--\n--\n--\n--\n--\n--\n--\n'
  printf '<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="a"><param name="Local" value="a.htm"></OBJECT><UL><LI>x</UL></UL>'
  printf '\n--\n<html><head><meta charset="big5"></head><body>p</body></html>'
} >"$seeds/chm_objects/book"

# Pictures: the first byte picks the extension (jpg jpeg bmp ico = 0..3).
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
picture() { { printf "\\x$(printf %02x "$1")"; cat; } >"$seeds/picture/$2"; }
if command -v convert >/dev/null; then
  tmp=$(mktemp -d)
  convert -size 5x3 gradient:red-blue "$tmp/p.jpg" && picture 0 jpg <"$tmp/p.jpg" && picture 1 jpeg <"$tmp/p.jpg"
  convert -size 5x3 gradient:red-blue -type truecolor "$tmp/p.bmp" && picture 2 bmp24 <"$tmp/p.bmp"
  convert -size 5x3 gradient:red-blue -colors 16 -type palette "BMP3:$tmp/p8.bmp" && picture 2 bmp8 <"$tmp/p8.bmp"
  convert -size 16x16 gradient:red-blue "$tmp/p.ico" && picture 3 ico <"$tmp/p.ico"
  # BMPs whose pixels are a JPEG (compression 4) or PNG (5) file.
  convert -size 5x3 gradient:red-blue "$tmp/p.png"
  for pair in 4:p.jpg 5:p.png; do
    stream=$tmp/${pair#*:}
    length=$(stat -c %s "$stream")
    {
      printf BM; le32 $((54 + length)); le32 0; le32 54
      le32 40; le32 5; le32 3; le16 1; le16 0; le32 "${pair%%:*}"; le32 "$length"; le32 2835; le32 2835; le32 0; le32 0
      cat "$stream"
    } | picture 2 "bmp_${pair#*.}"
  done
  # The eighth from DC coefficients: small baseline pictures in each sampling; first byte: threads.
  for s in 1x1 2x1 1x2 2x2; do
    convert -size 45x27 plasma:fractal -seed 7 -quality 90 -sampling-factor $s "$tmp/s$s.jpg" &&
      { printf '\x05'; cat "$tmp/s$s.jpg"; } >"$seeds/jpegdcscan/$s.jpg"
  done
  convert -size 37x19 gradient: -quality 90 -colorspace Gray "$tmp/g.jpg" &&
    { printf '\x03'; cat "$tmp/g.jpg"; } >"$seeds/jpegdcscan/grey.jpg"
  if command -v cjpeg >/dev/null; then
    convert -size 45x27 plasma:fractal -seed 7 "ppm:$tmp/p.ppm" &&
      cjpeg -restart 2 -sample 2x2 "$tmp/p.ppm" >"$tmp/r.jpg" &&
      { printf '\x04'; cat "$tmp/r.jpg"; } >"$seeds/jpegdcscan/made_restarts_2x2.jpg"
  fi
  rm -rf "$tmp"
fi
for f in "${VORUNDEL_CORPUS_DIR:-../shared/corpus}"/pictures/jpeg/*.jpg; do
  if [ -f "$f" ] && [ "$(stat -c %s "$f")" -lt 65536 ]; then
    { printf '\x07'; cat "$f"; } >"$seeds/jpegdcscan/$(basename "$f")"
  fi
done
# Metafiles: the wmf and emf targets take the file as it is; metafile_child takes a first byte
# (even: WMF, odd: EMF) like the picture target. Seeds: the regressions kept in fuzz/seeds, the
# metafiles other programs made (the shared corpus, when it is there) and the two made below.
metafile() { # kind name < file
  tee "$seeds/$1/$2" | { printf "\\x$([ "$1" = wmf ] && echo 00 || echo 01)"; cat; } >"$seeds/metafile_child/$1_$2"
}
for kind in wmf emf; do
  for f in fuzz/seeds/$kind/* "${VORUNDEL_CORPUS_DIR:-../shared/corpus}"/pictures/$kind/*; do
    [ -f "$f" ] && metafile $kind "$(basename "$f")" <"$f"
  done
done
# A placeable WMF: window 100x50, one rectangle, end of file.
{
  header=(0xCDD7 0x9AC6 0 0 0 100 50 1440 0 0)
  sum=0; for w in "${header[@]}"; do sum=$((sum ^ w)); done
  for w in "${header[@]}"; do le16 $w; done; le16 $sum
  le16 1; le16 9; le16 0x300; le32 $(((18 + 10 + 14 + 6) / 2)); le16 0; le32 7; le16 0
  le32 5; le16 0x020C; le16 50; le16 100
  le32 7; le16 0x041B; le16 40; le16 90; le16 10; le16 10
  le32 3; le16 0
} | metafile wmf made.wmf
# An EMF: header (bounds 0,0-99,49), one rectangle, end of file.
{
  le32 1; le32 88; for v in 0 0 99 49 0 0 2600 1300; do le32 $v; done
  le32 0x464D4520; le32 0x10000; le32 $((88 + 24 + 20)); le32 3; le16 1; le16 0
  le32 0; le32 0; le32 0; le32 1024; le32 768; le32 320; le32 240
  le32 0x2B; le32 24; for v in 10 10 90 40; do le32 $v; done
  le32 0x0E; le32 20; le32 0; le32 16; le32 20
} | metafile emf made.emf

export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0

mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/logs"
targets=()
for exe in "$dir"/fuzz/*_fuzz; do [ -x "$exe" ] && targets+=("$(basename "$exe" _fuzz)"); done
echo "Fuzzing ${targets[*]} for ${seconds}s each"
for t in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$t"
  # A target's dictionary (fuzz/NAME.dict): the byte strings its parser steers by.
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="$root/fuzz/$t.dict")
  (
    rc=0
    "$dir/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
      "${dict[@]}" -artifact_prefix="$dir/artifacts/$t-" "$dir/corpus/$t" "$seeds/$t" >"$dir/logs/$t.log" 2>&1 || rc=$?
    echo $rc >"$dir/logs/$t.rc"
  ) &
done
wait

status=0
printf '%-12s %12s %8s %8s  %s\n' target executions exec/s corpus result
for t in "${targets[@]}"; do
  log=$dir/logs/$t.log
  rc=$(cat "$dir/logs/$t.rc")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  corpus=$(find "$dir/corpus/$t" -type f | wc -l)
  result=clean
  if [ "$rc" != 0 ] || grep -qE '^(==[0-9]+==ERROR|SUMMARY: )|runtime error:' "$log"; then
    result="FAILED (exit $rc): $(grep -m1 -E 'ERROR|runtime error|invariant broken|deadly signal' "$log" || true)"
    status=1
  fi
  printf '%-12s %12s %8s %8s  %s\n' "$t" "${runs:-?}" "${speed:-?}" "$corpus" "$result"
done
[ $status = 0 ] || echo "Logs in $dir/logs, crashing inputs in $dir/artifacts" >&2
exit $status
