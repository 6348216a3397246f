#!/usr/bin/env bash
# Installs what is missing, runs the code checks, builds the `ci` preset and runs every test with
# CTest. This is what CI runs (.ci/run).
#
# The `ci` build (build/ci) has AddressSanitizer and UndefinedBehaviorSanitizer (any report fails
# its test), unity batches and warnings as errors, and links with --as-needed as a plain build does
# (GCC leaves it out for sanitized programs): a backend library a test links but never calls is
# dropped here as it would be from the program, so a test that starts the program without it fails
# here too. Its pictures are the plain build's pixel for pixel.
# Extra arguments go to ctest (for example -R <name>): a partial run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

checks=0
bash scripts/check-code.sh || checks=$?
# Build jobs: VELMORA_JOBS when set, else every core.
jobs=${VELMORA_JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake --preset ci >/dev/null
# Files of one target that would clash in a unity batch: found here in seconds rather than by the
# compiler, in whichever batch they happen to share.
python3 scripts/check_unity.py build/ci || checks=1
cmake --build --preset ci -j "$jobs"
tests=0
# Tests: one more at a time than build jobs. An instrumented test spends part of its time waiting
# (timers, the demo's answers a step later), which another test can use; the tests' own waits grow
# with the machine's load (velmora::test::patience).
test_jobs=${VELMORA_TEST_JOBS:-$((jobs + 1))}
ctest --preset ci -j "$test_jobs" --no-tests=error "$@" || tests=1

if [ "$checks" -ne 0 ]; then
  echo "The code checks failed (above)." >&2
fi
if [ "$tests" -ne 0 ]; then
  echo "Tests failed (above)." >&2
fi
[ "$checks" -eq 0 ] && [ "$tests" -eq 0 ]
