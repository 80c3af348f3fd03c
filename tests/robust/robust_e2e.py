#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""Robustness scenarios of Orvane in the real Pidgin, through the end-to-end
runner (tests/e2e/run_e2e.py: its profile, its driver module, its report):
hand-edited profiles, and a valgrind memcheck run of the module.

    robust_e2e.py --list
    robust_e2e.py --module orvane.so --driver orvane-e2e-driver.so \
                  --protocols DIR [--keep] SCENARIO...

The memcheck scenarios run Pidgin under valgrind (MEMCHECK_LOG names a file
to copy valgrind's log to) and fail on an invalid read or write with a frame
of the module in its stack, or on a definitely lost block that the module
allocated.
"""

import os
import re
import sys
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import run_e2e as e2e  # noqa: E402

from run_e2e import (CRITERIA, LAST_NAME, NAME, OLD_METHOD, ORVANE, PRIORITY, SORT_TYPE,  # noqa: E402
                     Checks, pref, rows, values)

SCENARIOS = {}


def scenario(function):
    SCENARIOS[function.__name__.replace("_", "-")] = function
    return function


# --- hand-edited profiles ---

class Raw:
    """A preference written with a type and a text of our choosing, such as
    a boolean holding 5."""

    def __init__(self, kind, text):
        self.kind, self.text = kind, text

    def marker(self):
        return f"@raw:{self.kind}:{self.text}@"


_plain_prefs_xml = e2e.prefs_xml


def prefs_xml(prefs):
    """The runner's prefs.xml, with Raw values written as they are."""
    plain = {path: value.marker() if isinstance(value, Raw) else value for path, value in prefs.items()}
    return re.sub(r"""type='string' value=(['"])@raw:(\w+):([^@]*)@\1""", r"type='\2' value='\3'",
                  _plain_prefs_xml(plain))


e2e.prefs_xml = prefs_xml


def saved_prefs(path):
    """{full path: (type, value)} of a prefs.xml as Pidgin saved it."""
    found = {}

    def walk(element, prefix):
        for child in element.findall("pref"):
            full = prefix + "/" + child.get("name")
            found[full] = (child.get("type"), child.get("value"))
            walk(child, full)

    walk(ElementTree.parse(path).getroot(), "")
    return found


def last_profile(run):
    return os.path.join(run.work, f"run{run.count}", "profile")


MODULE_KEYS = [f"{ORVANE}/{key}" for key in
               ("sort1", "sort1_reverse", "sort2", "sort2_reverse", "sort3", "sort3_reverse")]


def hostile(run, stored, reported, panel, order, saved):
    """Start-up, the panel opened and closed, a refresh, unload and Pidgin's
    own save at exit on a profile that holds `stored`. `reported` is what the
    driver reads back of each key (before and after everything), `panel` the
    panel's rows, `order` the Friends group after start-up, `saved` the
    (type, value) that prefs.xml holds after Pidgin has quit."""
    keys = MODULE_KEYS + [OLD_METHOD] + [k for k in stored if k not in MODULE_KEYS and k != OLD_METHOD
                                         and k.startswith(ORVANE)]
    reads = [f"pref {key}" for key in keys]
    report = run.pidgin(dict(run.prefs(), **stored), reads + [
        f"pref {SORT_TYPE}", "rows start",
        "panel_open", "panel_state", "panel_close", "panel_open", "panel_state", "panel_close",
        "rows after-panel", "refresh", "rows refreshed",
    ] + reads + ["unload", f"pref {SORT_TYPE}", "rows unloaded"] + reads)
    check = Checks()
    for key in keys:
        for index, when in enumerate(("at start-up", "after the panel and a refresh", "after unload")):
            check.equal(f"{key} {when}", pref(report, key, index), reported[key])
    check.equal("the module's method is active", pref(report, SORT_TYPE, 0), "orvane")
    check.equal("sorted by what the module can read", rows(report, "start"), order)
    panels = values(report, "panel")
    check.equal("panel as opened", panels[0:3], panel)
    check.equal("panel opened again", panels[3:6], panel)
    check.equal("opening the panel re-sorted nothing", rows(report, "after-panel"), order)
    check.equal("a refresh", rows(report, "refreshed"), order)
    check.equal("sort_type after unload", pref(report, SORT_TYPE, 1), "none")
    check.equal("every row after unload", sorted(rows(report, "unloaded")), sorted(order))
    on_disk = saved_prefs(os.path.join(last_profile(run), "prefs.xml"))
    for key, expected in saved.items():
        check.equal(f"{key} as Pidgin saved it", on_disk.get(key), expected)
    check.done()


@scenario
def hostile_wrong_types(run):
    """Every key of the module with a wrong type, except Second (Last Name);
    the stored host method is not registered."""
    hostile(run,
            stored={f"{ORVANE}/sort1": "five", f"{ORVANE}/sort1_reverse": 7, f"{ORVANE}/sort2": LAST_NAME,
                    f"{ORVANE}/sort2_reverse": "yes", f"{ORVANE}/sort3": True, f"{ORVANE}/sort3_reverse": True,
                    OLD_METHOD: 3, f"{ORVANE}/sort4": PRIORITY, SORT_TYPE: "no-such-method"},
            reported={f"{ORVANE}/sort1": "five", f"{ORVANE}/sort1_reverse": "7", f"{ORVANE}/sort2": str(LAST_NAME),
                      f"{ORVANE}/sort2_reverse": "yes", f"{ORVANE}/sort3": "true",
                      f"{ORVANE}/sort3_reverse": "true", OLD_METHOD: "3", f"{ORVANE}/sort4": str(PRIORITY)},
            panel=[["0", "(Nothing)", "-", "-"], ["1", "Last Name", "-", "-"], ["2", "(Nothing)", "reverse", "-"]],
            order=CRITERIA[1][1],
            saved={f"{ORVANE}/sort1": ("string", "five"), f"{ORVANE}/sort1_reverse": ("int", "7"),
                   f"{ORVANE}/sort2": ("int", str(LAST_NAME)), f"{ORVANE}/sort2_reverse": ("string", "yes"),
                   f"{ORVANE}/sort3": ("bool", "1"), f"{ORVANE}/sort3_reverse": ("bool", "1"),
                   OLD_METHOD: ("int", "3"), f"{ORVANE}/sort4": ("int", str(PRIORITY))})


@scenario
def hostile_out_of_range(run):
    """The right types with values the module never writes: criteria outside
    0 to 9, booleans of 5 and -1; the stored methods name the module in
    other letter case."""
    hostile(run,
            stored={f"{ORVANE}/sort1": -7, f"{ORVANE}/sort1_reverse": Raw("bool", "5"),
                    f"{ORVANE}/sort2": 2147483647, f"{ORVANE}/sort2_reverse": False, f"{ORVANE}/sort3": NAME,
                    f"{ORVANE}/sort3_reverse": Raw("bool", "-1"), OLD_METHOD: "ORVANE", SORT_TYPE: "Orvane"},
            reported={f"{ORVANE}/sort1": "-7", f"{ORVANE}/sort1_reverse": "true", f"{ORVANE}/sort2": "2147483647",
                      f"{ORVANE}/sort2_reverse": "false", f"{ORVANE}/sort3": str(NAME),
                      f"{ORVANE}/sort3_reverse": "true", OLD_METHOD: "ORVANE"},
            panel=[["0", "-", "reverse", "-"], ["1", "-", "-", "-"], ["2", "Name", "reverse", "-"]],
            order=CRITERIA[0][2],
            saved={f"{ORVANE}/sort1": ("int", "-7"), f"{ORVANE}/sort1_reverse": ("bool", "5"),
                   f"{ORVANE}/sort2": ("int", "2147483647"), f"{ORVANE}/sort3_reverse": ("bool", "-1"),
                   OLD_METHOD: ("string", "ORVANE")})


# --- valgrind memcheck of the module in the real Pidgin ---

VALGRIND = ["valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite",
            "--num-callers=40", "--error-limit=no", "--child-silent-after-fork=yes"]
MEMCHECK_TIMEOUT = 900  # seconds; valgrind makes Pidgin some twenty times slower

# A frame of the module: its namespace, its entry point, or its file.
MODULE_FRAME = re.compile(r"\borvane::|\bpurple_init_plugin \(plugin\.cpp|/orvane\.so\)|\(in [^)]*/orvane\.so\)")
ERROR_HEAD = re.compile(r"^==\d+== (Invalid (read|write|free)|Mismatched free|Conditional jump|"
                        r"Use of uninitialised|Syscall param|Source and destination overlap)")
LOST_HEAD = re.compile(r"^==\d+== ([\d,]+) bytes in ([\d,]+) blocks are definitely lost")
SUMMARY = re.compile(r"^==\d+== +(definitely lost|indirectly lost|possibly lost|ERROR SUMMARY): (.*)$")


def blocks(log_lines):
    """valgrind's reports, each its lines up to the next empty report line."""
    block = []
    for line in log_lines:
        if re.match(r"^==\d+== ?$", line.rstrip("\n")):
            if block:
                yield block
            block = []
        else:
            block.append(line.rstrip("\n"))
    if block:
        yield block


def memcheck_findings(log_path):
    """The module's invalid accesses and definitely lost blocks, and the
    whole run's figures."""
    with open(log_path, errors="replace") as f:
        lines = f.readlines()
    findings, figures, module_lost = [], {}, [0, 0]
    for block in blocks(lines):
        head = block[0]
        in_module = any(MODULE_FRAME.search(line) for line in block[1:])
        if ERROR_HEAD.match(head) and in_module:
            findings.append("\n".join(block))
        lost = LOST_HEAD.match(head)
        if lost and in_module:
            module_lost[0] += int(lost.group(1).replace(",", ""))
            module_lost[1] += int(lost.group(2).replace(",", ""))
            findings.append("\n".join(block))
        for line in block:
            summary = SUMMARY.match(line)
            if summary:
                figures[summary.group(1)] = summary.group(2).strip()
    figures["definitely lost by the module"] = f"{module_lost[0]} bytes in {module_lost[1]} blocks"
    return findings, figures


def memcheck(run, script, name):
    """Runs the scenario under valgrind; fails on any finding in the module."""
    log_path = os.path.join(run.work, f"{name}.valgrind.log")
    wrapper = os.path.join(run.work, "pidgin-under-valgrind")
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nexec " + " ".join(VALGRIND) + f" --log-file={log_path} {e2e.PIDGIN} \"$@\"\n")
    os.chmod(wrapper, 0o755)
    saved = e2e.PIDGIN, e2e.RUN_TIMEOUT, dict(os.environ)
    e2e.PIDGIN, e2e.RUN_TIMEOUT = wrapper, MEMCHECK_TIMEOUT
    # Modules stay mapped to the end, so that their frames have names;
    # GLib hands out plain malloc blocks that valgrind can follow.
    os.environ.update(PURPLE_LEAKCHECK_HELP="1", G_SLICE="always-malloc", G_DEBUG="gc-friendly")
    try:
        report = run.pidgin(dict(run.prefs(), **{SORT_TYPE: "alphabetical"}), script)
    finally:
        e2e.PIDGIN, e2e.RUN_TIMEOUT = saved[0], saved[1]
        os.environ.clear()
        os.environ.update(saved[2])
        if os.environ.get("MEMCHECK_LOG") and os.path.exists(log_path):
            with open(log_path, errors="replace") as src, open(os.environ["MEMCHECK_LOG"], "w") as dst:
                dst.write(src.read())
    findings, figures = memcheck_findings(log_path)
    print(f"memcheck {name}: " + "; ".join(f"{k}: {v}" for k, v in figures.items()))
    check = Checks()
    check.equal("driver errors", values(report, "error"), [])
    check.true("valgrind wrote its summary", "ERROR SUMMARY" in figures)
    check.true("findings in the module:\n" + "\n\n".join(findings), not findings)
    check.done()


def every_criterion():
    script = []
    for criterion in range(10):
        for reverse in (False, True):
            script += e2e.set_criteria(criterion, reverse, NAME, not reverse, LAST_NAME) + [
                f"rows c{criterion}r{int(reverse)}"]
    return script


def panel_and_menus(times):
    script = []
    for _ in range(times):
        script += ["panel_open", "panel_state", "panel_choose 0 Account", "panel_toggle 1", "panel_info 0",
                   "panel_choose 0 Priority", "panel_close"]
        script += ["menu buddy:bob", "menu contact:dora", "menu 'chat:Book Club'", "tooltip buddy:bob",
                   "choose buddy:ivan 'Set Priority/High'", "choose buddy:ivan 'Set Priority/Normal'"]
    return script


@scenario
def memcheck_small(run):
    """Start-up, every criterion once, the panel and the submenu once, five
    load/unload cycles, under valgrind."""
    memcheck(run, ["rows start"] + every_criterion()[:60] + panel_and_menus(1) +
             ["cycles 5", "action 'Refresh Buddy List'", "rows cycled", "unload"], "small")


@scenario
def memcheck_full(run):
    """Start-up, refreshes with every criterion and its reversal, the panel
    built and destroyed and the submenu built and freed five times each,
    fifty load/unload cycles with a refresh after them, under valgrind."""
    memcheck(run, ["rows start"] + every_criterion() + ["refresh"] + panel_and_menus(5) +
             ["cycles 50", "action 'Refresh Buddy List'", "rows cycled"] + every_criterion()[:12] +
             ["unload", "load", "unload"], "full")


def main():
    e2e.SCENARIOS = SCENARIOS
    return e2e.main()


if __name__ == "__main__":
    sys.exit(main())
