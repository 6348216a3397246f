#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
# In CI (CI=true) warnings are errors and the build uses its own folder.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

preset=default
if [ "${CI:-}" = "true" ]; then preset=ci; fi
# Build (and test) jobs: VELMORA_JOBS when set, else every core.
jobs=${VELMORA_JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs" --no-tests=error "$@"
