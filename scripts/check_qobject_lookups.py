#!/usr/bin/env python3
"""Lookups of QObjects by class (findChild, findChildren, qobject_cast) name a class with Q_OBJECT.

    python3 scripts/check_qobject_lookups.py               check the tree; each finding as file:line: why
    python3 scripts/check_qobject_lookups.py --self-test   check a small fixture tree made in a temporary folder

A class without Q_OBJECT has its base's meta-object: `findChild<Page *>()` on such a class compiles and
returns the first child of the base class (any label, any widget), and the cast that follows is
undefined behaviour that only UndefinedBehaviorSanitizer's vptr check sees, after a whole sanitized
build and run. So a lookup that names a class defined in this tree must name one that declares
Q_OBJECT in its own body. Qt's classes and others defined outside the tree are not read.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_coroutines import blank_literals  # noqa: E402
from check_findings import report, self_test_on_tree  # noqa: E402

READ = ["src", "demo_backend", "runner", "tests", "benchmarks"]
EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".inl")
CLASS = re.compile(r"\b(?:class|struct)\s+(?:alignas\s*\([^)]*\)\s*)?(\w+)\s*(?:final\s*)?(?::[^;{()]*)?\{")
TEMPLATE_PARAMETER = re.compile(r"\btemplate\s*<([^<>]*)>")
LOOKUP = re.compile(r"\b(findChild|findChildren|qobject_cast)\s*<\s*(?:const\s+)?((?:\w+::)*\w+)\s*(?:const\s*)?\*")


def _own_body_has_qobject(text, start):
    """Whether the class body opening at text[start] == "{" has Q_OBJECT at its own level."""
    depth, i = 0, start
    while i < len(text):
        c = text[i]
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return False
        elif depth == 1 and text.startswith("Q_OBJECT", i) and not (text[i - 1].isalnum() or text[i - 1] == "_"):
            end = i + len("Q_OBJECT")
            if end >= len(text) or not (text[end].isalnum() or text[end] == "_"):
                return True
        i += 1
    return False


def _files(root):
    for area in READ:
        for folder, dirs, names in os.walk(os.path.join(root, area)):
            dirs[:] = [d for d in dirs if not d.startswith("build")]
            for name in sorted(names):
                if name.endswith(EXTENSIONS):
                    yield os.path.join(folder, name)


def check(root):
    texts = {}
    for path in _files(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            texts[os.path.relpath(path, root)] = blank_literals(f.read())

    with_qobject, without = set(), set()
    for text in texts.values():
        for match in CLASS.finditer(text):
            (with_qobject if _own_body_has_qobject(text, match.end() - 1) else without).add(match.group(1))

    findings = []
    for path, text in sorted(texts.items()):
        # A template's parameter named like a class elsewhere is not that class.
        parameters = {name for params in TEMPLATE_PARAMETER.findall(text)
                      for name in re.findall(r"\b(?:typename|class)\s+(\w+)", params)}
        for match in LOOKUP.finditer(text):
            name = match.group(2).split("::")[-1]
            if name in without and name not in with_qobject and name not in parameters:
                line = text.count("\n", 0, match.start()) + 1
                findings.append(f"{path}:{line}: {match.group(1)}<{name} *> names a class without Q_OBJECT: "
                                f"it matches any object of the base class (add Q_OBJECT, or look it up by objectName)")
    return findings


FIXTURE = {
    "src/kit/page.h": """
#include <QWidget>
class Page : public QWidget {
    Q_OBJECT
public:
    struct Part { int x; };
};
class Plain : public QWidget {
public:
    class Inner : public QObject {
        Q_OBJECT
    };
};
""",
    "tests/page_test.cpp": """
#include "kit/page.h"
namespace {
struct TabPage final : QLabel {
    using QLabel::QLabel;
};
class Watcher : public QObject
{
    Q_OBJECT
};
}
void look(QWidget *root)
{
    root->findChild<Page *>();                 // has Q_OBJECT
    root->findChild<QLabel *>();               // Qt's own
    root->findChild<TabPage *>();              // none
    const auto all = root->findChildren<ns::Plain *>(); // Q_OBJECT only in a nested class
    qobject_cast<const TabPage *>(root);       // none
    qobject_cast<Watcher *>(root);             // has Q_OBJECT
    // root->findChild<TabPage *>(); in a comment
    const char *text = "findChild<TabPage *>";
}
template <typename Form>
Form *opened(QObject *content) { return qobject_cast<Form *>(content); } // a parameter
struct Form { int fields; };
""",
}

EXPECTED = [
    "tests/page_test.cpp:16: findChild<TabPage *> names a class without Q_OBJECT: "
    "it matches any object of the base class (add Q_OBJECT, or look it up by objectName)",
    "tests/page_test.cpp:17: findChildren<Plain *> names a class without Q_OBJECT: "
    "it matches any object of the base class (add Q_OBJECT, or look it up by objectName)",
    "tests/page_test.cpp:18: qobject_cast<TabPage *> names a class without Q_OBJECT: "
    "it matches any object of the base class (add Q_OBJECT, or look it up by objectName)",
]


def self_test():
    return self_test_on_tree("check_qobject_lookups", FIXTURE, EXPECTED, check)


def main(argv):
    if argv[1:2] == ["--self-test"]:
        return self_test()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    return report("check_qobject_lookups", check(root), "lookup(s) of a class without Q_OBJECT")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
