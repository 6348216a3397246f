#!/usr/bin/env bash
# Runs a test program (the arguments) inside a private D-Bus session with an unlocked GNOME keyring,
# as a desktop session has one. Works as root without a desktop (CI) and leaves nothing behind: the
# keyring lives in a temporary home that is removed afterwards. Fails loudly (exit 1) when the
# keyring cannot be started; it never skips.
set -euo pipefail

for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
  if ! command -v "$tool" >/dev/null; then
    echo "run_with_keyring: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-keyring.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
export XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL
# QtKeychain picks its backend by the desktop: name the one whose keyring runs here.
export XDG_CURRENT_DESKTOP=GNOME

# Inside the session: start the daemon with the login keyring unlocked, wait until the Secret
# Service answers on the bus, then run the test.
dbus-run-session -- bash -c '
  set -euo pipefail
  if ! started=$(printf "%s" "velmora-test-keyring" | gnome-keyring-daemon --unlock --components=secrets); then
    echo "run_with_keyring: gnome-keyring-daemon did not start" >&2
    exit 1
  fi
  while IFS= read -r line; do
    [ -n "$line" ] && export "$line"
  done <<< "$started"
  for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
         org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
      exec "$@"
    fi
    sleep 0.1
  done
  echo "run_with_keyring: the Secret Service did not appear on the session bus" >&2
  exit 1
' run_with_keyring "$@" 2> >(grep -v "Failed to set fd limit" >&2)
