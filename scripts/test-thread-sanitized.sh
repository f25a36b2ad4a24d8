#!/usr/bin/env bash
# Builds the vector, DSP and processor tests with Clang's ThreadSanitizer into ./build-tsan
# and runs them; the first data race (or any other finding) fails the run. Clang, because
# GCC's ThreadSanitizer misses races in small copies that it turns into inline code. Run
# ./scripts/install-deps.sh (or ./scripts/test.sh) once before.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every finding is fatal; a deadlock report also shows where each lock was taken.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

./scripts/run-sanitized-tests.sh build-tsan -DZOR551_TSAN=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
