#!/usr/bin/env bash
# Rewrites ChannelEdit.qfm, the Channel Editor's form, from make-form.cpp. The output is
# committed; rerun this only after changing the program, and look at the dialog (the
# goldens of tests/quorelreg) before committing it.
#
#   quorelreg/form/regenerate.sh            # builds in build/release
#   BUILD_DIR=build/mine quorelreg/form/regenerate.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${BUILD_DIR:-$root/build/release}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset release -S "$root" -B "$build"
fi
cmake --build "$build" --target channeledit_form
"$build/quorelreg/channeledit_form" "$here/ChannelEdit.qfm"
