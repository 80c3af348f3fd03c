# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""Reading what the driver reports (tab-separated lines, see script.h), and
collecting a scenario's mismatches."""

import os


class Failure(Exception):
    """A scenario that did not hold. `log` names Pidgin's debug log and
    `log_text` holds its last 20,000 characters (read at once: the log's
    work folder may be gone when the failure is shown); `report` holds the
    driver's lines, when there are any."""

    def __init__(self, message, log=None, report=None):
        super().__init__(message)
        self.log = log
        self.log_text = ""
        if log and os.path.exists(log):
            with open(log, errors="replace") as f:
                self.log_text = f.read()[-20000:]
        self.report = report or []


class Report(list):
    """The driver's report lines, each a list of fields; `profile` is the
    configuration folder the run used (still there until its work folder
    is removed)."""

    def __init__(self, lines=(), profile=None):
        super().__init__(lines)
        self.profile = profile


def parse_report(path, profile=None):
    if not os.path.exists(path):
        return Report([], profile)
    with open(path) as f:
        return Report([line.rstrip("\n").split("\t") for line in f if line.strip()], profile)


def rows(report, tag, group="Friends"):
    """The labels under `group` at the `rows TAG` command."""
    for line in report:
        if line[0] == "rows" and line[1] == tag and line[2] == group:
            return line[3].split(",") if line[3] else []
    raise Failure(f"no rows of {group} reported at {tag}")


def groups(report, tag):
    return [line[2] for line in report if line[0] == "rows" and line[1] == tag]


def values(report, kind):
    """The report lines of one kind, without the kind."""
    return [line[1:] for line in report if line[0] == kind]


def pref(report, name, index=0):
    """The value of the `index`th `pref NAME` command."""
    found = [line[2] for line in report if line[0] == "pref" and line[1] == name]
    if len(found) <= index:
        raise Failure(f"{name} was not reported {index + 1} times")
    return found[index]


def methods(report, index):
    """The host's sort-method ids at the `index`th `methods` command."""
    return values(report, "methods")[index][0].split(",")


class Checks:
    """Collects every mismatch of a scenario, so one run shows them all."""

    def __init__(self):
        self.failures = []

    def equal(self, what, actual, expected):
        if actual != expected:
            self.failures.append(f"{what}:\n    expected {expected}\n    actual   {actual}")

    def true(self, what, condition):
        if not condition:
            self.failures.append(what)

    def done(self):
        if self.failures:
            raise Failure("\n".join(self.failures))
