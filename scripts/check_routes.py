#!/usr/bin/env python3
"""Paths are built by `Routes` (src/shared/navigation/routes.h), never spelled where a page navigates.

    python3 scripts/check_routes.py               check src/; each finding as file:line: why
    python3 scripts/check_routes.py --self-test   check the fixture below

A finding is a navigation call whose location argument is a literal path: `goToLocation(this,
QStringLiteral("/events"))`, `navigator(u"/x"_s)`, `->read(accountNavigatorProvider)("/my-work")`.
A literal that only joins a built path (`Routes::booking(id) + QStringLiteral("/edit")`) is the
builders' business: routes.cpp, the router's path table (app/router/) and the redirects are
where paths are written, so they are not checked.
"""
import os
import re
import sys

# Where paths are meant to be spelled.
EXEMPT = ("shared/navigation/", "app/router/")

# The start of a navigation call; the text up to its closing parenthesis is its arguments.
CALL = re.compile(r"\bgoToLocation\s*\(|\(\s*accountNavigatorProvider\s*\)\s*\(")
# A string literal starting with "/" (plain, u"", QStringLiteral, QLatin1String …).
LITERAL_PATH = re.compile(r'(?:QStringLiteral|QLatin1String|QLatin1StringView|u8?|L)?\(?\s*u?"/')
COMMENT = re.compile(r"//.*$")


def arguments(text, start):
    """The text from `start` (just after an opening parenthesis) to its matching close."""
    depth = 1
    i = start
    in_string = False
    while i < len(text) and depth:
        c = text[i]
        if in_string:
            if c == "\\":
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        elif c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        i += 1
    return text[start:i - 1]


def findings_in(relative, text):
    found = []
    lines = [COMMENT.sub("", line) for line in text.split("\n")]
    code = "\n".join(lines)
    for call in CALL.finditer(code):
        args = arguments(code, call.end())
        # The location is the last argument of goToLocation and the only one of a navigator; a
        # literal path in it is spelled by hand unless it is joined to a path before it.
        location = args.split(",", 1)[1] if call.group(0).startswith("goToLocation") and "," in args else args
        spelled = [m for m in LITERAL_PATH.finditer(location) if not location[: m.start()].rstrip().endswith("+")]
        if spelled:
            line = code.count("\n", 0, call.start()) + 1
            found.append(f"{relative}:{line}: a literal path in a navigation call; build it with Routes::")
    return found


def check(src):
    findings = []
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, src).replace(os.sep, "/")
            if relative.startswith(EXEMPT):
                continue
            with open(path, encoding="utf-8") as handle:
                findings.extend(findings_in(relative, handle.read()))
    return sorted(findings)


FIXTURE = '''
void a() { goToLocation(this, QStringLiteral("/events")); }                 // 2: literal
void b() { goToLocation(this, Routes::event(id)); }                          // fine
void c() { goToLocation(self, editing ? Routes::booking(id) : QStringLiteral("/bookings")); }  // 4: literal
void d() { found->read(accountNavigatorProvider)(QStringLiteral("/my-work")); }  // 5: literal
void e() { goToLocation(this, buildLocation(Routes::login, {{QStringLiteral("reset"), QStringLiteral("1")}})); }  // fine
void f() { goToLocation(this, Routes::booking(id) + QStringLiteral("/edit")); }  // fine: joins a built path
void g() { goToLocation(this,
                        u"/venues"_s); }                                     // 8: literal over lines
// goToLocation(this, QStringLiteral("/in-a-comment"));                       fine
void h() { label->setText(QStringLiteral("/not-a-navigation")); }            // fine
'''
EXPECTED = [f"fixture.cpp:{n}: a literal path in a navigation call; build it with Routes::" for n in (2, 4, 5, 8)]


def self_test():
    got = findings_in("fixture.cpp", FIXTURE)
    if got != EXPECTED:
        print("check_routes self-test failed.\nexpected:\n  " + "\n  ".join(EXPECTED) + "\ngot:\n  " + "\n  ".join(got))
        return 1
    print(f"check_routes self-test: {len(got)} findings as expected")
    return 0


def main(argv):
    if argv[1:2] == ["--self-test"]:
        return self_test()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    findings = check(os.path.join(root, "src"))
    for finding in findings:
        print(finding)
    if findings:
        print(f"check_routes: {len(findings)} navigation call(s) with a literal path (use Routes::)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
