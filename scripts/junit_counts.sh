#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: junit_counts.sh FILE...
# The test counts of ctest runs, read from the JUnit files they wrote
# (`ctest --output-junit`): one line "TOTAL FAILED SKIPPED" summed over
# FILE... (the attributes of each file's <testsuite> element). Prints
# "0 0 0" when there is no file.
# An element may span lines: records end at ">".
awk 'BEGIN { RS = ">" }
    /<testsuite[ \t\n]/ {
        for (i = 1; i <= NF; i++) {
            if (split($i, kv, "=") != 2) continue
            gsub(/["\/]/, "", kv[2])
            if (kv[1] == "tests") total += kv[2]
            else if (kv[1] == "failures") failed += kv[2]
            else if (kv[1] == "skipped" || kv[1] == "disabled") skipped += kv[2]
        }
    }
    END { printf "%d %d %d\n", total, failed, skipped }' "$@" </dev/null
