#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need. Non-interactive and
# idempotent: when everything is present it changes nothing and needs no network.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ ccache pkg-config lld
  # the code checks (scripts/check-code.sh)
  python3
  # Qt 6.4 and the libraries on top of it
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-pdf-dev qt6-translations-l10n qt6-qpa-plugins
  qcoro-qt6-dev qtkeychain-qt6-dev
  libssl-dev zlib1g-dev libicu-dev
  # benchmarks
  libbenchmark-dev
  # time zones for the zone layer, a display server for the demo and GUI tests
  tzdata xvfb xauth
  # PDF checks in the tests
  poppler-utils
  # the secure-storage integration test
  dbus dbus-x11 gnome-keyring
  # the Windows runner: cross-compiled with mingw-w64 and tested under Wine (with Xvfb)
  g++-mingw-w64-x86-64-posix wine wine64
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
