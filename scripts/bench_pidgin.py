#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""Times buddy-list refreshes inside the real Pidgin under Xvfb.

For each list size and layout (one big group, or the same contacts spread
over 20 groups) it seeds a fresh profile with a generated buddy list (a mix
of available, away and offline buddies, some with two buddies per contact,
one chat per fifty contacts, log files for a third of the buddies), starts
Pidgin with orvane.so and the benchmark driver module (bench/pidgin_driver.cpp)
and reads the driver's samples. It prints the medians of the refreshes of an
already sorted list, the Orvane/host ratios, the medians of the switches
from the host's "none" (the first re-placement under a method, with its row
moves), and the growth exponent of each method's cost between sizes. Each
list says on stderr when it starts and when it ends, with its elapsed time.

With --resort it times instead the re-sorts a user causes while Orvane is
the active method (Reverse ticked, a criterion changed, Refresh Buddy List
after the account order changed, Set Priority, enabling Orvane on a list
sorted Alphabetically), each with its ratio to the refresh of the sorted
list in the same run, then once each the switches of method: to Orvane and
away from it by Pidgin's Sort Buddies menu, a Reverse ticked under
Alphabetically, unloading Orvane when its order differs from
Alphabetically's and when it agrees, and Pidgin's own switch from
Alphabetically to By status. The list then has two accounts, and comes up
sorted Alphabetically without Orvane.

With --daily it times the cost a large list lives with, under Orvane
(Status, Name) beside Pidgin's By status and Alphabetically: the account's
sign-on of every buddy, with Show Offline Buddies off and on, and a burst of
a quarter of the buddies changing status, with the growth between sizes;
then, with Orvane loaded at start-up (its callback on the host's preference
runs first), the switches away from it by the Sort Buddies menu and the
unload, each as a ratio to a refresh.

A list prints a line at least every 30 s while it runs. With --plots DIR
each run also draws its figures (time against contacts, Orvane beside
Pidgin's methods, log axes) with gnuplot into DIR.

    scripts/bench_pidgin.py --build build-bench [--sizes 250,1000] [--rounds 3] [--jobs 2]
    scripts/bench_pidgin.py --build build-bench --resort [--sizes 250,1000,2000]
    scripts/bench_pidgin.py --build build-bench --daily [--sizes 500,1000,2000] [--plots DIR]
"""

import argparse
import concurrent.futures
import math
import os
import random
import shutil
import statistics
import subprocess
import sys
import time
from xml.sax.saxutils import escape, quoteattr

from e2e_harness import orvane_e2e
from orvane_e2e import (HIGH, LOW, NORMAL, NOTHING, PRIORITY_SETTING, SORT_TYPE, VERY_HIGH, VERY_LOW,
                        BuildPaths, Pidgin, base_prefs, install_protocols, sort_key, work_folder,
                        write_prefs)

ACCOUNT = "bench@a"
# The re-sort benchmark's second account, so that the account order matters.
SECOND_ACCOUNT = "bench2@a"
PROTOCOL = "prpl-orvanetest-a"
PROTOCOL_ICON = "orvanetesta"
LOG_STAMP = "2024-01-01.120000+0000UTC.txt"
GROUPS_SPREAD = 20
PRIORITY_LEVELS = [VERY_LOW, LOW, NORMAL, HIGH, VERY_HIGH]

FIRST = ["Anna", "Ben", "Carla", "Dmitri", "Eva", "Felix", "Greta", "Hugo", "Ines", "Jonas",
         "Kira", "Lars", "Mona", "Nils", "Olga", "Paul", "Quinn", "Rosa", "Sven", "Tara",
         "Uma", "Viktor", "Wanda", "Xaver", "Yara", "Zoe", "Ãngel", "Émile", "Jörg", "Søren"]
SYLLABLES = ["ber", "cas", "dahl", "en", "fi", "go", "holm", "iv", "jen", "kle", "lind",
             "mor", "no", "or", "pet", "qui", "ros", "sa", "tal", "ue", "vo", "weis", "yo", "zel"]

# (name, phase) pairs the driver reports; hosts first, in table order.
HOST_METHODS = ["alphabetical", "status", "log_size"]
ORVANE_METHODS = ["orvane(Name)", "orvane(Status,Name)", "orvane(LogSize,Name)",
                  "orvane(Online,Priority,LastName)"]
RATIOS = [("orvane(Name)", "alphabetical"), ("orvane(Status,Name)", "status"),
          ("orvane(LogSize,Name)", "log_size")]


def last_name(rng):
    return "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(2, 3))).capitalize()


def setting(name, kind, value):
    return f"<setting name={quoteattr(name)} type='{kind}'>{escape(str(value))}</setting>"


def buddy_xml(rng, name, alias, account=ACCOUNT):
    status = rng.choices(["available", "away", "offline"], weights=[40, 25, 35])[0]
    parts = [f"<buddy account={quoteattr(account)} proto={quoteattr(PROTOCOL)}>",
             f"<name>{escape(name)}</name>"]
    if alias:
        parts.append(f"<alias>{escape(alias)}</alias>")
    parts.append(setting("orvanetest-status", "string", status))
    if status != "offline":
        parts.append(setting("orvanetest-login", "int", 1700000000 + rng.randrange(10**6)))
    parts.append(setting("last_seen", "int", 1690000000 + rng.randrange(10**6)))
    if rng.random() < 0.25:
        parts.append(setting(PRIORITY_SETTING, "int", rng.choice(PRIORITY_LEVELS)))
    parts.append("</buddy>")
    return "".join(parts)


def write_log(profile, folder, rng, account=ACCOUNT):
    path = os.path.join(profile, "logs", PROTOCOL_ICON, account, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, LOG_STAMP), "w") as f:
        f.write("x" * rng.randint(1, 65536))


def seed_profile(profile, size, groups, build, resort=False):
    """A profile with `size` contacts over `groups` groups, in random order.

    For the re-sort benchmark (`resort`) the buddies alternate between two
    accounts, the list starts sorted Alphabetically and Orvane is not
    loaded: the driver loads it."""
    accounts = [ACCOUNT, SECOND_ACCOUNT] if resort else [ACCOUNT]
    rng = random.Random(size * 100 + groups)
    paths = BuildPaths.from_build(build)
    install_protocols(profile, paths.protocols, "a")
    members = [[] for _ in range(groups)]
    number = 0
    for i in range(size):
        contact_alias = ""
        if rng.random() < 0.1:
            contact_alias = f" alias={quoteattr(rng.choice(FIRST) + ' ' + last_name(rng))}"
        buddies = []
        for _ in range(2 if rng.random() < 0.1 else 1):
            name = f"user{number:05d}"
            number += 1
            alias = f"{rng.choice(FIRST)} {last_name(rng)}" if rng.random() < 0.85 else ""
            account = accounts[number % len(accounts)]
            buddies.append(buddy_xml(rng, name, alias, account))
            if rng.random() < 0.33:
                write_log(profile, name, rng, account)
        members[i % groups].append(f"<contact{contact_alias}>{''.join(buddies)}</contact>")
        if i % 50 == 49:
            room = f"room{i:05d}"
            chat_alias = f"<alias>{escape('Chat ' + last_name(rng))}</alias>" if i % 100 == 49 else ""
            members[i % groups].append(
                f"<chat proto={quoteattr(PROTOCOL)} account={quoteattr(ACCOUNT)}>{chat_alias}"
                f"<component name='room'>{room}</component></chat>")
            write_log(profile, room + ".chat", rng)
    for rows in members:
        rng.shuffle(rows)
    with open(os.path.join(profile, "blist.xml"), "w") as f:
        f.write("<?xml version='1.0' encoding='UTF-8' ?>\n<purple version='1.0'><blist>\n")
        for g, rows in enumerate(members):
            f.write(f"<group name='Group {g:02d}'>{setting('collapsed', 'bool', 0)}\n")
            f.write("\n".join(rows))
            f.write("\n</group>\n")
        f.write("</blist><privacy></privacy></purple>\n")
    with open(os.path.join(profile, "accounts.xml"), "w") as f:
        f.write("<?xml version='1.0' encoding='UTF-8' ?>\n<account version='1.0'>")
        for account in accounts:
            f.write(f"<account><protocol>{PROTOCOL}</protocol><name>{account}</name>"
                    "<settings ui='gtk-gaim'><setting name='auto-login' type='bool'>1</setting>"
                    "</settings></account>")
        f.write("</account>\n")
    driver = os.path.abspath(os.path.join(build, "bench", "orvane-bench-driver.so"))
    # Orvane starts with no criteria: the statuses reported at sign-on then
    # move no rows, which on a long list would cost minutes (see the driver).
    # For the re-sort benchmark the driver loads Orvane itself.
    prefs = base_prefs([driver] if resort else [paths.module, driver])
    prefs.update({SORT_TYPE: "alphabetical" if resort else "none",
                  sort_key(1): NOTHING, sort_key(2): NOTHING, sort_key(3): NOTHING})
    write_prefs(profile, prefs)
    return size + size // 50 + groups


def run_pidgin(size, groups, args):
    """The samples of one list: {(method, phase): [ms]}, {(method, phase): [row moves]}."""
    log(f"running {size} contacts in {groups} group(s) ...")
    started = time.monotonic()
    with work_folder(f"orvane-bench-{size}-{groups}-", args.keep, announce=log) as work:
        profile = os.path.join(work, "profile")
        os.makedirs(profile)
        expected_rows = seed_profile(profile, size, groups, args.build, args.resort)
        out = os.path.join(work, "samples.txt")
        env = dict(ORVANE_BENCH_OUT=out, ORVANE_BENCH_ROUNDS=str(args.rounds),
                   ORVANE_BENCH_REFRESHES=str(args.refreshes),
                   ORVANE_BENCH_TIME_SWITCH="1" if size <= args.switch_max else "0",
                   ORVANE_BENCH_MODE=mode_of(args),
                   ORVANE_BENCH_MODULE=BuildPaths.from_build(args.build).module)
        with Pidgin(profile, work, args=("-m",), env=env) as pidgin:
            code = wait_with_progress(pidgin, out, f"{size} contacts in {groups} group(s)", started,
                                      args.timeout)
        lines = open(out).read().split("\n") if os.path.exists(out) else []
        if "done" not in lines:
            sys.exit(f"pidgin ended without samples for {size}/{groups} (exit {code}):\n"
                     + open(pidgin.log_path, errors="replace").read()[-3000:])
        samples = {}
        moves = {}
        rows = []
        for line in lines:
            fields = line.split()
            if fields[:1] == ["rows"]:
                rows.append(int(fields[1]))
            elif fields[:1] == ["moves"]:
                _, method, phase, _, count = fields
                moves.setdefault((method, phase), []).append(int(count))
            elif fields[:1] == ["sample"]:
                _, method, phase, _, ms = fields
                samples.setdefault((method, phase), []).append(float(ms))
        if rows != [expected_rows, expected_rows]:
            sys.exit(f"{size}/{groups}: the list showed {rows} rows, {expected_rows} expected")
    log(f"done {size} contacts in {groups} group(s): {duration(time.monotonic() - started)}")
    return samples, moves


def mode_of(args):
    return "resort" if args.resort else ("daily" if args.daily else "refresh")


# A list says how far it is at least this often, so that a long one is not
# taken for a hung one.
PROGRESS_SECONDS = 20


def wait_with_progress(pidgin, samples_path, name, started, timeout):
    """Pidgin's exit status; a line on stderr every PROGRESS_SECONDS with the
    samples written so far and the last one."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            return pidgin.pidgin.wait(PROGRESS_SECONDS)
        except subprocess.TimeoutExpired:
            pass
        if time.monotonic() > deadline:
            return pidgin.wait(0)
        lines = open(samples_path).read().split("\n") if os.path.exists(samples_path) else []
        taken = [line.split() for line in lines if line.startswith("sample ")]
        last = f", last {taken[-1][1]} {taken[-1][2]} ({float(taken[-1][4]):.0f} ms)" if taken else ""
        log(f"  ... {name}: {duration(time.monotonic() - started)}, {len(taken)} samples{last}")


def duration(seconds):
    return f"{int(seconds) // 60} min {int(seconds) % 60:02d} s"


def log(message):
    print(message, file=sys.stderr, flush=True)


def exponent(t1, t2, n1, n2):
    return math.log(t2 / t1) / math.log(n2 / n1) if t1 > 0 and t2 > 0 else float("nan")


# The re-sort benchmark's phases, in table order, with their headings.
RESORT_PHASES = [("reverse", "Reverse ticked on First"), ("status", "First Name → Status"),
                 ("account", "Refresh after account order reversed"),
                 ("priority", "Set Priority (Priority first)"),
                 ("enable", "enabling Orvane on an Alphabetical list")]
# The switches of method, once each, with the refresh each is measured against.
SWITCH_PHASES = [("menu-switch", "Sort Buddies → Orvane (Status, Name) from Alphabetically"),
                 ("menu-leave", "Sort Buddies → Alphabetically from Orvane (Status, Name), the host's "
                                "callback first (Orvane enabled later)"),
                 ("reverse-inactive", "Reverse ticked under Alphabetically"),
                 ("unload-differ", "unload, Status, Name → Alphabetically"),
                 ("unload-reversed-alphabetical", "unload, Name reversed → Alphabetically"),
                 ("unload-reversed-status", "unload, Name reversed → By status"),
                 ("unload-reversed-log_size", "unload, Name reversed → By recent log activity"),
                 ("unload-agree", "unload, Name → Alphabetically"),
                 ("reload", "loading Orvane (Name) on an Alphabetical list"),
                 ("host-switch", "Pidgin's own Alphabetically → By status")]


def by_phase(table):
    """{phase: values} of the re-sort run, whose phases name one method each."""
    return {phase: values for (_, phase), values in table.items()}


def layout_title(layout):
    return "one group" if layout == 1 else f"{layout} groups"


def print_resort_tables(results, sizes, layouts):
    for layout in layouts:
        title = layout_title(layout)
        print(f"\n## Re-sorts with Orvane active, {title}: median ms, and the median ratio of each "
              "re-sort to the refresh of the list it sorted, timed right after it (same criteria)")
        heads = ["sorted refresh (Name)"] + [h for _, h in RESORT_PHASES]
        print("| contacts | " + " | ".join(heads) + " |")
        print("|" + "---|" * (len(heads) + 1))
        for size in sizes:
            times = by_phase(results[(size, layout)][0])
            med = {phase: statistics.median(values) for phase, values in times.items()}
            cells = [f"{med['sorted']:.0f}"]
            for phase, _ in RESORT_PHASES:
                # Each re-sort against the floor refresh timed right after
                # it: a busy machine slows both alike.
                ratios = [t / floor for t, floor in zip(times[phase], times[phase + "-floor"])]
                cells.append(f"{med[phase]:.0f} ({statistics.median(ratios):.2f}×)")
            print(f"| {size} | " + " | ".join(cells) + " |")
        print(f"\n## Switches of method, {title}: ms of one sample, and its ratio to the refresh "
              "timed right after it under the method switched to (the host's for a switch away "
              "and for an unload)")
        print("| contacts | " + " | ".join(h for _, h in SWITCH_PHASES) + " |")
        print("|" + "---|" * (len(SWITCH_PHASES) + 1))
        for size in sizes:
            times = by_phase(results[(size, layout)][0])
            cells = []
            for phase, _ in SWITCH_PHASES:
                # Reverse under another method has no floor of its own: the
                # refresh after the switch away is of the same list.
                floor = times.get(phase + "-floor", times["menu-leave-floor"])[0]
                cells.append(f"{times[phase][0]:.0f} ({times[phase][0] / floor:.2f}×)")
            print(f"| {size} | " + " | ".join(cells) + " |")
        print(f"\nRow moves that changed an order, most in one change, {title} "
              "(a pre-order counts one per group it reorders; a floor refresh, a change under "
              "another method and an unload to an agreeing order should make none):")
        for size in sizes:
            moves = {phase: max(counts) for phase, counts in by_phase(results[(size, layout)][1]).items()}
            floors = max(count for phase, count in moves.items() if phase.endswith("-floor"))
            print(f"- {size}: " + ", ".join(f"{phase} {count}" for phase, count in sorted(moves.items())
                                           if not phase.endswith("-floor"))
                  + f"; every floor refresh at most {floors}")


def print_tables(results, sizes, layouts):
    methods = HOST_METHODS + ORVANE_METHODS
    for layout in layouts:
        title = layout_title(layout)
        print(f"\n## Refresh of a sorted list, {title}: median ms")
        head = "| contacts | " + " | ".join(methods) + " | " + " | ".join(
            f"{o.split('(')[1][:-1]}/{h}" for o, h in RATIOS) + " |"
        print(head)
        print("|" + "---|" * (head.count("|") - 1))
        for size in sizes:
            med = {m: statistics.median(results[(size, layout)][0][(m, "sorted")]) for m in methods}
            cells = [f"{med[m]:.1f}" for m in methods]
            cells += [f"{med[o] / med[h]:.2f}" for o, h in RATIOS]
            print(f"| {size} | " + " | ".join(cells) + " |")
        timed = [size for size in sizes if (methods[0], "switch") in results[(size, layout)][0]]
        if timed:
            print(f"\n## Switch of method from \"none\" (the buddy list's own order), as the "
                  f"Sort Buddies menu makes it, {title}: median ms (most row moves that changed "
                  "an order)")
            print("| contacts | " + " | ".join(methods) + " |")
            print("|" + "---|" * (len(methods) + 1))
            for size in timed:
                samples, moves = results[(size, layout)]
                cells = [f"{statistics.median(samples[(m, 'switch')]):.1f} ({max(moves[(m, 'switch')])})"
                         for m in methods]
                print(f"| {size} | " + " | ".join(cells) + " |")
        setup = [max(counts) for size in sizes
                 for (_, phase), counts in results[(size, layout)][1].items() if phase == "setup"]
        print(f"\nOrvane's criteria set under \"none\" before a switch moved at most "
              f"{max(setup, default=0)} rows ({title}).")
        if len(sizes) > 1:
            print(f"\n## Growth exponent of the sorted refresh, {title} "
                  "(log cost ratio / log size ratio)")
            spans = list(zip(sizes, sizes[1:]))
            if len(sizes) > 2:
                spans.append((sizes[0], sizes[-1]))
            print("| method | " + " | ".join(f"{a}→{b}" for a, b in spans) + " |")
            print("|" + "---|" * (len(spans) + 1))
            for m in methods:
                cells = []
                for a, b in spans:
                    ta = statistics.median(results[(a, layout)][0][(m, "sorted")])
                    tb = statistics.median(results[(b, layout)][0][(m, "sorted")])
                    cells.append(f"{exponent(ta, tb, a, b):.2f}")
                print(f"| {m} | " + " | ".join(cells) + " |")


# The daily run's phases, with their headings.
DAILY_PHASES = [("signon-hidden", "sign-on of every buddy, Show Offline Buddies off"),
                ("signon", "sign-on of every buddy, Show Offline Buddies on"),
                ("burst", "a quarter of the buddies change status")]
DAILY_METHODS = [("orvane(Status,Name)", "Orvane (Status, Name)"), ("status", "By status"),
                 ("alphabetical", "Alphabetically")]
FIRST_SWITCHES = [("leave-first", "alphabetical", "Sort Buddies → Alphabetically"),
                  ("leave-first", "status", "Sort Buddies → By status"),
                  ("leave-first", "log_size", "Sort Buddies → By recent log activity"),
                  ("unload-first", "host", "unload → Alphabetically")]


def median_of(table, method, phase):
    values = table.get((method, phase))
    return statistics.median(values) if values else float("nan")


def print_daily_tables(results, sizes, layouts):
    for layout in layouts:
        title = layout_title(layout)
        for phase, heading in DAILY_PHASES:
            print(f"\n## {heading}, {title}: median ms, and Orvane's ratio to By status")
            print("| contacts | " + " | ".join(h for _, h in DAILY_METHODS) + " | Orvane / By status |")
            print("|" + "---|" * (len(DAILY_METHODS) + 2))
            for size in sizes:
                samples = results[(size, layout)][0]
                med = [median_of(samples, m, phase) for m, _ in DAILY_METHODS]
                cells = [f"{t:,.0f}" for t in med] + [f"{med[0] / med[1]:.2f}"]
                print(f"| {size:,} | " + " | ".join(cells) + " |")
            if len(sizes) > 1:
                spans = list(zip(sizes, sizes[1:]))
                print(f"\nGrowth exponent ({heading}, {title}): " + "; ".join(
                    f"{label} " + ", ".join(
                        f"{a}→{b} {exponent(median_of(results[(a, layout)][0], m, phase), median_of(results[(b, layout)][0], m, phase), a, b):.2f}"
                        for a, b in spans) for m, label in DAILY_METHODS))
        print(f"\n## Leaving Orvane (Status, Name) with its callback on the host's preference first "
              f"(loaded at start-up), {title}: ms of one sample, its ratio to the refresh timed right "
              "after it under the method switched to, and the row moves that changed an order")
        print("| contacts | " + " | ".join(h for _, _, h in FIRST_SWITCHES) + " |")
        print("|" + "---|" * (len(FIRST_SWITCHES) + 1))
        for size in sizes:
            samples, moves = results[(size, layout)]
            cells = []
            for phase, method, _ in FIRST_SWITCHES:
                t = samples[(method, phase)][0]
                floor = samples[(method, phase + "-floor")][0]
                cells.append(f"{t:,.0f} ({t / floor:.2f}×, {max(moves[(method, phase)])})")
            print(f"| {size:,} | " + " | ".join(cells) + " |")


def write_plots(folder, name, series, title, sizes):
    """One PNG, time against contacts on log axes: `series` is
    [(label, [ms per size])]. Skipped, with a note, without gnuplot."""
    gnuplot = shutil.which("gnuplot")
    if not gnuplot:
        log(f"no plot {name}: gnuplot is not installed (Debian package gnuplot-nox)")
        return
    os.makedirs(folder, exist_ok=True)
    data = os.path.join(folder, name + ".dat")
    with open(data, "w") as f:
        f.write("# contacts " + " ".join(f'"{label}"' for label, _ in series) + "\n")
        for i, size in enumerate(sizes):
            f.write(f"{size} " + " ".join(f"{values[i] / 1000:.4f}" for _, values in series) + "\n")
    def quoted(text):  # a gnuplot string in single quotes
        return "'" + text.replace("'", "''") + "'"

    plots = ", ".join(f"{quoted(data)} using 1:{i + 2} with linespoints lw 2 title {quoted(label)}"
                      for i, (label, _) in enumerate(series))
    script = f"""set terminal pngcairo size 640,400 font 'DejaVu Sans,9'
set output {quoted(os.path.join(folder, name + ".png"))}
set title {quoted(title)}
set logscale xy
set xrange [{sizes[0] * 0.8}:{sizes[-1] * 1.25}]
set xlabel 'contacts in one group'
set ylabel 'seconds'
set xtics ({", ".join(f"'{s:,}' {s}" for s in sizes)})
set key top left
set grid
plot {plots}
"""
    subprocess.run([gnuplot], input=script.encode(), check=True)
    log(f"plot {os.path.join(folder, name + '.png')}")


def plot_daily(results, sizes, folder):
    for phase, heading in DAILY_PHASES:
        series = [(label, [median_of(results[(size, 1)][0], m, phase) for size in sizes])
                  for m, label in DAILY_METHODS]
        write_plots(folder, f"daily-{phase}", series, heading, sizes)


def plot_refresh(results, sizes, folder):
    methods = [("alphabetical", "Alphabetically"), ("orvane(Name)", "Orvane (Name)"),
               ("status", "By status"), ("orvane(Status,Name)", "Orvane (Status, Name)")]
    series = [(label, [statistics.median(results[(size, 1)][0][(m, "sorted")]) for size in sizes])
              for m, label in methods]
    write_plots(folder, "refresh", series, "refresh of a sorted list", sizes)


def plot_resort(results, sizes, folder):
    phases = [("sorted", "refresh (Orvane, Name)"), ("reverse", "Reverse ticked"),
              ("menu-switch", "Sort Buddies → Orvane"),
              ("menu-leave", "Sort Buddies → Alphabetically, enabled later"),
              ("unload-differ", "unload → Alphabetically"),
              ("unload-reversed-alphabetical", "unload, Name reversed → Alphabetically"), ("host-switch", "Pidgin: Alphabetically → By status")]
    series = [(label, [statistics.median(by_phase(results[(size, 1)][0])[phase]) for size in sizes])
              for phase, label in phases]
    write_plots(folder, "resort", series, "re-sorts and switches of method", sizes)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build-bench")
    parser.add_argument("--sizes", default="250,1000,2000",
                        help="contacts per list; 4000 and more on request (Pidgin's own switches "
                             "grow with the cube of a group)")
    parser.add_argument("--layouts", default="1,20", help="groups per list: 1 and/or 20")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--refreshes", type=int, default=2, help="sorted refreshes per round")
    parser.add_argument("--timeout", type=int, default=7200)
    parser.add_argument("--switch-max", type=int, default=1000,
                        help="largest list whose switches of method are timed (their cost "
                             "grows with the cube of the list)")
    parser.add_argument("--keep", action="store_true", help="keep the seeded profiles")
    parser.add_argument("--resort", action="store_true",
                        help="time the re-sorts a user causes instead of the methods' refreshes")
    parser.add_argument("--daily", action="store_true",
                        help="time an account's sign-on and a burst of status changes under Orvane "
                             "beside Pidgin's methods, and leaving Orvane with its callback first")
    parser.add_argument("--plots", help="folder for the figures drawn with gnuplot")
    parser.add_argument("--jobs", type=int, default=1,
                        help="lists run side by side; each Pidgin compares its methods itself, "
                             "so the ratios hold, but the sizes share the machine")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    layouts = [int(g) for g in args.layouts.split(",")]
    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo")
                if l.startswith("model name")), "unknown")
    version = subprocess.run(["pidgin", "--version"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL).stdout.decode().strip()
    print(f"# {version} under Xvfb; {os.cpu_count()} CPUs, {cpu}; "
          f"{args.rounds} rounds x {args.refreshes} sorted refreshes per method")
    print(f"# {args.jobs} list(s) at a time", flush=True)
    started = time.monotonic()
    results = {}
    lists = [(size, layout) for layout in layouts for size in sizes]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {}
        # Largest first, so that the long lists do not end the run alone;
        # each list says when it starts and ends.
        for size, layout in sorted(lists, key=lambda l: -l[0] * (4 if l[1] == 1 else 1)):
            futures[(size, layout)] = pool.submit(run_pidgin, size, layout, args)
        for key, future in futures.items():
            results[key] = future.result()
    printer = {"resort": print_resort_tables, "daily": print_daily_tables}.get(mode_of(args), print_tables)
    printer(results, sizes, layouts)
    if args.plots and 1 in layouts and len(sizes) > 1:
        plotter = {"resort": plot_resort, "daily": plot_daily}.get(mode_of(args), plot_refresh)
        plotter(results, sizes, args.plots)
    log(f"all lists: {duration(time.monotonic() - started)}")


if __name__ == "__main__":
    main()
