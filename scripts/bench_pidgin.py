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
(the first refresh after a change of method, with its row moves), and the
growth exponent of each method's cost between sizes.

With --resort it times instead the re-sorts a user causes (Reverse ticked,
a criterion changed, Refresh Buddy List after the account order changed,
Set Priority, enabling Orvane on a list sorted Alphabetically, unloading it)
and Pidgin's own switch from Alphabetically to By status, each with its
ratio to the refresh of the sorted list in the same run. The list then has
two accounts, and comes up sorted Alphabetically without Orvane.

    scripts/bench_pidgin.py --build build-bench [--sizes 250,1000] [--rounds 5]
    scripts/bench_pidgin.py --build build-bench --resort [--sizes 250,1000,2000]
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
import tempfile
from xml.sax.saxutils import escape, quoteattr

ACCOUNT = "bench@a"
# The re-sort benchmark's second account, so that the account order matters.
SECOND_ACCOUNT = "bench2@a"
PROTOCOL = "prpl-orvanetest-a"
PROTOCOL_ICON = "orvanetesta"
LOG_STAMP = "2024-01-01.120000+0000UTC.txt"
GROUPS_SPREAD = 20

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
        parts.append(setting("orvane_method_priority", "int", rng.randint(1, 5)))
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
    plugins = os.path.join(profile, "plugins")
    os.makedirs(plugins)
    shutil.copy(os.path.join(build, "test-protocols", "orvanetest-a.so"), plugins)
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
    module = os.path.abspath(os.path.join(build, "orvane.so"))
    driver = os.path.abspath(os.path.join(build, "bench", "orvane-bench-driver.so"))
    loaded = f"<item value={quoteattr(driver)}/>"
    if not resort:
        loaded = f"<item value={quoteattr(module)}/>" + loaded
    # Orvane starts with no criteria: the statuses reported at sign-on then
    # move no rows, which on a long list would cost minutes (see the driver).
    with open(os.path.join(profile, "prefs.xml"), "w") as f:
        f.write(f"""<?xml version='1.0' encoding='UTF-8' ?>
<pref version='1' name='/'>
 <pref name='plugins'><pref name='gtk'><pref name='orvane'>
  <pref name='sort1' type='int' value='0'/><pref name='sort2' type='int' value='0'/>
  <pref name='sort3' type='int' value='0'/>
 </pref></pref></pref>
 <pref name='pidgin'>
  <pref name='plugins'><pref name='loaded' type='pathlist'>{loaded}</pref></pref>
  <pref name='blist'>
   <pref name='sort_type' type='string' value='{"alphabetical" if resort else "none"}'/>
   <pref name='list_visible' type='bool' value='1'/>
   <pref name='show_offline_buddies' type='bool' value='1'/>
   <pref name='show_empty_groups' type='bool' value='0'/>
  </pref>
  <pref name='docklet'><pref name='show' type='string' value='never'/></pref>
  <pref name='sound'><pref name='method' type='string' value='none'/></pref>
 </pref>
</pref>
""")
    return size + size // 50 + groups


def run_pidgin(size, groups, args):
    profile = tempfile.mkdtemp(prefix=f"orvane-bench-{size}-{groups}-")
    try:
        expected_rows = seed_profile(profile, size, groups, args.build, args.resort)
        out = os.path.join(profile, "samples.txt")
        env = dict(os.environ, ORVANE_BENCH_OUT=out, ORVANE_BENCH_ROUNDS=str(args.rounds),
                   ORVANE_BENCH_REFRESHES=str(args.refreshes),
                   ORVANE_BENCH_TIME_SWITCH="1" if size <= args.switch_max else "0",
                   ORVANE_BENCH_MODE="resort" if args.resort else "refresh",
                   ORVANE_BENCH_MODULE=os.path.abspath(os.path.join(args.build, "orvane.so")))
        command = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24 -nolisten tcp -noreset",
                   "pidgin", "-m", "-c", profile]
        result = subprocess.run(command, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=args.timeout)
        lines = open(out).read().split("\n") if os.path.exists(out) else []
        if "done" not in lines:
            sys.exit(f"pidgin ended without samples for {size}/{groups} (exit {result.returncode}):\n"
                     + result.stdout.decode(errors="replace")[-3000:])
        samples = {}
        rows = []
        for line in lines:
            fields = line.split()
            if fields[:1] == ["rows"]:
                rows.append(int(fields[1]))
            elif fields[:1] == ["sample"]:
                _, method, phase, _, ms = fields
                samples.setdefault((method, phase), []).append(float(ms))
        if rows != [expected_rows, expected_rows]:
            sys.exit(f"{size}/{groups}: the list showed {rows} rows, {expected_rows} expected")
        return samples
    finally:
        if not args.keep:
            shutil.rmtree(profile, ignore_errors=True)


def exponent(t1, t2, n1, n2):
    return math.log(t2 / t1) / math.log(n2 / n1) if t1 > 0 and t2 > 0 else float("nan")


# The re-sort benchmark's phases, in table order, with their headings.
RESORT_PHASES = [("reverse", "Reverse ticked on First"), ("status", "First Name → Status"),
                 ("account", "Refresh after account order reversed"),
                 ("priority", "Set Priority (Priority first)"),
                 ("enable", "enabling Orvane on an Alphabetical list")]


def print_resort_tables(results, sizes, layouts):
    for layout in layouts:
        title = "one group" if layout == 1 else f"{layout} groups"
        print(f"\n## Re-sorts, {title}: median ms, and the ratio to the refresh of the list "
              "it sorted (same criteria, same run)")
        heads = ["sorted refresh (Name)"] + [h for _, h in RESORT_PHASES] + [
            "unload", "Pidgin's own switch Alphabetically → By status",
            "Pidgin's switch / Reverse ticked"]
        print("| contacts | " + " | ".join(heads) + " |")
        print("|" + "---|" * (len(heads) + 1))
        for size in sizes:
            got = results[(size, layout)]
            med = {phase: statistics.median(times) for (_, phase), times in got.items()}
            cells = [f"{med['sorted']:.0f}"]
            for phase, _ in RESORT_PHASES + [("host-switch", "")]:
                if phase == "host-switch":
                    cells.append(f"{med['unload']:.0f} ({med['unload'] / med['sorted']:.2f}×)")
                cells.append(f"{med[phase]:.0f} ({med[phase] / med[phase + '-floor']:.2f}×)")
            cells.append(f"{med['host-switch'] / med['reverse']:.1f}×")
            print(f"| {size} | " + " | ".join(cells) + " |")


def print_tables(results, sizes, layouts):
    methods = HOST_METHODS + ORVANE_METHODS
    for layout in layouts:
        title = "one group" if layout == 1 else f"{layout} groups"
        print(f"\n## Refresh of a sorted list, {title}: median ms")
        head = "| contacts | " + " | ".join(methods) + " | " + " | ".join(
            f"{o.split('(')[1][:-1]}/{h}" for o, h in RATIOS) + " |"
        print(head)
        print("|" + "---|" * (head.count("|") - 1))
        for size in sizes:
            med = {m: statistics.median(results[(size, layout)][(m, "sorted")]) for m in methods}
            cells = [f"{med[m]:.1f}" for m in methods]
            cells += [f"{med[o] / med[h]:.2f}" for o, h in RATIOS]
            print(f"| {size} | " + " | ".join(cells) + " |")
        timed = [size for size in sizes if (methods[0], "switch") in results[(size, layout)]]
        if timed:
            print(f"\n## Switch of method from the unsorted order (the re-sort, with its row "
                  f"moves), {title}: median ms")
            print("| contacts | " + " | ".join(methods) + " |")
            print("|" + "---|" * (len(methods) + 1))
            for size in timed:
                cells = [f"{statistics.median(results[(size, layout)][(m, 'switch')]):.1f}"
                         for m in methods]
                print(f"| {size} | " + " | ".join(cells) + " |")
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
                    ta = statistics.median(results[(a, layout)][(m, "sorted")])
                    tb = statistics.median(results[(b, layout)][(m, "sorted")])
                    cells.append(f"{exponent(ta, tb, a, b):.2f}")
                print(f"| {m} | " + " | ".join(cells) + " |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build-bench")
    parser.add_argument("--sizes", default="250,1000,2000,4000")
    parser.add_argument("--layouts", default="1,20", help="groups per list: 1 and/or 20")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--refreshes", type=int, default=3, help="sorted refreshes per round")
    parser.add_argument("--timeout", type=int, default=7200)
    parser.add_argument("--switch-max", type=int, default=1000,
                        help="largest list whose switches of method are timed (their cost "
                             "grows with the cube of the list)")
    parser.add_argument("--keep", action="store_true", help="keep the seeded profiles")
    parser.add_argument("--resort", action="store_true",
                        help="time the re-sorts a user causes instead of the methods' refreshes")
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
    results = {}
    lists = [(size, layout) for layout in layouts for size in sizes]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {}
        for size, layout in sorted(lists, key=lambda l: -l[0] * (4 if l[1] == 1 else 1)):
            print(f"running {size} contacts in {layout} group(s) ...", file=sys.stderr, flush=True)
            futures[(size, layout)] = pool.submit(run_pidgin, size, layout, args)
        for key, future in futures.items():
            results[key] = future.result()
    (print_resort_tables if args.resort else print_tables)(results, sizes, layouts)


if __name__ == "__main__":
    main()
