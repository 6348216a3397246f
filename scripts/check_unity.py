#!/usr/bin/env python3
"""Finds the names that make files clash in a unity batch, before the compiler does.

In the `ci` build the sources of a target are compiled several to one file (unity batches). Two
files of one target that each define a file-local name of the same spelling (in an anonymous
namespace, or `static` at namespace scope, or in a namespace the file opens with a
`using namespace` directive, which reaches the files after it) then define it twice, or make calls
ambiguous; a
`#define` of one file reaches the files after it; two `Q_DECLARE_METATYPE(T)` of one type are
two definitions of one specialisation. Which files share a batch changes whenever a
file is added, so any two files of the same target count, not only today's neighbours.

Reads the unity files CMake generated in a configured build folder (default build/ci; configure it
with `cmake --preset ci`), so the files kept out with UNITY_EXCLUDE are already left aside. For each
name defined file-locally in two or more files of one target it prints the files and lines.
Rename one (name the helper after what it is for, or put it in a named detail namespace), or keep
the file out of the batches (`UNITY_EXCLUDE file.cpp` in the target's CMakeLists.txt).

Overloads of one name with different parameters are reported too: they compile, but a call that
fits both becomes ambiguous. A name that is meant to be repeated (none so far) can be silenced by
`// NOLINT(velmora-unity-clash)` on its line.

Usage: check_unity.py [build folder]
       check_unity.py --self-test files...   (the CTest test: the files as one target; exactly
                                              the lines marked "expect: velmora-unity-clash")
"""

import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_coroutines import blank_literals  # noqa: E402  (same reading of comments and literals)

CHECK = "velmora-unity-clash"
TOKEN = re.compile(r"[A-Za-z_][A-Za-z0-9_]*|::|\S")
SKIP_STATEMENT = {"using", "namespace", "friend", "template", "typedef", "extern", "static_assert",
                  "Q_DECLARE_METATYPE", "Q_LOGGING_CATEGORY", "Q_DECLARE_LOGGING_CATEGORY"}
NOT_NAMES = {"const", "constexpr", "inline", "static", "struct", "class", "enum", "union", "operator",
             "unsigned", "signed", "int", "char", "bool", "double", "float", "void", "auto", "long",
             "short", "noexcept", "override", "final", "mutable", "volatile", "thread_local",
             "consteval", "constinit", "typename", "decltype"}


def tokens(text):
    """(token, line) pairs of the code, preprocessor lines left out."""
    out = []
    for line_no, line in enumerate(text.split("\n"), 1):
        if line.lstrip().startswith("#"):
            continue
        for m in TOKEN.finditer(line):
            out.append((m.group(0), line_no))
    return out


def preprocessor_lines(text):
    """Logical preprocessor lines (continuations joined) with their first line number."""
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        if lines[i].lstrip().startswith("#"):
            start = i
            joined = lines[i]
            while joined.endswith("\\") and i + 1 < len(lines):
                i += 1
                joined = joined[:-1] + " " + lines[i]
            yield start + 1, joined
        i += 1


def statement_name(stmt):
    """The name a namespace-scope declaration introduces, or None."""
    words = [t for t, _ in stmt]
    # template <...> prefix
    while words[:1] == ["template"]:
        depth = 0
        for k, w in enumerate(words):
            if w == "<":
                depth += 1
            elif w == ">":
                depth -= 1
                if depth == 0:
                    words = words[k + 1:]
                    stmt = stmt[k + 1:]
                    break
        else:
            return None
    if not words or words[0] in SKIP_STATEMENT:
        if words[:1] == ["using"] and len(words) >= 3 and words[2] == "=":
            return stmt[1]
        return None
    for k, w in enumerate(words):
        if w in ("struct", "class", "union", "enum"):
            j = k + 1
            if j < len(words) and words[j] in ("class", "struct"):
                j += 1
            while j < len(words) and words[j] in ("[", "alignas") or (j < len(words) and words[j].startswith("[[")):
                j += 1
            if j < len(words) and re.match(r"[A-Za-z_]", words[j]):
                # `struct X` as the start of a declaration; `static struct X x` names a variable, rare
                return stmt[j]
            return None
        if w in ("(", "=", "{", "[", ";", ":"):
            break
    # first top-level `(`, `=`, `{`, `[` or the end: the name is the identifier before it
    depth = 0
    for k, w in enumerate(words):
        if w == "<":
            depth += 1
        elif w == ">" and depth:
            depth -= 1
        elif depth == 0 and w in ("(", "=", "{", "[", ";"):
            break
    else:
        k = len(words)
    j = k - 1
    if j >= 0 and words[j] == ">":  # a template specialisation's arguments: skip them
        return None
    if j >= 0 and re.match(r"[A-Za-z_]\w*$", words[j]) and words[j] not in NOT_NAMES:
        if j >= 1 and words[j - 1] in ("operator", "::", "~"):
            return None
        if words[j].isupper() and len(words[j]) > 2 and k < len(words) and words[k] == "(" and j == 0:
            return None  # a macro used at namespace scope (Q_..., VELMORA_...)
        return stmt[j]
    return None


def file_local_names(path):
    """(name, line) of every file-local definition and every #define of a source file."""
    text = blank_literals(open(path, encoding="utf-8", errors="replace").read())
    found = []
    for line_no, line in preprocessor_lines(text):
        m = re.match(r"\s*#\s*define\s+([A-Za-z_]\w*)", line)
        if m:
            found.append(("#define " + m.group(1), line_no))
    # Namespaces this file opens with a using-directive: their names reach every later file of the
    # batch as if declared in the enclosing namespace, so they count as file-local there.
    opened = {m.group(1).split("::")[-1] for m in re.finditer(r"\busing\s+namespace\s+([A-Za-z_][\w:]*)\s*;", text)}
    toks = tokens(text)
    # scope stack: "ns:<name>" (named namespace), "anon" (anonymous namespace), "block" (anything else)
    stack = []
    stmt = []
    i = 0
    n = len(toks)
    while i < n:
        t, line = toks[i]
        at_namespace_scope = all(s != "block" for s in stack)
        if t == "{":
            if at_namespace_scope:
                words = [w for w, _ in stmt]
                if words and words[0] == "namespace":
                    stack.append("anon" if len(words) == 1 else "ns:" + "".join(words[1:]))
                    stmt = []
                    i += 1
                    continue
                if words[:2] == ["extern", "C"] or words == ["extern"]:
                    stack.append("ns:")
                    stmt = []
                    i += 1
                    continue
                record(stmt, stack, found, opened)
            stack.append("block")
            stmt = []
        elif t == "}":
            if stack:
                stack.pop()
            stmt = []
        elif t == ";":
            if at_namespace_scope:
                record(stmt, stack, found, opened)
            stmt = []
        elif t == "=" and at_namespace_scope and stmt and paren_depth(stmt) == 0:
            # an initialiser: the name is before it; skip to the end of the statement
            record(stmt + [(t, line)], stack, found, opened)
            depth = 0
            while i < n:
                w = toks[i][0]
                if w in "({[":
                    depth += 1
                elif w in ")}]":
                    depth -= 1
                elif w == ";" and depth == 0:
                    break
                i += 1
            stmt = []
        elif at_namespace_scope and not stmt and re.fullmatch(r"[A-Z][A-Z0-9_]+", t) and i + 1 < n \
                and toks[i + 1][0] == "(":
            # a macro used at namespace scope, often without a semicolon: its arguments are skipped
            depth = 0
            j = i + 1
            while j < n:
                depth += (toks[j][0] == "(") - (toks[j][0] == ")")
                if depth == 0:
                    break
                j += 1
            if t == "Q_DECLARE_METATYPE":
                # a specialisation of QMetaTypeId: twice in one batch is a redefinition, whatever
                # namespace the file is in
                found.append((t + "(" + "".join(w for w, _ in toks[i + 2:j]) + ")", line))
            i = j + 1
            if i < n and toks[i][0] == ";":
                i += 1
            continue
        elif at_namespace_scope:
            stmt.append((t, line))
        i += 1
    return found


def paren_depth(stmt):
    depth = 0
    for w, _ in stmt:
        depth += (w == "(") - (w == ")")
    return depth


def record(stmt, stack, found, opened=frozenset()):
    if not stmt:
        return
    words = [w for w, _ in stmt]
    head = words[:words.index("(")] if "(" in words else words
    in_opened = any(s.startswith("ns:") and s[3:].split("::")[-1] in opened for s in stack)
    local = "anon" in stack or "static" in head or in_opened
    if not local:
        return
    name = statement_name(stmt)
    if name:
        # names in different named namespaces do not meet, unless a using-directive opens them
        parts = []
        for s in stack:
            if s.startswith("ns:") and s[3:]:
                names = s[3:].split("::")
                parts.extend(names[:-1] if names[-1] in opened else names)
        scope = "::".join(parts)
        found.append(((scope + "::" if scope else "") + name[0], name[1]))


def unity_targets(build):
    """{target folder: [source paths]} from the unity files of a configured build."""
    targets = collections.defaultdict(list)
    # the unity files the build uses (a folder may keep older ones that no batch uses any more)
    ninja = open(os.path.join(build, "build.ninja"), encoding="utf-8").read()
    unity_files = set(re.findall(r"(/\S+/Unity/unity_\d+_cxx\.cxx)(?=\s)", ninja))
    for unity in sorted(unity_files):
        target = os.path.dirname(os.path.dirname(unity))
        for m in re.finditer(r'#include\s+"([^"]+)"', open(unity, encoding="utf-8").read()):
            targets[target].append(m.group(1))
    return targets


# Where the build puts the sources it makes.
GENERATED = "/generated/"


def clashes(sources):
    """[(name, [(file, line)...])] of the file-local names found in two or more of `sources`."""
    seen = collections.defaultdict(list)
    for src in sources:
        # Sources the build makes (the app's text tables, under the build folder) give each of their
        # names the area's own prefix; before the first build they are not there at all.
        if not os.path.exists(src) or GENERATED in src:
            continue
        lines = open(src, encoding="utf-8", errors="replace").read().split("\n")
        for name, line in file_local_names(src):
            if f"NOLINT({CHECK})" in lines[line - 1]:
                continue
            seen[name].append((src, line))
    return [(name if name.startswith("Q_") else name.split("::")[-1], places) for name, places in sorted(seen.items())
            if len({p for p, _ in places}) > 1]


def self_test(files):
    """Checks the fixture files as one target: exactly the lines marked `expect: <check>`."""
    expected = set()
    for f in files:
        for no, line in enumerate(open(f, encoding="utf-8").read().split("\n"), 1):
            if "expect: " + CHECK in line:
                expected.add((f, no))
    reported = {place for _, places in clashes(files) for place in places}
    for f, no in sorted(expected - reported):
        print(f"self-test: {f}:{no}: expected a finding, none reported")
    for f, no in sorted(reported - expected):
        print(f"self-test: {f}:{no}: reported, not expected")
    ok = expected == reported and expected
    print(f"check_unity self-test: {len(expected)} expected, {len(reported)} reported: {'ok' if ok else 'FAILED'}")
    return 0 if ok else 1


def main():
    if sys.argv[1:2] == ["--self-test"]:
        return self_test(sys.argv[2:])
    build = sys.argv[1] if len(sys.argv) > 1 else "build/ci"
    targets = unity_targets(build) if os.path.exists(os.path.join(build, "build.ninja")) else {}
    if not targets:
        print(f"check_unity: no unity files under {build}: configure it first (cmake --preset ci)",
              file=sys.stderr)
        return 2
    sys.stdout.reconfigure(line_buffering=True)
    findings = 0
    root = os.getcwd()
    for target, sources in sorted(targets.items()):
        for name, places in clashes(sources):
            findings += 1
            where = ", ".join(f"{os.path.relpath(p, root)}:{l}" for p, l in places)
            print(f"{CHECK}: `{name}` is file-local in {len({p for p, _ in places})} files of "
                  f"{os.path.basename(target).removesuffix('.dir')}: {where}")
    print(f"check_unity: {sum(len(s) for s in targets.values())} files in {len(targets)} targets, "
          f"{findings} findings", file=sys.stderr, flush=True)
    if findings:
        print("Rename one (a name of its own, or a named detail namespace) or add the file to the "
              "target's UNITY_EXCLUDE: docs/build.md, \"Unity builds\".", file=sys.stderr)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
