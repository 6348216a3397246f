#!/usr/bin/env bash
# Cross-compiles the Win32 runner and its tests with mingw-w64 and runs them under Wine with Xvfb.
# Usage: run_under_wine.sh <source folder> <build folder> <warnings as errors: 0|1>
# Exits 77 (CTest: skipped) only when the cross compiler, Wine or Xvfb is not installed.
set -euo pipefail

root=$1
build=$2
werror=${3:-0}
case "$werror" in 1|ON|on|TRUE|true) werror=ON ;; *) werror=OFF ;; esac

missing=()
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres wine wineboot wineserver xvfb-run; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: the Windows runner tests need ${missing[*]} (bash scripts/install-deps.sh installs them)."
  exit 77
fi

mkdir -p "$build"
build=$(cd "$build" && pwd)
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

echo "== Cross-compiling with mingw-w64"
cmake -S "$root/tests/runner/windows" -B "$build/cross" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DVELMORA_WERROR="$werror" "${launcher[@]}" >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
cmake --build "$build/cross" -j "$jobs"

# A Wine prefix of its own inside the build folder, made without any dialog (no Mono, no Gecko).
export WINEPREFIX="$build/wineprefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="${HOME:-$build}"
if [ ! -f "$WINEPREFIX/.velmora-ready" ]; then
  echo "== Preparing the Wine prefix"
  rm -rf "$WINEPREFIX"
  timeout 600 wineboot -i >/dev/null 2>&1 || true
  timeout 120 wineserver -w || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "The Wine prefix could not be created in $WINEPREFIX."
    exit 1
  fi
  touch "$WINEPREFIX/.velmora-ready"
fi

# One X server for every Wine process of this run; the prefix's server ends before it does.
cat >"$build/run-tests-inner.sh" <<'INNER'
set -u
cd "$1"
theme='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
desktop='HKCU\Control Panel\Desktop'
status=0
wine reg add "$theme" /v AppsUseLightTheme /t REG_DWORD /d 0 /f >/dev/null
wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1
echo "== Win32 runner tests at 96 DPI"
VELMORA_SEEDED_LIGHT_THEME=0 VELMORA_EXPECTED_DPI=96 wine runner_tests.exe || status=1
echo "== Window size at 144 DPI"
wine reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
VELMORA_EXPECTED_DPI=144 wine runner_tests.exe windowHasAScaledMinimumSizeAndNoMaximum || status=1
wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1
wineserver -k >/dev/null 2>&1
exit $status
INNER
timeout 900 xvfb-run -a -s "-screen 0 2560x1600x24" bash "$build/run-tests-inner.sh" "$build/cross" 2>&1 \
  | grep -v -E '^X connection to :[0-9]+ broken|^XIO: |after [0-9]+ requests'
