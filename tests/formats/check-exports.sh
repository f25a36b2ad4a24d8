#!/usr/bin/env bash
# Usage: check-exports.sh <nm> <binary> <entry point>...
# Passes when the symbols that the binary defines in its dynamic symbol table are exactly the
# given entry points: none missing, nothing else.
set -euo pipefail
nm=$1
binary=$2
shift 2

exported=$("$nm" -D --defined-only --format=posix "$binary" | cut -d' ' -f1 | LC_ALL=C sort)
expected=$(printf '%s\n' "$@" | LC_ALL=C sort)

if [ "$exported" != "$expected" ]; then
  echo "$binary exports a different set of symbols than its entry points:"
  diff <(echo "$expected") <(echo "$exported") | sed -n 's/^< /missing: /p; s/^> /extra:   /p'
  echo "($(echo "$exported" | grep -c . || true) exported in all)"
  exit 1
fi
echo "$binary exports only: $(echo $exported)"
