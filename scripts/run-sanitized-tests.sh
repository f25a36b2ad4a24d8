#!/usr/bin/env bash
# Configures the build directory named first with the CMake options that follow, builds the
# vector, DSP and processor tests in it, and the further targets named after a "--", and runs
# them (the tests labelled "sanitized").
# test-sanitized.sh and test-thread-sanitized.sh call it with their sanitizer's option.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift

options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  options+=("$1")
  shift
done
[ $# -gt 0 ] && shift
targets=(zor551_vector_tests zor551_dsp_tests zor551_processor_tests "$@")

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOR551_BUILD_BENCHMARKS=OFF \
    "${options[@]}" > "$dir-configure.log" 2>&1 || { cat "$dir-configure.log"; exit 1; }
rm -f "$dir-configure.log"
cmake --build "$dir" --parallel "$(nproc)" --target "${targets[@]}"
ctest --test-dir "$dir" --label-regex '^sanitized$' --output-on-failure --parallel "$(nproc)"
