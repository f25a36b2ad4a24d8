#!/usr/bin/env bash
# Builds the vector, DSP and processor tests, the LV2 plug-in with its lilv host tests, and the
# renderer with its tests (which read WAV, AIFF and FLAC files), with AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-sanitize and runs them; the first finding fails the
# run. Run ./scripts/install-deps.sh (or ./scripts/test.sh) once before.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every finding is fatal: ASan halts on the first error, UBSan is built not to recover.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The LV2 plug-in too, hosted through lilv by its own tests, which hand it hostile states and
# events; and the renderer, run on damaged and hand-made files by its tests.
./scripts/run-sanitized-tests.sh build-sanitize -DZOR551_SANITIZE=ON -- zor551_lv2_host_tests \
    zor551_render_tests
