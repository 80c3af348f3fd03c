#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""show_skips.py CTEST-JUNIT.xml: each test that ctest skipped, with what
it printed, which says why (a GoogleTest case's GTEST_SKIP message, a
script's SKIP line). ctest itself shows the output of failed tests only;
`make test ORVANE_SHOW_SKIPS=1` calls this on the JUnit file of its run."""

import sys
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True


def main(path):
    skipped = 0
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        if case.get("status") != "notrun" and case.find("skipped") is None:
            continue
        skipped += 1
        reason = case.find("skipped")
        print(f"--- skipped: {case.get('name')}"
              + (f" ({reason.get('message')})" if reason is not None and reason.get("message") else ""))
        output = case.findtext("system-out") or ""
        for line in output.rstrip("\n").splitlines():
            print("    " + line)
    print(f"{skipped} test{'' if skipped == 1 else 's'} skipped ({path})")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
