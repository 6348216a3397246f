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
if command -v ccache >/dev/null 2>&1; then
  # The same ccache settings as the main build, so that another checkout reuses the objects.
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$root;CCACHE_NOHASHDIR=1;ccache")
fi

echo "== Cross-compiling with mingw-w64"
cmake -S "$root/tests/runner/windows" -B "$build/cross" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DVELMORA_WERROR="$werror" "${launcher[@]}" >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
cmake --build "$build/cross" -j "$jobs"

# A Wine prefix of its own inside the build folder, made without any dialog (no Mono, no Gecko).
# Making one (wineboot) is most of the time of this test, so a prepared prefix is kept per Wine
# version in the user's cache folder and copied: a new build folder or checkout starts from it.
export WINEPREFIX="$build/wineprefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="${HOME:-$build}"
if [ ! -f "$WINEPREFIX/.velmora-ready" ]; then
  version=$(wine --version 2>/dev/null | head -n 1 | tr -c 'A-Za-z0-9.\n-' '_')
  cache="${XDG_CACHE_HOME:-$HOME/.cache}/velmora-wine"
  template="$cache/prefix-$version-$WINEARCH"
  mkdir -p "$cache"
  (
    flock 9
    if [ ! -f "$template/.velmora-ready" ]; then
      echo "== Preparing a Wine prefix (kept in $template)"
      rm -rf "$template" "$template.new"
      WINEPREFIX="$template.new" timeout 600 wineboot -i >/dev/null 2>&1 || true
      WINEPREFIX="$template.new" timeout 120 wineserver -w || true
      if [ ! -f "$template.new/system.reg" ]; then
        echo "The Wine prefix could not be created in $template.new."
        exit 1
      fi
      touch "$template.new/.velmora-ready"
      mv "$template.new" "$template"
    fi
  ) 9>"$cache/.lock"
  rm -rf "$WINEPREFIX"
  cp -a "$template" "$WINEPREFIX"
fi

# One X server for every Wine process of this run; the prefix's server ends before it does.
cat >"$build/run-tests-inner.sh" <<'INNER'
set -u
cd "$1"
# One Wine server, and so one start of the prefix's services, for every case of this run.
wineserver -p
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
