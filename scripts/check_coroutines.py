#!/usr/bin/env python3
"""Refuses the coroutine patterns that corrupt memory with GCC 12 and QCoro 0.8.

Checks (names as clang-tidy's where it has one, so one NOLINT comment serves both):
  cppcoreguidelines-avoid-reference-coroutine-parameters
      a coroutine (a function or lambda whose body uses co_await, co_return or co_yield) takes a
      parameter by reference: it may dangle once the coroutine suspends.
  cppcoreguidelines-avoid-capturing-lambda-coroutines
      a lambda with captures is a coroutine: a temporary lambda's captures die at the first
      suspension. Allowed with a NOLINT comment where the lambda object outlives the task.
  velmora-co-await-in-braces
      `co_await` inside a braced initialiser (`Foo{co_await x}`, `Ok<T>{co_await x}`), or on a
      value built in braces (`co_await Foo{...}`): GCC 12 destroys such a value twice. Await into a
      named local first, or build the awaited value with parentheses or in a named local.
  velmora-co-return-member
      `co_return m_member;` moves from the member in QCoro 0.8. Return a copy.

A finding is silenced by `// NOLINT(<check>)` on its line or `// NOLINTNEXTLINE(<check>)` on the
line before, with the reason beside it.

The reading is textual (comments and literals removed, brackets matched), fast enough to run over
the whole tree on every CI run. Usage: check_coroutines.py [files...] (default: the C++ files git
knows under src/, tests/, demo_backend/, runner/, benchmarks/).
"""

import os
import re
import subprocess
import sys

KEYWORDS_CO = ("co_await", "co_return", "co_yield")
CONTROL = {"if", "for", "while", "switch", "catch", "return", "co_return", "co_await", "sizeof",
           "decltype", "alignof", "noexcept", "requires", "static_assert", "Q_FOREACH"}
QUALIFIERS = {"const", "noexcept", "override", "final", "mutable", "constexpr", "volatile", "&", "&&"}


def blank_literals(text):
    """Comments, string and character literals replaced by spaces; line breaks kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and i + 1 < n and text[i + 1] == '"' and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")) \
                or (c in "uUL8" and re.match(r'(u8|u|U|L)R"', text[i:i + 4])):
            m = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i + m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:end]))
            i = end
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else " " * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


TOKEN = re.compile(r"[A-Za-z_][A-Za-z0-9_]*|::|->|&&|\d[\w.']*|\S")


class Token:
    __slots__ = ("text", "pos", "match")

    def __init__(self, text, pos):
        self.text, self.pos, self.match = text, pos, None


def tokenize(code):
    tokens = [Token(m.group(0), m.start()) for m in TOKEN.finditer(code)]
    stack = []
    pairs = {")": "(", "]": "[", "}": "{"}
    for i, t in enumerate(tokens):
        if t.text in "([{":
            stack.append(i)
        elif t.text in ")]}":
            # Skip unbalanced closers (macros, preprocessor tricks) instead of failing.
            while stack and tokens[stack[-1]].text != pairs[t.text]:
                stack.pop()
            if stack:
                j = stack.pop()
                tokens[j].match, t.match = i, j
    return tokens


def skip_back_qualifiers(tokens, i):
    """From the token before a `{`, steps back over what may follow a parameter list."""
    while i >= 0:
        t = tokens[i].text
        if t in QUALIFIERS:
            i -= 1
        elif t == ")" and tokens[i].match is not None and tokens[tokens[i].match - 1].text == "noexcept":
            i = tokens[i].match - 2
        else:
            # A trailing return type: `-> Type {`.
            j = i
            depth = 0
            while j >= 0:
                tj = tokens[j].text
                if tj in (">", ")", "]"):
                    if tj in (")", "]") and tokens[j].match is not None:
                        j = tokens[j].match - 1
                        continue
                    depth += 1
                elif tj == "<":
                    depth -= 1
                elif tj == "->" and depth == 0:
                    return skip_back_qualifiers(tokens, j - 1)
                elif tj in ("{", "}", ";", "=", "(", ",") and depth <= 0:
                    break
                j -= 1
            return i
    return i


def classify_brace(tokens, b):
    """('function', params_open) | ('lambda', params_open or None, capture_open) | ('block',) | ('init',)"""
    i = skip_back_qualifiers(tokens, b - 1)
    if i < 0:
        return ("block",)
    t = tokens[i]
    if t.text == "]" and t.match is not None:
        return ("lambda", None, t.match)
    if t.text == ")" and t.match is not None:
        open_ = t.match
        before = tokens[open_ - 1] if open_ > 0 else None
        if before is None:
            return ("block",)
        if before.text == "]" and before.match is not None:
            return ("lambda", open_, before.match)
        if before.text in CONTROL:
            return ("block",)
        if re.match(r"[A-Za-z_~]", before.text) or before.text in (">", "operator"):
            # A constructor's member initialisers: `) : m_a(x), m_b(y) {` - walk back to the
            # constructor's own parameter list.
            k = open_ - 2
            while k >= 0 and tokens[k].text == "::" or (k >= 0 and re.match(r"[A-Za-z_]", tokens[k].text)):
                k -= 1
            if k >= 0 and tokens[k].text in (",", ":"):
                j = k
                while j >= 0 and tokens[j].text != ":":
                    j = (tokens[j].match - 1) if tokens[j].text in (")", "}") and tokens[j].match is not None else j - 1
                if j > 0 and tokens[j - 1].text == ")" and tokens[j - 1].match is not None:
                    return ("function", tokens[j - 1].match)
                return ("block",)
            if before.text in CONTROL:
                return ("block",)
            return ("function", open_)
        return ("block",)
    if t.text in (";", "{", "}", ":", "else", "do", "try") or t.text.startswith("#"):
        return ("block",)
    if t.text == "namespace" or (i > 0 and tokens[i - 1].text in ("namespace", "class", "struct", "enum", "union")):
        return ("block",)
    if t.text in ("class", "struct", "union", "enum", "extern"):
        return ("block",)
    # `class Foo : public Bar {`, `enum class E : int {` and `struct A final {`.
    j = i
    while j >= 0 and tokens[j].text not in (";", "{", "}", "(", "=", ",", "return", "co_return"):
        if tokens[j].text in ("class", "struct", "union", "enum", "namespace", "extern"):
            return ("block",)
        j -= 1
    return ("init",)


def top_level_split(tokens, start, end):
    """Splits tokens[start:end] at commas outside brackets and angle brackets."""
    parts, current, depth = [], [], 0
    i = start
    while i < end:
        t = tokens[i]
        if t.text in "([{" and t.match is not None:
            current.append("(" + ")")  # nested brackets do not matter here
            i = t.match + 1
            continue
        if t.text == "<":
            depth += 1
        elif t.text == ">" and depth > 0:
            depth -= 1
        elif t.text == "," and depth == 0:
            parts.append(current)
            current = []
            i += 1
            continue
        elif depth > 0:
            i += 1
            continue
        current.append(t.text)
        i += 1
    if current:
        parts.append(current)
    return parts


def nolint(lines, line, check):
    def says(text):
        m = re.search(r"NOLINT(NEXTLINE)?(\(([^)]*)\))?", text)
        return m and (m.group(2) is None or check in [c.strip() for c in m.group(3).split(",")] or "*" in m.group(3))
    here = lines[line - 1] if line - 1 < len(lines) else ""
    before = lines[line - 2] if line >= 2 else ""
    return (says(here) and "NOLINTNEXTLINE" not in here) or ("NOLINTNEXTLINE" in before and says(before))


def check_file(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    if not any(k in text for k in KEYWORDS_CO):
        return []
    lines = text.split("\n")
    code = blank_literals(text)
    tokens = tokenize(code)
    line_of = lambda pos: code.count("\n", 0, pos) + 1

    # Innermost enclosing bracket of each token.
    parent = [None] * len(tokens)
    stack = []
    for i, t in enumerate(tokens):
        parent[i] = stack[-1] if stack else None
        if t.text in "([{" and t.match is not None:
            stack.append(i)
        elif t.text in ")]}" and stack and stack[-1] == t.match:
            stack.pop()

    kinds = {}

    def kind(b):
        if b not in kinds:
            kinds[b] = classify_brace(tokens, b)
        return kinds[b]

    findings = []
    coroutines = {}
    for i, t in enumerate(tokens):
        if t.text not in KEYWORDS_CO:
            continue
        in_braces = False
        p = parent[i]
        body = None
        while p is not None:
            if tokens[p].text == "{":
                k = kind(p)
                if k[0] in ("function", "lambda"):
                    body = p
                    break
                if k[0] == "init":
                    in_braces = True
                elif k[0] == "block":
                    # A statement block: braces above it no longer hold this expression.
                    pass
            p = parent[p]
        if t.text == "co_await" and in_braces and body is not None:
            # Only braces between the await and its statement count.
            q = parent[i]
            hit = False
            while q is not None and q != body:
                if tokens[q].text == "{" and kind(q)[0] == "block":
                    break
                if tokens[q].text == "{" and kind(q)[0] == "init":
                    hit = True
                    break
                q = parent[q]
            if hit:
                findings.append((line_of(t.pos), "velmora-co-await-in-braces",
                                 "co_await inside a braced initialiser: GCC 12 destroys the awaited value twice; "
                                 "await into a named local first"))
        if t.text == "co_await":
            # `co_await Foo{...}`, `co_await ns::Foo<T>{...}`.
            j, angle = i + 1, 0
            while j < len(tokens):
                tj = tokens[j].text
                if tj == "<":
                    angle += 1
                elif tj == ">" and angle > 0:
                    angle -= 1
                elif angle == 0 and not (re.fullmatch(r"[A-Za-z_]\w*", tj) or tj == "::"):
                    break
                j += 1
            if j > i + 1 and j < len(tokens) and tokens[j].text == "{" and tokens[j - 1].text not in KEYWORDS_CO:
                findings.append((line_of(t.pos), "velmora-co-await-in-braces",
                                 "co_await on a value built in braces: GCC 12 destroys the awaiter twice; "
                                 "build it in a named local or with parentheses"))
        if t.text == "co_return" and i + 2 < len(tokens) and re.fullmatch(r"m_\w+", tokens[i + 1].text) \
                and tokens[i + 2].text == ";":
            findings.append((line_of(t.pos), "velmora-co-return-member",
                             f"co_return {tokens[i + 1].text}; moves from the member (QCoro 0.8): return a copy"))
        if body is not None:
            coroutines.setdefault(body, t)

    for body, first in coroutines.items():
        k = kinds[body]
        params_open = k[1]
        where = line_of(tokens[body].pos)
        if k[0] == "lambda":
            cap_open = k[2]
            cap_close = tokens[cap_open].match
            captures = [tok.text for tok in tokens[cap_open + 1:cap_close]]
            if captures:
                findings.append((line_of(tokens[cap_open].pos), "cppcoreguidelines-avoid-capturing-lambda-coroutines",
                                 f"lambda coroutine with captures [{' '.join(captures)}]: the captures die with a "
                                 "temporary lambda at the first suspension; pass them as parameters"))
        if params_open is not None:
            close = tokens[params_open].match
            for part in top_level_split(tokens, params_open + 1, close):
                # Default arguments do not matter.
                if "=" in part:
                    part = part[:part.index("=")]
                if "&" in part or "&&" in part:
                    findings.append((line_of(tokens[params_open].pos),
                                     "cppcoreguidelines-avoid-reference-coroutine-parameters",
                                     f"coroutine parameter taken by reference ({' '.join(part)}): it may dangle once "
                                     "the coroutine suspends; take it by value"))
    return [(path, line, check, message) for line, check, message in findings if not nolint(lines, line, check)]


def default_files():
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True, check=True).stdout.strip()
    listed = subprocess.run(["git", "ls-files", "--", "src", "tests", "demo_backend", "runner", "benchmarks"],
                            capture_output=True, text=True, check=True, cwd=root).stdout.split()
    return [os.path.join(root, f) for f in listed if f.endswith((".cpp", ".h", ".hpp", ".cc"))]


def self_test(path):
    """Checks `path`, whose lines ending in `// expect: <check>` are the only ones to be reported."""
    with open(path, encoding="utf-8") as f:
        expected = {(n, m.group(1)) for n, line in enumerate(f.read().split("\n"), 1)
                    for m in [re.search(r"// expect: (\S+)\s*$", line)] if m}
    found = {(line, check) for _, line, check, _ in check_file(path)}
    for line, check in sorted(found - expected):
        print(f"{path}:{line}: unexpected {check}")
    for line, check in sorted(expected - found):
        print(f"{path}:{line}: missed {check}")
    print(f"{len(expected & found)} passed, {len(found ^ expected)} failed")
    return 0 if found == expected and expected else 1


def main(argv):
    if len(argv) == 3 and argv[1] == "--self-test":
        return self_test(argv[2])
    files = argv[1:] or default_files()
    findings = []
    for path in files:
        findings.extend(check_file(path))
    root = os.getcwd()
    for path, line, check, message in sorted(findings):
        print(f"{os.path.relpath(path, root)}:{line}: {message} [{check}]")
    print(f"check_coroutines: {len(files)} files, {len(findings)} findings", file=sys.stderr)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
