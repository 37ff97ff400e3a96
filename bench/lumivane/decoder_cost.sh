#!/usr/bin/env bash
# What sources cost the texture cache's decoder program, as the converter
# runs it: each source decoded by lumivane-texture-decoder under its usual
# limits (2048 MB of address space, 120 s of processor time), with its end,
# wall and processor seconds and resident peak, then the least address space
# it still decodes in, found by halving the limit (to 8 MB). That least is
# what the limit must hold: the address space beyond what the program holds
# once started, its threads' stacks aside.
#
#   bench/lumivane/decoder_cost.sh [build dir] SOURCE...
#
# Sources are JP2 files, real ones (opj_compress) or made by texsourcebench
# (`blocks` writes the sources whose cost lies in their code blocks and
# precincts). Each decode runs the program afresh: a source that takes
# seconds takes a minute or so here.
set -uo pipefail
build=build
if [ $# -gt 0 ] && [ -d "$1" ]; then build=$1; shift; fi
[ $# -gt 0 ] || { echo "usage: $0 [build dir] SOURCE..." >&2; exit 2; }
decoder="$build/bin/lumivane-texture-decoder"
[ -x "$decoder" ] || { echo "$0: no $decoder (build lumivane-texture-decoder)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Decodes SOURCE in MEGABYTES of address space; time's figures go to
# $work/time, the program's words to $work/out.
decode() {
  cp "$2" "$work/source.tex"
  rm -f "$work/source.tga"
  (
    ulimit -t 120
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$decoder" $(($1 << 20)) "$work/source.tex" \
      >"$work/out" 2>&1
  )
}

for source in "$@"; do
  decode 2048 "$source"
  end=$?
  read -r wall user system resident < <(tail -n 1 "$work/time")
  printf '%s: end %s, %s s wall, %s s of processor, %d MB resident' "$(basename "$source")" \
    "$end" "$wall" "$(echo "$user + $system" | bc)" $((resident / 1024))
  if [ "$end" != 0 ]; then
    printf ' (%s)\n' "$(head -c 300 "$work/out")"
    continue
  fi
  low=0 high=2048
  while [ $((high - low)) -gt 8 ]; do
    middle=$(((low + high) / 2))
    if decode "$middle" "$source"; then high=$middle; else low=$middle; fi
  done
  printf ', decodes in %d MB of address space\n' "$high"
done
