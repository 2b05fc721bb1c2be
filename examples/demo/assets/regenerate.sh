#!/usr/bin/env bash
# Redraws the demo's assets into this folder and rebuilds the demo form from them:
# builds and runs generate.cpp, turns heart.png into a glyph and its mask with
# `quorel channel import` (the way a picture from an image program becomes a channel),
# then runs make-form.cpp, which writes ../demo.qfm. The outputs are committed; rerun
# this only after changing either program, and look at the pictures (and a render of
# the form) before committing them.
#
#   examples/demo/assets/regenerate.sh            # builds in build/release
#   BUILD_DIR=build/mine examples/demo/assets/regenerate.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="${BUILD_DIR:-$root/build/release}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset release -S "$root" -B "$build"
fi
cmake --build "$build" --target demo_assets demo_form quorel

"$build/examples/demo/demo_assets" "$here"
quorel="$build/tools/quorel/quorel"
"$quorel" channel import "$here/heart.png" "$here/glyph-heart.bmp" --mode color
"$quorel" channel import "$here/heart.png" "$here/glyph-heart-mask.bmp" --mode alpha
"$build/examples/demo/demo_form" "$here" "$here/../demo.qfm"
