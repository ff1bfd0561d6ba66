#!/usr/bin/env bash
# Runs one fuzz target over its seed corpus and then a number of new inputs:
# run_target.sh BUILD_DIR SOURCE_DIR TARGET RUNS [SECONDS]
# With SECONDS the run lasts that long instead (RUNS is then ignored). New
# inputs are kept in BUILD_DIR/corpus/TARGET, never in the repository's
# corpus; an input that fails is written to BUILD_DIR/findings/.
set -euo pipefail
build_dir=$1
source_dir=$2
target=$3
runs=$4
seconds=${5:-}

seeds="$source_dir/tests/fuzz/corpus/$target"
work="$build_dir/corpus/$target"
findings="$build_dir/findings"
mkdir -p "$work" "$findings"

limits=(-runs="$runs" -seed=1)
if [ -n "$seconds" ]; then
  limits=(-max_total_time="$seconds")
fi
# The INI targets write a file per input, and the rewrite flushes it to the
# disk: a memory file system keeps that from setting the pace.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
# Leaks in the fuzzed code are findings too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$build_dir/$target" "${limits[@]}" -timeout=20 -max_len=8192 \
  -artifact_prefix="$findings/$target-" -print_final_stats=1 "$work" "$seeds"
