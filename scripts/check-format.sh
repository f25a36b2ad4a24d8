#!/usr/bin/env bash
# Fails when any of the project's C++ files differs from the repository's clang-format style.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "Formatting: every C++ file follows .clang-format."
