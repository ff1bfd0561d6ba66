#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer into a build directory of
# their own: build.sh SOURCE_DIR BUILD_DIR [CXX]. Configures on first use.
set -euo pipefail
source_dir=$1
build_dir=$2
cxx=${3:-clang++}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$source_dir/tests/fuzz" -B "$build_dir" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build_dir.configure.log" 2>&1 || {
    cat "$build_dir.configure.log" >&2
    exit 1
  }
fi
cmake --build "$build_dir" -j2
