#!/usr/bin/env bash
# Static checks of the C++ tree.
#   bash scripts/check-code.sh            the coroutine rules, the layers of src/, the paths of navigation
#                                         calls (scripts/check_routes.py) and the replaced Arabic words of
#                                         the texts and the demo, and the library names after their folders
#                                         (scripts/check_library_names.py), and the lookups by class of
#                                         classes with Q_OBJECT (scripts/check_qobject_lookups.py), over
#                                         every file (a few seconds; CI runs this)
#   bash scripts/check-code.sh --tidy [files...]
#                                         also clang-tidy with .clang-tidy (version 17 or newer, for the
#                                         coroutine checks) over the given files, or over every file of
#                                         the build in $BUILD_DIR (default build/default, built first:
#                                         it needs the generated files); slow, about 15 CPU-seconds a file
# The coroutine rules and how to silence a finding that is safe: scripts/check_coroutines.py.
set -euo pipefail
cd "$(dirname "$0")/.."

tidy=0
if [ "${1:-}" = "--tidy" ]; then tidy=1; shift; fi

status=0
python3 scripts/check_coroutines.py || status=1
python3 scripts/check_layers.py || status=1
python3 scripts/check_routes.py || status=1
python3 scripts/check_arabic_terms.py || status=1
python3 scripts/check_library_names.py || status=1
python3 scripts/check_qobject_lookups.py || status=1

if [ "$tidy" = 1 ]; then
  clang_tidy=""
  for candidate in clang-tidy-19 clang-tidy-18 clang-tidy-17 clang-tidy; do
    if command -v "$candidate" >/dev/null \
       && "$candidate" --list-checks -checks='cppcoreguidelines-avoid-capturing-lambda-coroutines' 2>/dev/null \
          | grep -q avoid-capturing-lambda-coroutines; then
      clang_tidy=$candidate
      break
    fi
  done
  if [ -z "$clang_tidy" ]; then
    echo "check-code: no clang-tidy with the coroutine checks (apt-get install clang-tidy-19)" >&2
    exit 1
  fi
  build=${BUILD_DIR:-build/default}
  if [ ! -f "$build/compile_commands.json" ]; then
    echo "check-code: $build/compile_commands.json is missing: configure and build first" >&2
    exit 1
  fi
  # clang cannot read GCC's precompiled header: the same commands without it, and without the
  # ccache launcher.
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  python3 - "$build/compile_commands.json" "$work/compile_commands.json" <<'PY'
import json, re, sys
entries = json.load(open(sys.argv[1]))
for e in entries:
    c = e["command"]
    c = re.sub(r"-include \S*cmake_pch\.hxx", "", c)
    c = re.sub(r" -Winvalid-pch| -fpch-preprocess", "", c)
    c = re.sub(r"^env (\S+=\S+ )+\S*ccache ", "", c)
    e["command"] = c
json.dump(entries, open(sys.argv[2], "w"))
PY
  if [ $# -eq 0 ]; then
    mapfile -t files < <(python3 -c 'import json,sys; print("\n".join(e["file"] for e in json.load(open(sys.argv[1])) if "/build/" not in e["file"] and "/cmake/pch/" not in e["file"]))' "$work/compile_commands.json")
  else
    files=("$@")
  fi
  jobs=$(nproc 2>/dev/null || echo 2)
  [ "$jobs" -gt 3 ] && jobs=3
  printf '%s\n' "${files[@]}" | xargs -P "$jobs" -n 4 "$clang_tidy" -p "$work" --quiet || status=1
fi
exit $status
