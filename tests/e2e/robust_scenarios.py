# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""Robustness scenarios of Orvane in the real Pidgin, a scenario module of
the end-to-end runner (tests/e2e/run_e2e.py: its harness, its driver
module, its report): hand-edited profiles, and a valgrind memcheck run of
the module.

    run_e2e.py --suite tests/e2e/robust_scenarios.py --list
    run_e2e.py --suite tests/e2e/robust_scenarios.py --module orvane.so \
               --driver orvane-e2e-driver.so --protocols DIR [--keep] SCENARIO...

The memcheck scenarios run Pidgin under valgrind (MEMCHECK_LOG names a file
to copy valgrind's log to) and fail on an invalid read or write with a frame
of the module in its stack, or on a definitely lost block that the module
allocated.
"""

import os
import re
import xml.etree.ElementTree as ElementTree

from orvane_e2e import (ACCOUNT, CRITERIA, HIGH, LEVEL_LABELS, NORMAL, NOTHING, TEXTS, label, LAST_NAME, NAME, OLD_METHOD, ORVANE, PIDGIN, PRIORITY, SORT_TYPE, Checks,
                        Raw, Suite, pref, reverse_key, rows, set_criteria, sort_key, values)
from world import ORDERS

SUITE = Suite()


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


MODULE_KEYS = [key for row in (1, 2, 3) for key in (sort_key(row), reverse_key(row))]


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
    on_disk = saved_prefs(os.path.join(report.profile, "prefs.xml"))
    for key, expected in saved.items():
        check.equal(f"{key} as Pidgin saved it", on_disk.get(key), expected)
    check.done()


@SUITE.scenario
def hostile_wrong_types(run):
    """Every key of the module with a wrong type, except Second (Last Name);
    the stored host method is not registered."""
    hostile(run,
            stored={sort_key(1): "five", reverse_key(1): 7, sort_key(2): LAST_NAME,
                    reverse_key(2): "yes", sort_key(3): True, reverse_key(3): True,
                    OLD_METHOD: 3, f"{ORVANE}/sort4": PRIORITY, SORT_TYPE: "no-such-method"},
            reported={sort_key(1): "five", reverse_key(1): "7", sort_key(2): str(LAST_NAME),
                      reverse_key(2): "yes", sort_key(3): "true",
                      reverse_key(3): "true", OLD_METHOD: "3", f"{ORVANE}/sort4": str(PRIORITY)},
            panel=[["0", label(NOTHING), "-", "-"], ["1", label(LAST_NAME), "-", "-"],
                   ["2", label(NOTHING), "reverse", "-"]],
            order=ORDERS[LAST_NAME].given,
            saved={sort_key(1): ("string", "five"), reverse_key(1): ("int", "7"),
                   sort_key(2): ("int", str(LAST_NAME)), reverse_key(2): ("string", "yes"),
                   sort_key(3): ("bool", "1"), reverse_key(3): ("bool", "1"),
                   OLD_METHOD: ("int", "3"), f"{ORVANE}/sort4": ("int", str(PRIORITY))})


@SUITE.scenario
def hostile_out_of_range(run):
    """The right types with values the module never writes: criteria outside
    0 to 9, booleans of 5 and -1; the stored methods name the module in
    other letter case."""
    hostile(run,
            stored={sort_key(1): -7, reverse_key(1): Raw("bool", "5"),
                    sort_key(2): 2147483647, reverse_key(2): False, sort_key(3): NAME,
                    reverse_key(3): Raw("bool", "-1"), OLD_METHOD: "ORVANE", SORT_TYPE: "Orvane"},
            reported={sort_key(1): "-7", reverse_key(1): "true", sort_key(2): "2147483647",
                      reverse_key(2): "false", sort_key(3): str(NAME),
                      reverse_key(3): "true", OLD_METHOD: "ORVANE"},
            panel=[["0", "-", "reverse", "-"], ["1", "-", "-", "-"], ["2", label(NAME), "reverse", "-"]],
            order=ORDERS[NAME].reversed,
            saved={sort_key(1): ("int", "-7"), reverse_key(1): ("bool", "5"),
                   sort_key(2): ("int", "2147483647"), reverse_key(3): ("bool", "-1"),
                   OLD_METHOD: ("string", "ORVANE")})


# --- valgrind memcheck of the module in the real Pidgin ---

VALGRIND = ["valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite",
            "--num-callers=40", "--error-limit=no", "--child-silent-after-fork=yes"]
MEMCHECK_TIMEOUT = 900  # seconds; valgrind makes Pidgin some twenty times slower

# A frame of the module: its namespace, its entry point, or its file.
MODULE_FRAME = re.compile(r"\borvane::|\bpurple_init_plugin \(plugin\.cpp|/orvane\.so\)|\(in [^)]*/orvane\.so\)")
ERROR_HEAD = re.compile(r"^==\d+== (Invalid (read|write|free)|Mismatched free|Conditional jump|"
                        r"Use of uninitialised|Syscall param|Source and destination overlap)")
# "N bytes in B blocks", or for a block that owns others (a list, an object)
# "N (D direct, I indirect) bytes in B blocks".
LOST_HEAD = re.compile(r"^==\d+== ([\d,]+) (?:\([\d,]+ direct, [\d,]+ indirect\) )?bytes in ([\d,]+) blocks "
                       r"are definitely lost")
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
        f.write("#!/bin/sh\nexec " + " ".join(VALGRIND) + f" --log-file={log_path} {PIDGIN} \"$@\"\n")
    os.chmod(wrapper, 0o755)
    try:
        # Modules stay mapped to the end, so that their frames have names;
        # GLib hands out plain malloc blocks that valgrind can follow.
        report = run.pidgin(dict(run.prefs(), **{SORT_TYPE: "alphabetical"}), script, executable=wrapper,
                            timeout=MEMCHECK_TIMEOUT,
                            env={"PURPLE_LEAKCHECK_HELP": "1", "G_SLICE": "always-malloc", "G_DEBUG": "gc-friendly"})
    finally:
        if os.environ.get("MEMCHECK_LOG") and os.path.exists(log_path):
            with open(log_path, errors="replace") as src, open(os.environ["MEMCHECK_LOG"], "w") as dst:
                dst.write(src.read())
    findings, figures = memcheck_findings(log_path)
    print(f"memcheck {name}: " + "; ".join(f"{k}: {v}" for k, v in figures.items()))
    check = Checks()
    check.equal("driver errors", values(report, "error"), [])
    # Work's row goes right after Friends', the first row.
    check.equal("rows the module placed for a group", values(report, "place_unsorted"), [[PLACED_GROUP, "1"]])
    check.true("valgrind wrote its summary", "ERROR SUMMARY" in figures)
    check.true("findings in the module:\n" + "\n\n".join(findings), not findings)
    check.done()


# A group whose row the module places (the host never asks it to): the only
# way into its lookup of a sibling's row, whose tree path it must free.
PLACED_GROUP = "group:Work"


def every_criterion(reversals=(False, True)):
    script = []
    for criterion in sorted(CRITERIA):
        for reverse in reversals:
            script += set_criteria(criterion, reverse, NAME, not reverse, LAST_NAME) + [
                f"rows c{criterion}r{int(reverse)}"]
    return script


def panel_and_menus(times):
    script = []
    for _ in range(times):
        script += ["panel_open", "panel_state", f"panel_choose 0 '{label(ACCOUNT)}'", "panel_toggle 1",
                   "panel_info 0", f"panel_choose 0 '{label(PRIORITY)}'", "panel_close"]
        script += ["menu buddy:bob", "menu contact:dora", "menu 'chat:Book Club'", "tooltip buddy:bob",
                   f"choose buddy:ivan '{TEXTS['PRIORITY_SUBMENU']}/{LEVEL_LABELS[HIGH]}'",
                   f"choose buddy:ivan '{TEXTS['PRIORITY_SUBMENU']}/{LEVEL_LABELS[NORMAL]}'"]
    return script


@SUITE.scenario
def memcheck_small(run):
    """Start-up, a group's row placed by the module, every criterion once
    (not reversed), the panel and the submenu once, five load/unload cycles,
    under valgrind."""
    memcheck(run, ["rows start", f"place_unsorted {PLACED_GROUP}"] + every_criterion((False,)) + panel_and_menus(1) +
             ["cycles 5", "action 'Refresh Buddy List'", "rows cycled", "unload"], "small")


@SUITE.scenario
def memcheck_full(run):
    """Start-up, a group's row placed by the module, refreshes with every
    criterion and its reversal, the panel built and destroyed and the submenu
    built and freed five times each, fifty load/unload cycles with a refresh
    after them, under valgrind."""
    memcheck(run, ["rows start", f"place_unsorted {PLACED_GROUP}"] + every_criterion() + ["refresh"] +
             panel_and_menus(5) +
             ["cycles 50", "action 'Refresh Buddy List'", "rows cycled"] + every_criterion()[:12] +
             ["unload", "load", "unload"], "full")
