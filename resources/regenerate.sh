#!/usr/bin/env bash
# Redraws the palette images into palette/ from PaletteArt.cpp. The images are committed;
# rerun this only after changing the drawing, look at them (quorel channel info, or
# render them to PNG) and commit them with the change. The quorelreg tests check that the
# committed files are what the drawing gives.
#
#   resources/regenerate.sh            # builds in build/release
#   BUILD_DIR=build/mine resources/regenerate.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${BUILD_DIR:-$root/build/release}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset release -S "$root" -B "$build"
fi
cmake --build "$build" --target make_palette_bitmaps
"$build/resources/make_palette_bitmaps" "$here/palette"
