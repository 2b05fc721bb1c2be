#!/usr/bin/env bash
# Writes sample.bmp, the 64 x 64 8-bit palette picture that `quorel channel info` is
# shown on: a pale radial glow over a rose-to-teal sweep, quantised without dithering
# to 256 colours, with a 40-byte info header. The file is committed; rerun this only to
# change it.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 64x64 radial-gradient:'#fff3b0'-'#1b2a6b' \
  \( -size 64x64 gradient:'#ff5d8f'-'#2ec4b6' -rotate 90 \) \
  -compose overlay -composite -swirl 140 \
  +dither -colors 256 -type palette -compress none BMP3:sample.bmp
