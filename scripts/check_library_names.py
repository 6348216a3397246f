#!/usr/bin/env python3
"""Library names follow their folders (cmake/VelmoraTargets.cmake, velmora_library_name).

    python3 scripts/check_library_names.py               check the tree; each finding as file:line: why
    python3 scripts/check_library_names.py --self-test   check a small fixture tree made in a temporary folder

The library of a folder of src/ is "velmora_" and the folders below src/ joined with "_", without the
"features" folder (src/kit/widgets: velmora_kit_widgets, src/features/bookings/domain:
velmora_bookings_domain); demo_backend/ is velmora_demo_backend. A folder with more than one library
names the others <name>_<part>. A velmora_add_library call without a name gets it from the helper;
one that writes its name must write that one. And every velmora_* library a CMakeLists.txt links
(DEPENDS, target_link_libraries) must be one the tree defines, so a renamed library leaves no
stale name behind.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_findings import report, self_test_on_tree  # noqa: E402

NAMED = ["src", "demo_backend"]                                 # folders whose libraries are named by path
READ = ["src", "demo_backend", "runner", "tests", "benchmarks", "assets", "cmake"]  # folders read for links
KEYWORDS = {"LOGIC", "PART", "SOURCES", "DEPENDS", "UNITY_EXCLUDE", "FOR"}
CALL = re.compile(r"\b(velmora_add_library|velmora_add_backend_library|velmora_add_test|velmora_add_benchmark|"
                  r"add_library|add_executable|target_link_libraries)\s*\(", re.I)
NAME = re.compile(r"^[a-z0-9_]+$")


def _strip_comments(text):
    return re.sub(r"#[^\n]*", lambda m: " " * len(m.group(0)), text)


def _calls(text):
    """(command, arguments, line) of each call of interest in a CMakeLists.txt's text."""
    clean = _strip_comments(text)
    for match in CALL.finditer(clean):
        depth, i = 1, match.end()
        while i < len(clean) and depth:
            depth += {"(": 1, ")": -1}.get(clean[i], 0)
            i += 1
        args = clean[match.end():i - 1].split()
        yield match.group(1).lower(), args, clean.count("\n", 0, match.start()) + 1


def folder_name(folder):
    """The library name of a folder given relative to the repository ("src/kit/widgets")."""
    parts = folder.split("/")
    if parts[0] == "src":
        parts = parts[1:]
    if parts and parts[0] == "features":
        parts = parts[1:]
    return "velmora_" + "_".join(parts)


def check(root):
    findings = []
    defined = set()
    libraries = {}   # folder -> [(name or None, part or None, file, line)]
    links = []       # (file, line, name)
    for area in READ:
        for dirpath, dirs, files in os.walk(os.path.join(root, area)):
            dirs.sort()
            for file in sorted(files):
                if file == "CMakeLists.txt" or file.endswith(".cmake"):
                    _read(root, os.path.join(dirpath, file), area, defined, libraries, links)
    findings += _judge(libraries, defined, links)
    return sorted(set(findings))


def _read(root, path, area, defined, libraries, links):
    shown = os.path.relpath(path, root).replace(os.sep, "/")
    folder = os.path.dirname(shown)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for command, args, line in _calls(text):
        first = args[0] if args else ""
        if command == "velmora_add_library":
            part = args[args.index("PART") + 1] if "PART" in args[:2] and len(args) > 1 else None
            written = None if first in KEYWORDS else first
            if area in NAMED:
                libraries.setdefault(folder, []).append((written, part, shown, line))
            name = written or folder_name(folder) + (f"_{part}" if part else "")
            defined.add(name)
            depends = args[args.index("DEPENDS") + 1:] if "DEPENDS" in args else []
            stop = next((i for i, a in enumerate(depends) if a in KEYWORDS), len(depends))
            links += [(shown, line, d) for d in depends[:stop]]
        elif command in ("velmora_add_test", "velmora_add_benchmark"):
            defined.add(("test_" if command == "velmora_add_test" else "bench_") + first)
            depends = args[args.index("DEPENDS") + 1:] if "DEPENDS" in args else []
            stop = next((i for i, a in enumerate(depends) if a.isupper() and a in KEYWORDS | {
                "ENVIRONMENT", "TIMEOUT", "LAUNCHER"}), len(depends))
            links += [(shown, line, d) for d in depends[:stop]]
        elif command in ("velmora_add_backend_library", "add_library", "add_executable"):
            defined.add(first)
            if command == "velmora_add_backend_library" and "DEPENDS" in args:
                links += [(shown, line, d) for d in args[args.index("DEPENDS") + 1:]]
        elif command == "target_link_libraries":
            links += [(shown, line, a) for a in args[1:]]


def _judge(libraries, defined, links):
    findings = []
    for folder, found in sorted(libraries.items()):
        base = folder_name(folder)
        several = len(found) > 1
        for written, part, shown, line in found:
            if written is None:
                continue
            fine = written == base or (several and re.fullmatch(re.escape(base) + r"_[a-z0-9]+(_[a-z0-9]+)*", written))
            if not fine:
                wanted = base if not several else f"{base} or {base}_<part>"
                findings.append(f"{shown}:{line}: the library {written} of {folder}/ is named {wanted} "
                                "(leave the name out: velmora_add_library derives it)")
    for shown, line, name in links:
        if name.startswith("velmora_") and NAME.match(name) and name not in defined:
            findings.append(f"{shown}:{line}: links {name}, which no CMakeLists.txt defines")
    return findings


FIXTURE = {
    "src/core/CMakeLists.txt": "velmora_add_library(velmora_core LOGIC SOURCES a.h)\n",
    "src/kit/widgets/CMakeLists.txt": "# views\nvelmora_add_library(velmora_ui_widgets SOURCES a.h\n  DEPENDS velmora_core)\n",
    "src/kit/media/CMakeLists.txt": "velmora_add_library(SOURCES a.h DEPENDS velmora_core)\n",
    "src/documents/CMakeLists.txt": ("velmora_add_library(velmora_documents_bidi LOGIC SOURCES a.h)\n"
                                     "velmora_add_library(velmora_documents SOURCES b.h DEPENDS velmora_documents_bidi)\n"
                                     "velmora_add_library(velmora_pdf SOURCES c.h)\n"),
    "src/features/bookings/domain/CMakeLists.txt": "velmora_add_library(velmora_bookings_domain LOGIC SOURCES a.h)\n",
    "src/features/bookings/presentation/pages/CMakeLists.txt": (
        "velmora_add_library(SOURCES a.h DEPENDS velmora_bookings_domain velmora_kit_media\n"
        "  velmora_booking_lifecycle Qt6::Widgets)\n"
        "velmora_add_library(PART cards SOURCES b.h DEPENDS velmora_bookings_presentation_pages)\n"),
    "src/features/events/domain/CMakeLists.txt": "velmora_add_library(velmora_event_domain LOGIC SOURCES a.h)\n",
    "src/platform/printing/CMakeLists.txt": ("velmora_add_library(velmora_platform_printing SOURCES a.h)\n"
                                             "velmora_add_backend_library(velmora_print_backend FOR velmora_platform_printing\n"
                                             "  SOURCES b.cpp DEPENDS Qt6::PrintSupport)\n"),
    "demo_backend/CMakeLists.txt": "velmora_add_library(velmora_demo_backend SOURCES a.h DEPENDS velmora_network)\n",
    "tests/support/CMakeLists.txt": "add_library(velmora_test_base INTERFACE)\ntarget_link_libraries(velmora_test_base INTERFACE velmora_app_world)\n",
    "tests/kit/CMakeLists.txt": ("velmora_add_test(ui SOURCES a.cpp DEPENDS velmora_kit_media velmora_print_backend\n"
                                 "  velmora_bookings_presentation_pages_cards velmora_ui_widgets TIMEOUT 60)\n"),
}
EXPECTED = [
    "demo_backend/CMakeLists.txt:1: links velmora_network, which no CMakeLists.txt defines",
    "src/documents/CMakeLists.txt:3: the library velmora_pdf of src/documents/ is named velmora_documents or velmora_documents_<part> (leave the name out: velmora_add_library derives it)",
    "src/features/bookings/presentation/pages/CMakeLists.txt:1: links velmora_booking_lifecycle, which no CMakeLists.txt defines",
    "src/features/events/domain/CMakeLists.txt:1: the library velmora_event_domain of src/features/events/domain/ is named velmora_events_domain (leave the name out: velmora_add_library derives it)",
    "src/kit/widgets/CMakeLists.txt:2: the library velmora_ui_widgets of src/kit/widgets/ is named velmora_kit_widgets (leave the name out: velmora_add_library derives it)",
    "tests/support/CMakeLists.txt:2: links velmora_app_world, which no CMakeLists.txt defines",
]


def self_test():
    return self_test_on_tree("check_library_names", FIXTURE, EXPECTED, check)


def main(argv):
    if argv[1:2] == ["--self-test"]:
        return self_test()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    return report("check_library_names", check(root), "name(s) against the folders (cmake/VelmoraTargets.cmake)")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
