#!/usr/bin/env python3
"""The Arabic the program writes keeps one terminology (docs/texts.md, "Arabic terminology").

    python3 scripts/check_arabic_terms.py                    the text tables (.def) and every source
                                                             file of src/ and demo_backend/ (with the
                                                             demo's data); each finding as file:line
    python3 scripts/check_arabic_terms.py --self-test FILE   check a fixture whose lines each say what
                                                             they should be reported for

Only the replaced words that mean nothing else are looked for: "صياغة" and the verb "صيغ" / "صِغ"
(drafting a contract is "إعداد"), "تعليم كمُرسل" ("تسجيل الإرسال"), and "طارئة" ("اضطرارية").
"صيغ" counts as a whole word only, so "الصيغة" and "بصيغة" (a format, as in a validation message)
stay allowed. Other rules of the table (void, staff member, venue) need a reader: the words they
replace are right elsewhere ("إلغاء" cancels a booking).
"""
import os
import re
import sys

# An Arabic letter or mark: what may not stand right before or after a whole word.
_LETTER = "[\u0621-\u065f\u0670-\u06d3]"


def _word(text):
    """`text` as a whole word, also with a joined "و" or "ف" before it."""
    return re.compile(f"(?<!{_LETTER})[وف]?{text}(?!{_LETTER})")


# (what was found, pattern, what to write instead)
REPLACED = [
    ("صياغة", re.compile("صياغة"), "إعداد"),
    ("صيغ", _word("صيغ"), "أُعدّ"),
    ("صِغ", _word("صِغ"), "أعِدّ"),
    ("تعليم كمُرسل", re.compile("كمُ?رسل"), "تسجيل الإرسال / مُرسَل"),
    ("طارئة", re.compile("طارئة"), "اضطرارية"),
]

SCANNED = {
    "src": (".def", ".h", ".cpp"),
    "demo_backend": (".h", ".cpp", ".json"),
}


def findings_of_line(line):
    """The replaced words a line holds, in the order of REPLACED."""
    return [(found, instead) for found, pattern, instead in REPLACED if pattern.search(line)]


def check(root):
    """Every finding under `root`, as "file:line: why" with file relative to `root`."""
    findings = []
    for top, endings in SCANNED.items():
        for dirpath, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(endings):
                    continue
                full = os.path.join(dirpath, name)
                shown = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        for found, instead in findings_of_line(line):
                            findings.append(f"{shown}:{number}: «{found}»: write «{instead}» (docs/texts.md)")
    return findings


def self_test(fixture):
    """Each fixture line ends in "=> " and the words it must be reported for, comma-separated, or
    "=> -" for none."""
    failures = 0
    lines = 0
    with open(fixture, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("#") or "=>" not in line:
                continue
            lines += 1
            text, expected = line.rsplit("=>", 1)
            want = [w.strip() for w in expected.split(",") if w.strip() and w.strip() != "-"]
            got = [found for found, _ in findings_of_line(text)]
            if got != want:
                failures += 1
                print(f"{fixture}:{number}: expected {want or 'nothing'}, got {got or 'nothing'}")
    if failures or lines == 0:
        print(f"check_arabic_terms self-test failed ({failures} of {lines} lines)")
        return 1
    print(f"check_arabic_terms self-test: {lines} lines as expected")
    return 0


def main(argv):
    if argv[1:2] == ["--self-test"] and len(argv) == 3:
        return self_test(argv[2])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    findings = check(root)
    for finding in findings:
        print(finding)
    if findings:
        print(f"check_arabic_terms: {len(findings)} replaced Arabic word(s) (docs/texts.md, Arabic terminology)",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
