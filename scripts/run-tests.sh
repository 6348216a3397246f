#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
# In CI (CI=true) it first runs the code checks (scripts/check-code.sh), then builds the `ci` preset
# in its own folder: AddressSanitizer and UndefinedBehaviorSanitizer, unity batches, warnings as
# errors. Locally it builds the plain `default` preset, the one the demo uses.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

preset=default
checks=0
if [ "${CI:-}" = "true" ]; then
  preset=ci
  bash scripts/check-code.sh || checks=$?
fi
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs" --no-tests=error "$@"
if [ "$checks" -ne 0 ]; then
  echo "The code checks failed (scripts/check-code.sh, above)." >&2
fi
exit "$checks"
