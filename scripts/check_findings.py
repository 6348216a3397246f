"""What the tree checks share: comparing a self-test's findings with the expected ones, and reporting
the findings of a run (scripts/check_layers.py, scripts/check_library_names.py)."""
import os
import sys
import tempfile


def compare(name, got, expected):
    """0 when `got` holds exactly the `expected` findings; 1, with what differs, otherwise."""
    got, expected = sorted(got), sorted(expected)
    if got != expected:
        missing = [e for e in expected if e not in got]
        extra = [g for g in got if g not in expected]
        print(f"{name} self-test failed.\nnot found:\n  " + "\n  ".join(missing)
              + "\nnot expected:\n  " + "\n  ".join(extra))
        return 1
    print(f"{name} self-test: {len(got)} findings as expected")
    return 0


def report(name, findings, what):
    """Prints each finding; 1 when there is one, with a count saying `what` they are against."""
    for finding in findings:
        print(finding)
    if findings:
        print(f"{name}: {len(findings)} {what}", file=sys.stderr)
        return 1
    return 0


def self_test_on_tree(name, fixture, expected, check):
    """Writes the `fixture` files ({relative path: text}) into a temporary folder, runs `check` on
    it and compares its findings with the `expected` ones (0 when they match, as `compare`)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in fixture.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        got = check(root)
    return compare(name, got, expected)
