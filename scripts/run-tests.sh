#!/usr/bin/env bash
# Installs what is missing, runs the code checks, builds the `ci` preset and runs every test with
# CTest. This is what CI runs (.ci/run): one build, with AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fails its test), unity batches and warnings as errors, in
# its own folder (build/ci). The demo builds the plain `default` preset (scripts/run-demo.sh).
# Extra arguments go to ctest (for example -R <name>).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

checks=0
bash scripts/check-code.sh || checks=$?
# Build (and test) jobs: VELMORA_JOBS when set, else every core.
jobs=${VELMORA_JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake --preset ci >/dev/null
# Files of one target that would clash in a unity batch: found here in seconds rather than by the
# compiler, in whichever batch they happen to share.
python3 scripts/check_unity.py build/ci || checks=1
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs" --no-tests=error "$@"
if [ "$checks" -ne 0 ]; then
  echo "The code checks failed (above)." >&2
fi
exit "$checks"
