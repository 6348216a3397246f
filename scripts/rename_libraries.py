#!/usr/bin/env python3
"""Gives every library the name its folder gives it (cmake/VelmoraTargets.cmake, velmora_library_name).

    python3 scripts/rename_libraries.py            print the renames it would make
    python3 scripts/rename_libraries.py --write    make them in the tree

A library alone in its folder takes the folder's name and its velmora_add_library call drops the
written name (the helper derives it). A folder with several libraries keeps the one already named
after the folder and names the others <folder name>_<part>, written as PART <part>; the part is what
the old name says beyond its folder's words, "presentation", "app" or "ui" (velmora_staff_pages in
src/features/staff/presentation: velmora_staff_presentation_pages). Every mention of an old name in
the CMake files, the scripts and the docs is rewritten; the checkers' own fixtures, which hold wrong
names on purpose, are left alone. Re-runnable: once the names match there is nothing to do, and
scripts/check_library_names.py then finds nothing.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_library_names as names  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REWRITTEN = ("CMakeLists.txt", ".cmake", ".sh", ".md", ".json")
SKIPPED = {"scripts/check_library_names.py", "scripts/check_layers.py", "scripts/rename_libraries.py"}
NOISE = {"velmora", "app", "ui", "presentation", "features"}


def _libraries():
    defined, libraries, links = set(), {}, []
    for area in names.READ:
        for dirpath, dirs, files in os.walk(os.path.join(ROOT, area)):
            dirs[:] = sorted(d for d in dirs if d != "build")
            for file in sorted(files):
                if file == "CMakeLists.txt" or file.endswith(".cmake"):
                    names._read(ROOT, os.path.join(dirpath, file), area, defined, libraries, links)
    return libraries


def _singular(word):
    return word[:-1] if word.endswith("s") else word


def _part(old, folder):
    """What an old name says beyond its folder's feature and the noise words."""
    folder_words = re.split(r"[/_]", folder)
    known = set(folder_words) | {_singular(w) for w in folder_words}
    words = [w for w in old.split("_") if w not in NOISE]
    while words and (words[0] in known or _singular(words[0]) in known):
        words.pop(0)
    return "_".join(words)


def plan():
    """(old name, new name, file, part or None) of each library whose name does not match its folder."""
    renames = []
    for folder, found in sorted(_libraries().items()):
        base = names.folder_name(folder)
        several = len(found) > 1
        # The folder's names already in use, and those given here: two libraries never get one name.
        taken = {w for w, _, _, _ in found}
        for written, part, shown, _ in found:
            if written is None or written == base:
                continue
            if several and written.startswith(base + "_"):
                continue
            if not several:
                renames.append((written, base, shown, None))
                continue
            new_part = _part(written, folder)
            new = f"{base}_{new_part}" if new_part else base
            if new in taken:
                new_part = written.removeprefix("velmora_")
                new = f"{base}_{new_part}"
            taken.add(new)
            renames.append((written, new, shown, new_part or None))
    return renames


def _files():
    for dirpath, dirs, files in os.walk(ROOT):
        rel = os.path.relpath(dirpath, ROOT).replace(os.sep, "/")
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not (rel == "." and d == "build"))
        for file in sorted(files):
            path = os.path.join(dirpath, file)
            shown = os.path.relpath(path, ROOT).replace(os.sep, "/")
            if shown not in SKIPPED and (file == "CMakeLists.txt" or file.endswith(REWRITTEN)):
                yield path


def write(renames):
    mapping = {old: new for old, new, _, _ in renames}
    if not mapping:
        return 0
    pattern = re.compile(r"\b(" + "|".join(sorted(map(re.escape, mapping), key=len, reverse=True)) + r")\b")
    changed = 0
    for path in _files():
        with open(path, encoding="utf-8") as f:
            text = f.read()
        new = pattern.sub(lambda m: mapping[m.group(1)], text)
        if path.endswith("CMakeLists.txt"):
            new = _short_calls(new, renames, path)
        if new != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(new)
            changed += 1
    return changed


def _short_calls(text, renames, path):
    """velmora_add_library(<new name> ...) written as the helper derives it: no name, or PART <part>."""
    shown = os.path.relpath(path, ROOT).replace(os.sep, "/")
    for _, new, file, part in renames:
        if file != shown:
            continue
        call = re.compile(r"velmora_add_library\(\s*" + re.escape(new) + r"(?=\s)")
        text = call.sub("velmora_add_library(" + (f"PART {part}" if part else ""), text)
    return re.sub(r"velmora_add_library\(\s*\n", "velmora_add_library(\n", text)


def main(argv):
    renames = plan()
    for old, new, shown, _ in renames:
        print(f"{shown}: {old} -> {new}")
    if argv[1:2] == ["--write"]:
        print(f"rename_libraries: {len(renames)} name(s), {write(renames)} file(s) rewritten")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
