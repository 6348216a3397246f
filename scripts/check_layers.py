#!/usr/bin/env python3
"""The layers of the source tree: every include under src/ points down (docs/ARCHITECTURE.md).

    python3 scripts/check_layers.py               check src/; each finding as file:line: why
    python3 scripts/check_layers.py --self-test   check a small fixture tree made in a temporary folder

A file may include its own layer and the layers listed before it in LAYERS, never one after it.
A folder of src/ that is in no layer is a finding too: a new area takes its place in the table.
Besides the order, a feature never includes another feature's page (`*_page.h`, `*_pages.h`):
it goes there by a route. app/ is the top layer, so nothing outside it includes it.
"""
import fnmatch
import os
import re
import sys
import tempfile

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

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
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


def check(src):
    """Every finding under the folder `src`, as "file:line: why" with file relative to src/.."""
    tops = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))}
    findings = []
    for dirpath, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".def")):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            shown = "src/" + rel
            own = _rank(rel)
            if own is None:
                findings.append(f"{shown}:1: src/{rel.split('/')[0]}/ is in no layer (scripts/check_layers.py LAYERS)")
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    if target.split("/")[0] not in tops:
                        continue  # a file beside it, a generated file, or outside src/
                    theirs = _rank(target)
                    where = f"{shown}:{number}"
                    if theirs is None:
                        findings.append(f"{where}: includes {target}, which is in no layer")
                    elif theirs[0] > own[0]:
                        findings.append(f"{where}: includes {target}: {own[1]} may not include {theirs[1]} (a layer above)")
                    elif (_feature(rel) and _feature(target) and _feature(rel) != _feature(target)
                          and PAGE.search(target)):
                        findings.append(f"{where}: includes {target}: another feature's page (go there by its route)")
    return findings


# The fixture of --self-test: files and their includes, and the findings they must give.
FIXTURE = {
    "core/money.h": [],
    "core/bad.h": ["kit/button.h"],                                            # up
    "kit/button.h": ["core/money.h", "i18n/texts.h"],                          # down: fine
    "i18n/texts.h": ["core/money.h"],
    "shared/venue_scope.h": ["features/venues/providers/venue_providers.h",    # a feature's model: fine
                             "features/venues/venue_page.h"],                  # a feature's page: up
    "shared/links.h": ["app/app_start.h"],                                     # the top: up
    "features/venues/providers/venue_providers.h": ["features/venues/domain/venue.h",
                                                    "shared/venue_scope.h"],   # model to shared: up
    "features/venues/domain/venue.h": [],
    "features/venues/venue_page.h": ["shared/venue_scope.h", "kit/button.h"],
    "features/halls/hall_page.h": ["features/venues/domain/venue.h",           # another's model: fine
                                   "features/venues/venue_page.h",             # another's page
                                   "features/halls/hall_card.h"],              # its own: fine
    "features/halls/hall_card.h": [],
    "shell/frame.h": ["features/halls/hall_page.h", "shared/links.h"],
    "app/app_start.h": ["shell/frame.h", "features/halls/hall_page.h"],
    "widgets/old.h": [],                                                          # in no layer
}
EXPECTED = [
    "src/core/bad.h:1: includes kit/button.h: core may not include kit (a layer above)",
    "src/features/halls/hall_page.h:2: includes features/venues/venue_page.h: another feature's page (go there by its route)",
    "src/features/venues/providers/venue_providers.h:2: includes shared/venue_scope.h: feature model may not include shared (a layer above)",
    "src/shared/links.h:1: includes app/app_start.h: shared may not include app (a layer above)",
    "src/shared/venue_scope.h:2: includes features/venues/venue_page.h: shared may not include feature pages (a layer above)",
    "src/widgets/old.h:1: src/widgets/ is in no layer (scripts/check_layers.py LAYERS)",
]


def self_test():
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "src")
        for path, includes in FIXTURE.items():
            full = os.path.join(src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write("".join(f'#include "{target}"\n' for target in includes))
        got = sorted(check(src))
    expected = sorted(EXPECTED)
    if got != expected:
        print("check_layers self-test failed.\nexpected:\n  " + "\n  ".join(expected) + "\ngot:\n  " + "\n  ".join(got))
        return 1
    print(f"check_layers self-test: {len(got)} findings as expected")
    return 0


def main(argv):
    if argv[1:2] == ["--self-test"]:
        return self_test()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    findings = check(os.path.join(root, "src"))
    for finding in findings:
        print(finding)
    if findings:
        print(f"check_layers: {len(findings)} include(s) against the layers (docs/ARCHITECTURE.md, Layout)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
