#!/usr/bin/env python3
"""Sums the GoogleTest XML reports of a test run into one count of test cases.

Each CTest test runs one shard of a test binary and leaves one report; a shard that crashed leaves none, and that
is a failure too. Prints the failed cases by name and ends on the line `tests: N passed, N failed`.
Usage: test-report.py BUILD_FOLDER... (reads each BUILD_FOLDER/test-reports.txt and BUILD_FOLDER/test-results/)
"""
import os
import sys
import xml.etree.ElementTree as ElementTree


def main() -> int:
    expected = []
    for build in sys.argv[1:]:
        folder = os.path.join(build, "test-results")
        with open(os.path.join(build, "test-reports.txt"), encoding="utf-8") as listing:
            expected += [(folder, line.strip()) for line in listing if line.strip()]
    passed = failed = skipped = 0
    failures = []
    missing = []
    for folder, name in expected:
        path = os.path.join(folder, name + ".xml")
        try:
            root = ElementTree.parse(path).getroot()
        except (OSError, ElementTree.ParseError):
            missing.append(name)
            continue
        for case in root.iter("testcase"):
            if case.get("status") != "run":
                continue  # another shard's case
            if case.find("failure") is not None:
                failed += 1
                failures.append(f"{case.get('classname')}.{case.get('name')}")
            elif case.get("result") == "skipped":
                skipped += 1
            else:
                passed += 1
    for name in failures:
        print(f"FAILED: {name}")
    for name in missing:
        print(f"FAILED: {name} left no report (it crashed or did not run)")
    failed += len(missing)
    line = f"tests: {passed} passed, {failed} failed"
    if skipped:
        line += f", {skipped} skipped"
    print(line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
