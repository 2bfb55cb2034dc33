#!/usr/bin/env bash
# Installs what is missing and builds into build/: the targets named as arguments (the program alone is "tuvo",
# which brings the template database, languages and themes beside it), or without arguments everything: the
# program, its tests, benchmarks and fuzz targets. KELTRO_JOBS limits the parallel jobs (all cores by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

# A fresh clone in another folder reuses the compiler cache of earlier builds.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}

build="$root/build"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --parallel "${KELTRO_JOBS:-$(nproc)}" ${1:+--target "$@"}
