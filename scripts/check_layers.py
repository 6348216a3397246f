#!/usr/bin/env python3
"""The layers of the tree: every include points down (docs/ARCHITECTURE.md, Layout).

    python3 scripts/check_layers.py               check the tree; each finding as file:line: why
    python3 scripts/check_layers.py --self-test   check a small fixture tree made in a temporary folder

Every C++ file (headers, sources, inline parts, definition files) of src/, demo_backend/, tests/
and benchmarks/ is read, and every include form: "a/b.h", <a/b.h>, "../a/b.h" (taken relative to the
including file, then checked like any other) and a file beside it.

- A file of src/ may include its own layer and the layers listed before it in LAYERS, never one after
  it. A folder of src/ that is in no layer is a finding too: a new area takes its place in the table.
- A feature never includes another feature's page (`*_page.h`, `*_pages.h`): it goes there by a route.
- A feature's model (domain/, data/, providers/) includes no kit/: it links no widget module.
- app/ is the top layer: nothing outside it includes it, except the tests of app/ itself and the few
  files in APP_INCLUDES. Only app/ chooses the demo backend: no other folder of src/ includes it.
- demo_backend/ stands on core/, platform/ and network/ only, and on i18n/localization/ for the
  formatters its Arabic answers are written with.
- tests/ and benchmarks/ may include anything but app/ (see APP_INCLUDES); nothing includes them
  from src/ or demo_backend/.
"""
import fnmatch
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_findings import compare, report  # noqa: E402

# Lowest first. A pattern names a folder below src/; `*` stands for one folder name. Where two
# patterns match a file, the longer one decides (features/venues/domain is the feature's model, not
# its pages).
LAYERS = [
    ("core", ["core"]),                    # value types, no Qt widgets
    ("platform", ["platform"]),            # state container, async, storage, routing, engine
    ("network", ["network"]),              # the API client and wire values
    ("i18n", ["i18n"]),                    # text tables, plural rules, formatters, failure texts
    ("kit", ["kit"]),                      # design system, kit views and services, language choice
    ("documents", ["documents"]),          # PDF documents
    ("feature model", ["features/*/domain", "features/*/data", "features/*/providers"]),
    ("shared", ["shared"]),                # app-wide state, shared views, routes and modules
    ("feature pages", ["features"]),       # everything else of a feature
    ("shell", ["shell"]),                  # the signed-in frame
    ("app", ["app"]),                      # composition root, path table, start-up
]

# The folders of the tree that are read, besides src/.
CHECKED = ["src", "demo_backend", "tests", "benchmarks"]
# What demo_backend/ may include of src/: the layers it stands on.
DEMO_LAYERS = {"core", "platform", "network"}
# Beyond them, the one part of i18n the demo writes its Arabic answers with, as the server does: the
# formatters and plural rules (Arabic digits, counted words). The app's text tables stay out of it.
DEMO_I18N = "i18n/localization/"
# Includes of app/ from outside it that are part of the design: (folder of the including file,
# included file or folder). The GUI fixture stands on the program's own binding table, and the
# page-scale and page-switch benchmarks time the program's own pages.
APP_INCLUDES = [
    ("tests/app/", "src/app/"),                          # the tests of app/ itself
    ("tests/", "src/app/di/app_bindings.h"),             # the fixture's bindings (tests/support/app_world.h)
    ("benchmarks/", "src/app/di/app_bindings.h"),
    ("benchmarks/page_scale/", "src/app/velmora_events_app.h"),
    ("benchmarks/page_switch/", "src/app/velmora_events_app.h"),
    ("benchmarks/page_switch/", "src/app/di/composition_root.h"),
]

# C++ files by how their names end; a fixture kept as text (".cpp.txt") is not one.
CPP_EXTENSIONS = (".h", ".hh", ".hpp", ".hxx", ".h++", ".inl", ".ipp", ".tpp", ".tcc", ".inc", ".def",
                  ".c", ".cc", ".cpp", ".cxx", ".c++", ".cppm", ".ixx")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
PAGE = re.compile(r"_pages?\.h$")


def _rank(path):
    """(rank, layer name) of a path relative to src/, or None when no layer holds it."""
    parts = path.split("/")
    best = None
    for rank, (name, patterns) in enumerate(LAYERS):
        for pattern in patterns:
            pat = pattern.split("/")
            if len(parts) > len(pat) and all(fnmatch.fnmatchcase(p, q) for p, q in zip(parts, pat)):
                if best is None or len(pat) > best[0]:
                    best = (len(pat), rank, name)
    return None if best is None else best[1:]


def _feature(path):
    parts = path.split("/")
    return parts[1] if parts[0] == "features" and len(parts) > 2 else None


def _is_model(path):
    parts = path.split("/")
    return len(parts) > 3 and parts[0] == "features" and parts[2] in ("domain", "data", "providers")


class _Tree:
    def __init__(self, root):
        self.root = root
        self.tops = {}
        for area in CHECKED + ["runner"]:
            full = os.path.join(root, area)
            self.tops[area] = {d for d in os.listdir(full) if os.path.isdir(os.path.join(full, d))} \
                if os.path.isdir(full) else set()

    def resolve(self, including, target, quoted):
        """The repository path an include names ("src/kit/x.h"), or None for one outside the tree
        (Qt, the standard library, a generated file)."""
        target = target.replace("\\", "/")
        here = os.path.dirname(including)
        if quoted and (target.startswith("./") or target.startswith("../")):
            joined = os.path.normpath(os.path.join(here, target)).replace(os.sep, "/")
            return None if joined.startswith("..") else joined
        if quoted and "/" not in target:
            return None  # a file beside it or a generated file
        first = target.split("/")[0]
        if first in self.tops["src"]:
            return "src/" + target
        if first in CHECKED or first == "runner":
            return target
        if including.startswith("tests/") and first in self.tops["tests"]:
            return "tests/" + target  # tests/ is an include folder of the tests
        if quoted and os.path.exists(os.path.join(self.root, here, target)):
            return os.path.normpath(os.path.join(here, target)).replace(os.sep, "/")
        return None


def _app_include_allowed(including, target):
    return any(including.startswith(folder) and (target == allowed or (allowed.endswith("/") and
                                                                        target.startswith(allowed)))
               for folder, allowed in APP_INCLUDES)


def _judge(including, target):
    """Why `including` may not include `target` (both repository paths), or None."""
    area = including.split("/")[0]
    theirs_area = target.split("/")[0]
    if theirs_area in ("tests", "benchmarks", "runner") and area in ("src", "demo_backend"):
        return f"{area}/ may not include {theirs_area}/"
    own = _rank(including[len("src/"):]) if area == "src" else None
    if theirs_area == "demo_backend" and area == "src":
        return None if own[1] == "app" else "only app/ chooses the demo backend"
    if theirs_area != "src":
        return None
    target_rel = target[len("src/"):]
    theirs = _rank(target_rel)
    if theirs is None:
        return "which is in no layer"
    if area == "src":
        rel = including[len("src/"):]
        if theirs[0] > own[0]:
            return f"{own[1]} may not include {theirs[1]} (a layer above)"
        if _is_model(rel) and theirs[1] == "kit":
            return "a feature's domain, data and providers include no kit/ (they link no widget module)"
        if (_feature(rel) and _feature(target_rel) and _feature(rel) != _feature(target_rel)
                and PAGE.search(target_rel)):
            return "another feature's page (go there by its route)"
    if area == "demo_backend" and theirs[1] not in DEMO_LAYERS and not target_rel.startswith(DEMO_I18N):
        return f"the demo backend stands on {', '.join(sorted(DEMO_LAYERS))} only, not {theirs[1]}"
    if area in ("tests", "benchmarks") and theirs[1] == "app" and not _app_include_allowed(including, target):
        return f"{area}/ may include anything but app/ (test the libraries below it)"
    return None


def check(root):
    """Every finding in the tree at `root`, as "file:line: why" with file relative to root."""
    tree = _Tree(root)
    findings = []
    for area in CHECKED:
        top = os.path.join(root, area)
        for dirpath, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(CPP_EXTENSIONS):
                    continue
                full = os.path.join(dirpath, name)
                shown = os.path.relpath(full, root).replace(os.sep, "/")
                if area == "src" and _rank(shown[len("src/"):]) is None:
                    findings.append(f"{shown}:1: src/{shown.split('/')[1]}/ is in no layer (scripts/check_layers.py LAYERS)")
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        written = match.group(1) or match.group(2)
                        target = tree.resolve(shown, written, match.group(1) is not None)
                        if target is None:
                            continue
                        why = _judge(shown, target)
                        if why:
                            findings.append(f"{shown}:{number}: includes {written}: {why}")
    return findings


# The fixture of --self-test: files and their include lines, and the findings they must give.
FIXTURE = {
    "src/core/money.h": [],
    "src/core/bad.h": ['"kit/button.h"'],                                     # up
    "src/core/angled.hpp": ["<kit/button.h>"],                                # up, in brackets, a .hpp
    "src/core/spaced.inl": ['  #  include   "kit/button.h"'],                 # up, spaced, an .inl
    "src/core/rooted.cc": ['"src/kit/button.h"'],                             # up, from the root, a .cc
    "src/core/texts.def": ['"i18n/texts.h"'],                                 # up, a .def
    "src/kit/button.h": ['"core/money.h"', '"i18n/texts.h"', "<QString>"],    # down: fine
    "src/kit/parts/round.h": ['"../button.h"', '"../../features/halls/hall_page.h"'],   # beside: fine; up
    "src/i18n/texts.h": ['"core/money.h"', '"texts_generated.h"'],
    "src/shared/venue_scope.h": ['"features/venues/providers/venue_providers.h"',   # a feature's model: fine
                                 '"features/venues/venue_page.h"'],                  # a feature's page: up
    "src/shared/links.h": ['"app/app_start.h"'],                              # the top: up
    "src/shared/demo.h": ['"demo_backend/demo.h"'],                           # the demo: only app/
    "src/features/venues/providers/venue_providers.h": ['"features/venues/domain/venue.h"',
                                                        '"shared/venue_scope.h"',   # model to shared: up
                                                        '"kit/button.h"'],          # model to kit
    "src/features/venues/domain/venue.h": ['"../../../kit/button.h"',         # model to kit, relative
                                           '"core/money.h"'],
    "src/features/venues/data/venue_reader.ipp": ["<kit/button.h>"],         # model to kit, brackets
    "src/features/venues/venue_page.h": ['"shared/venue_scope.h"', '"kit/button.h"'],
    "src/features/halls/hall_page.h": ['"features/venues/domain/venue.h"',   # another's model: fine
                                       '"features/venues/venue_page.h"',     # another's page
                                       '"../venues/venue_page.h"',           # the same, relative
                                       '"features/halls/hall_card.h"'],      # its own: fine
    "src/features/halls/hall_card.h": [],
    "src/shell/frame.h": ['"features/halls/hall_page.h"', '"shared/links.h"'],
    "src/app/app_start.h": ['"shell/frame.h"', '"features/halls/hall_page.h"', '"demo_backend/demo.h"'],
    "src/app/di/app_bindings.h": ['"app/app_start.h"'],
    "src/widgets/old.h": [],                                                  # in no layer
    "demo_backend/demo.h": ['"network/client.h"', '"core/money.h"', '"demo_backend/rules.h"'],
    "demo_backend/rules.h": ['"i18n/localization/app_formatters.h"'],     # its formatters: fine
    "demo_backend/images.cpp": ['"kit/button.h"'],                            # the demo on the kit
    "demo_backend/photos.hpp": ["<i18n/texts.h>"],                            # the demo on i18n
    "demo_backend/reach.cc": ['"../src/shared/links.h"'],                     # relative, from the root
    "demo_backend/test_data.h": ['"tests/support/world.h"'],                  # no tests
    "src/network/client.h": ['"tests/support/world.h"'],                      # no tests from src/
    "tests/support/world.h": ['"app/di/app_bindings.h"', '"demo_backend/demo.h"', '"kit/button.h"'],
    "tests/kit/button_test.cpp": ['"support/world.h"', '"kit/button.h"', '"features/halls/hall_page.h"'],
    "tests/kit/start_test.cpp": ['"app/app_start.h"'],                        # a test of the kit on app/
    "tests/kit/start_part.inl": ["<app/app_start.h>"],                        # the same, brackets
    "tests/app/start_test.cpp": ['"app/app_start.h"', '"support/world.h"'],   # the app's own tests: fine
    "benchmarks/lists/lists_bench.cc": ['"shell/frame.h"', '"app/app_start.h"'],   # app/: no
    "benchmarks/page_scale/scale_bench.cpp": ['"app/velmora_events_app.h"', '"app/di/app_bindings.h"'],
    "src/app/velmora_events_app.h": [],
    "tests/kit/fixture.cpp.txt": ['"app/app_start.h"'],                       # not a C++ file
}
EXPECTED = [
    "benchmarks/lists/lists_bench.cc:2: includes app/app_start.h: benchmarks/ may include anything but app/ (test the libraries below it)",
    "demo_backend/images.cpp:1: includes kit/button.h: the demo backend stands on core, network, platform only, not kit",
    "demo_backend/photos.hpp:1: includes i18n/texts.h: the demo backend stands on core, network, platform only, not i18n",
    "demo_backend/reach.cc:1: includes ../src/shared/links.h: the demo backend stands on core, network, platform only, not shared",
    "demo_backend/test_data.h:1: includes tests/support/world.h: demo_backend/ may not include tests/",
    "src/core/angled.hpp:1: includes kit/button.h: core may not include kit (a layer above)",
    "src/core/bad.h:1: includes kit/button.h: core may not include kit (a layer above)",
    "src/core/rooted.cc:1: includes src/kit/button.h: core may not include kit (a layer above)",
    "src/core/spaced.inl:1: includes kit/button.h: core may not include kit (a layer above)",
    "src/core/texts.def:1: includes i18n/texts.h: core may not include i18n (a layer above)",
    "src/features/halls/hall_page.h:2: includes features/venues/venue_page.h: another feature's page (go there by its route)",
    "src/features/halls/hall_page.h:3: includes ../venues/venue_page.h: another feature's page (go there by its route)",
    "src/features/venues/data/venue_reader.ipp:1: includes kit/button.h: a feature's domain, data and providers include no kit/ (they link no widget module)",
    "src/features/venues/domain/venue.h:1: includes ../../../kit/button.h: a feature's domain, data and providers include no kit/ (they link no widget module)",
    "src/features/venues/providers/venue_providers.h:2: includes shared/venue_scope.h: feature model may not include shared (a layer above)",
    "src/features/venues/providers/venue_providers.h:3: includes kit/button.h: a feature's domain, data and providers include no kit/ (they link no widget module)",
    "src/kit/parts/round.h:2: includes ../../features/halls/hall_page.h: kit may not include feature pages (a layer above)",
    "src/network/client.h:1: includes tests/support/world.h: src/ may not include tests/",
    "src/shared/demo.h:1: includes demo_backend/demo.h: only app/ chooses the demo backend",
    "src/shared/links.h:1: includes app/app_start.h: shared may not include app (a layer above)",
    "src/shared/venue_scope.h:2: includes features/venues/venue_page.h: shared may not include feature pages (a layer above)",
    "src/widgets/old.h:1: src/widgets/ is in no layer (scripts/check_layers.py LAYERS)",
    "tests/kit/start_part.inl:1: includes app/app_start.h: tests/ may include anything but app/ (test the libraries below it)",
    "tests/kit/start_test.cpp:1: includes app/app_start.h: tests/ may include anything but app/ (test the libraries below it)",
]


def self_test():
    with tempfile.TemporaryDirectory() as root:
        for path, includes in FIXTURE.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                for target in includes:
                    f.write(target + "\n" if "include" in target else f"#include {target}\n")
        got = check(root)
    return compare("check_layers", got, EXPECTED)


def main(argv):
    if argv[1:2] == ["--self-test"]:
        return self_test()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    return report("check_layers", check(root), "include(s) against the layers (docs/ARCHITECTURE.md, Layout)")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
