#!/usr/bin/env bash
# Compiles the vector and DSP libraries with Clang into ./build-clang, so that they keep
# building with a second compiler. Compile only: no JUCE module, test or plug-in is built.
# The vector kernels' objects then get the same shared-code check as in the GCC build.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
mkdir -p build-clang
cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZOR551_BUILD_TESTS=OFF -DZOR551_BUILD_BENCHMARKS=OFF > build-clang/configure.log 2>&1 \
  || { cat build-clang/configure.log; exit 1; }
cmake --build build-clang --parallel "$(nproc)" --target zor551_vector zor551_dsp
find build-clang/vector -path '*zor551_vector_kernels.dir*' -name '*.o' -print0 \
  | xargs -0 tests/vector/check-kernel-symbols.sh
echo "Clang: the vector and DSP libraries compile."
