#!/usr/bin/env bash
# Installs what is missing, runs the code checks, builds the `ci` preset and runs every test with
# CTest, then builds the plain (unsanitized) tests of start-up, the backend libraries and the
# pictures and runs them there. This is what CI runs (.ci/run).
#
# The `ci` build (build/ci) has AddressSanitizer and UndefinedBehaviorSanitizer (any report fails
# its test), unity batches and warnings as errors. What it cannot show is what only the plain
# build does: GCC links a plain program with --as-needed (not a sanitized one), so a backend library
# a test links but never calls would be dropped there and the program would start without it; and
# the plain program's pictures must match the same references. The plain part builds only those
# tests (PLAIN_AREAS below), in build/plain: the `plain` preset is the `default` build (what
# developers and the demo build) in unity batches: less than half the build steps.
# Extra arguments go to the `ci` run's ctest (for example -R <name>) and leave the plain part out: a
# partial run.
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
tests=0
ctest --preset ci -j "$jobs" --no-tests=error "$@" || tests=1

# The plain build's areas: the program's start (the application module, the runner, the backend
# loader), the two tests over sockets and remote images (the network backend), and every area that
# compares pictures with kept references (the icon backend draws them).
PLAIN_AREAS=(
  app_startup app_routed_pages engine linux_runner platform_backends network ui_media
  ui_design_system ui_widgets app_shell authentication_presentation venue_pages halls_pages
  catalog_pages inventory_pages resources features_settings staff_pages
)
if [ "$#" -eq 0 ]; then
  cmake --preset plain >/dev/null
  cmake --build --preset plain -j "$jobs" --target "${PLAIN_AREAS[@]/#/test_}"
  plain_pattern="^($(IFS='|'; echo "${PLAIN_AREAS[*]}"))\$"
  ctest --preset plain -j "$jobs" --no-tests=error -R "$plain_pattern" || tests=1
fi

if [ "$checks" -ne 0 ]; then
  echo "The code checks failed (above)." >&2
fi
if [ "$tests" -ne 0 ]; then
  echo "Tests failed (above)." >&2
fi
[ "$checks" -eq 0 ] && [ "$tests" -eq 0 ]
