#!/usr/bin/env bash
# Real JPEG-2000 sources, as opj_compress writes them with its usual option
# sets, measured against the bounds on decoding work and converted as the
# texture cache converts them, one after another on one core.
#
#   bench/lumivane/real_sources.sh [build dir] [side] [bits] [photo|grainy|noise] [core]
#
# grainy is a photograph under a film's heavy grain; a PNM file (of any
# side and depth: a star field, a height or normal map) is encoded as it
# is, side and bits then going unused, with the sets that take a picture.
# Defaults: build, 1024, 8, photo, core 0. Each line: the option set, the
# file's size, its share of what its picture may ask (over 1.00 is
# refused), and the conversion's processor time (or why it was refused).
set -euo pipefail
build=${1:-build}
side=${2:-1024}
bits=${3:-8}
kind=${4:-photo}
core=${5:-0}
grain=()
if [ "$kind" = grainy ]; then kind=photo grain=(--grain 30); fi
bench="$build/bin/texsourcebench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ ! -f "$kind" ]; then
  "$bench" picture "$work/rgba.raw" --side "$side" --components 4 --bits "$bits" "${grain[@]}" \
    "$kind"
  "$bench" picture "$work/yuv.raw" --side "$side" --components 3 --bits "$bits" "${grain[@]}" \
    "$kind" subsampled
  "$bench" picture "$work/grey1.raw" --side "$side" --components 1 --bits 1 "$kind"
fi
rgba="-i $work/rgba.raw -F $side,$side,4,$bits,u"
if [ -f "$kind" ]; then rgba="-i $kind"; fi

option_sets=(
  "default|$rgba"
  "lossy layers -r 40,20,10|$rgba -r 40,20,10"
  "lossless layers -r 20,10,1|$rgba -r 20,10,1"
  "quality layers -q 30,40,50|$rgba -q 30,40,50"
  "irreversible -I|$rgba -I"
  "irreversible -I -r 20|$rgba -I -r 20"
  "precincts -c [256,256],[256,256],[128,128]|$rgba -c [256,256],[256,256],[128,128]"
  "precincts -c [128,128]|$rgba -c [128,128]"
  "LRCP|$rgba -p LRCP -r 20,10,1"
  "RLCP|$rgba -p RLCP -r 20,10,1"
  "RPCL|$rgba -p RPCL -c [128,128]"
  "PCRL|$rgba -p PCRL -c [128,128]"
  "CPRL|$rgba -p CPRL -c [128,128]"
  "-M 63|$rgba -M 63"
  "-M 63 -r 20,10,1|$rgba -M 63 -r 20,10,1"
  "tiles -t 512,512|$rgba -t 512,512"
  "tiles -t 256,256 -r 20,10,1|$rgba -t 256,256 -r 20,10,1"
  "-SOP -EPH|$rgba -SOP -EPH"
  "POC|$rgba -r 20,10,1 -POC T0=0,0,2,3,4,CPRL/T0=3,0,3,6,4,LRCP"
  "ROI -ROI c=0,U=4|$rgba -ROI c=0,U=4"
  "ROI -ROI c=0,U=14|$rgba -ROI c=0,U=14"
  "subsampled 4:2:0|-i $work/yuv.raw -F $side,$side,3,$bits,u@1x1:2x2:2x2"
  "resolutions -n 1|$rgba -n 1"
  "resolutions -n 10|$rgba -n 10"
  "no colour transform -mct 0|$rgba -mct 0"
  "1-bit grey|-i $work/grey1.raw -F $side,$side,1,1,u"
  "code blocks -b 32,32|$rgba -b 32,32"
  "code blocks -b 16,16|$rgba -b 16,16"
  "code blocks -b 16,16 -M 2|$rgba -b 16,16 -M 2"
  "code blocks -b 8,8|$rgba -b 8,8"
  "code blocks -b 4,4|$rgba -b 4,4"
  "code blocks -b 64,4|$rgba -b 64,4"
)

printf '%s x %s, %s bits, %s\n' "$side" "$side" "$bits" "$kind"
for entry in "${option_sets[@]}"; do
  name=${entry%%|*}
  read -r -a args <<<"${entry#*|}"
  if [ -f "$kind" ] && [[ ${entry#*|} == *"$work/yuv"* || ${entry#*|} == *"$work/grey1"* ]]; then
    continue
  fi
  out="$work/source.jp2"
  rm -f "$out"
  if ! opj_compress "${args[@]}" -o "$out" >"$work/log" 2>&1 || [ ! -s "$out" ]; then
    printf '%-44s opj_compress failed: %s\n' "$name" "$(grep -m1 -i error "$work/log" || true)"
    continue
  fi
  share=$("$bench" weigh "$out" |
    sed -n 's/.* \([0-9.]*\) of what its picture asks.*/\1/p')
  converted=$(taskset -c "$core" "$bench" convert "$out" | sed 's/^[^:]*: //')
  printf '%-44s %10s bytes  %5s  %s\n' "$name" "$(stat -c %s "$out")" "${share:--}" "$converted"
done
