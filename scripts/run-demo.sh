#!/usr/bin/env bash
# Installs what is missing, builds the program against the in-process demo backend and starts it.
# Without a display it starts one with Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Build (and test) jobs: VELMORA_JOBS when set, else every core.
jobs=${VELMORA_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target velmora_events

exe=build/default/runner/linux/velmora_events
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1440x900x24" "$exe" "$@"
fi
exec "$exe" "$@"
