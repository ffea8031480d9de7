#!/usr/bin/env python3
"""Reads the JUnit file of a ctest run (ctest --output-junit) and prints, for
each skipped test, one line with its name and the reason it gave, then one
line "<passed> <failed> <skipped>". Skipped are the tests whose output or
exit code said so, and disabled ones; a test that neither passed nor was
skipped (failed, timed out, not run for want of its program or fixture)
counts as failed, and so does a skip that printed no reason.

    scripts/ctest-counts.py <junit file>
"""
import sys
import xml.etree.ElementTree as ElementTree


SKIP_MESSAGES = ("SKIP_REGULAR_EXPRESSION_MATCHED", "SKIP_RETURN_CODE=", "Disabled")


def skipped_element(test):
    """The test's <skipped> element when ctest skipped it on purpose."""
    skipped = test.find("skipped")
    if skipped is None or test.get("status") not in ("notrun", "disabled"):
        return None
    return skipped if skipped.get("message", "").startswith(SKIP_MESSAGES) else None


def skip_reason(test):
    """The lines GoogleTest prints after "<file>:<line>: Skipped", or None."""
    output = test.findtext("system-out") or ""
    lines = output.splitlines()
    for at, line in enumerate(lines):
        if line.endswith(": Skipped"):
            reason = []
            for text in lines[at + 1:]:
                if text.startswith("[  SKIPPED ]") or text.startswith("[       OK ]"):
                    break
                if text.strip():
                    reason.append(text.strip())
            if reason:
                return " ".join(reason)
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: ctest-counts.py <junit file>")
    try:
        suite = ElementTree.parse(sys.argv[1]).getroot()
    except (OSError, ElementTree.ParseError) as error:
        sys.exit(f"ctest-counts.py: cannot read the JUnit file: {error}")
    passed = failed = skipped = 0
    for test in suite.iter("testcase"):
        status = test.get("status", "")
        if status == "run":
            passed += 1
        elif skipped_element(test) is None:
            failed += 1
        elif skip_reason(test) is None:
            failed += 1
            print(f"  FAILED: {test.get('name', '?')} was skipped without printing a reason")
        else:
            skipped += 1
            print(f"  skipped: {test.get('name', '?')}: {skip_reason(test)}")
    print(passed, failed, skipped)


if __name__ == "__main__":
    main()
