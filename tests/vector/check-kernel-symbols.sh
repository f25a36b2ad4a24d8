#!/usr/bin/env bash
# Usage: check-kernel-symbols.sh OBJECT...
# Fails when one of the vector kernels' objects defines code that the linker may share with
# other objects: weak, unique or indirect symbols, as inline functions and templates with
# external linkage give. Each kernel source is compiled for its own level's instruction set,
# so the linker could hand such a function, compiled for a higher level, to a lower level's
# caller, which would then fault on the processors that level is chosen for.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 OBJECT..." >&2; exit 2; }
status=0
for object in "$@"; do
  shared=$(nm --defined-only --demangle "$object" | awk '$2 == "W" || $2 == "u" || $2 == "i"')
  if [ -n "$shared" ]; then
    echo "$object defines shared code:"
    echo "$shared"
    status=1
  fi
done
[ $status -eq 0 ] && echo "$# kernel objects define no shared code."
exit $status
