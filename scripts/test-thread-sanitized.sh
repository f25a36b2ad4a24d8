#!/usr/bin/env bash
# Builds the vector, DSP and processor tests with Clang's ThreadSanitizer into ./build-tsan
# and runs them; the first data race (or any other finding) fails the run. Clang, because
# GCC's ThreadSanitizer misses races in small copies that it turns into inline code. Run
# ./scripts/install-deps.sh (or ./scripts/test.sh) once before.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every finding is fatal; a deadlock report also shows where each lock was taken.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZOR551_TSAN=ON -DZOR551_BUILD_BENCHMARKS=OFF > build-tsan-configure.log 2>&1 ||
    { cat build-tsan-configure.log; exit 1; }
rm -f build-tsan-configure.log
cmake --build build-tsan --parallel "$(nproc)" \
    --target zor551_vector_tests zor551_dsp_tests zor551_processor_tests
ctest --test-dir build-tsan --label-regex '^sanitized$' --output-on-failure \
    --parallel "$(nproc)"
