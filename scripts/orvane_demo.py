#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""The real Pidgin with Orvane on a throwaway demo profile.

    orvane_demo.py demo --build BUILD
        With a $DISPLAY: opens Pidgin's window on the demo profile; quit
        Pidgin to end the demo. Without one: runs Pidgin under a private
        Xvfb, waits until the host's sign-on arrows have gone (about
        10 s), saves a screenshot of the buddy list to BUILD/demo/, prints
        the sorted groups as text, and quits.

    orvane_demo.py screenshots --build BUILD [--out docs]
        Under a private Xvfb: the sorted buddy list, the settings panel
        (opened from the Plugins dialog's Configure button), the "Set
        Priority" submenu (a right-click with xdotool) and a tooltip (the
        pointer resting on a row), saved as PNG files; then the settings
        panel once per script family, each in a Pidgin running in that
        language with the first row on Account (its info button shown):
        settings-panel-LANG.png for the languages of PANEL_LANGUAGES.
        Their glyphs come from the machine's fonts (fonts-dejavu-core for
        Latin, Greek, Cyrillic, Hebrew and Arabic, fonts-droid-fallback
        for Chinese and Japanese).

The demo profile (scripts/demo-profile) has three groups with contacts and
chats, available, away, idle and offline buddies on two accounts of the
test protocols, and Orvane's order Online/Offline, Status, Name.
"""

import argparse
import os
import subprocess
import sys
import time

# No __pycache__ folders in the source tree.
sys.dont_write_bytecode = True

from e2e_harness import orvane_e2e  # noqa: E402
from orvane_e2e import (ACCOUNT, NAME, ONLINE, PRIORITY, STATUS, BuildPaths, Failure, Pidgin, base_prefs,
                        install_catalogue, built_catalogue, seed_profile, sort_key, work_folder)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PROFILE = os.path.join(HERE, "demo-profile")
WAIT = 30  # seconds for any one step of Pidgin's
# One language per script family, for the settings panel's pictures.
PANEL_LANGUAGES = ["de", "ru", "el", "zh_CN", "he"]


def build_paths(build):
    paths = BuildPaths.from_build(build)
    for missing in paths.missing("module", "driver"):
        sys.exit(f"{missing} is missing: build first (make build)")
    return paths


def demo_prefs(paths, with_driver):
    prefs = base_prefs([paths.module, paths.driver] if with_driver else [paths.module])
    prefs.update({
        "/pidgin/blist/sort_type": "alphabetical",
        sort_key(1): ONLINE,
        sort_key(2): STATUS,
        sort_key(3): NAME,
        "/pidgin/blist/x": 0, "/pidgin/blist/y": 0,
        "/pidgin/blist/width": 260, "/pidgin/blist/height": 500,
        "/pidgin/blist/show_buddy_icons": False,
    })
    return prefs


def session(paths, script, work, language=None, prefs=None):
    """One Pidgin with the driver on a fresh demo profile, under Xvfb."""
    profile = os.path.join(work, "profile")
    os.makedirs(profile)
    seed_profile(profile, dict(demo_prefs(paths, True), **(prefs or {})), paths.protocols, PROFILE)
    env = None
    if language:
        install_catalogue(profile, language, built_catalogue(paths.locales, language))
        env = orvane_e2e.language_env(paths.test_locales, language)
    return Pidgin(profile, work, script, env=env)


def last(report, kind, key):
    """The fields after KIND KEY of the last such report line."""
    found = [line[2:] for line in report if line[0] == kind and line[1] == key]
    if not found:
        raise Failure(f"no {kind} of {key} reported")
    return found[-1]


def print_groups(report, tag):
    for line in report:
        if line[0] == "rows" and line[1] == tag:
            print(line[2])
            for index, label in enumerate(line[3].split(","), 1):
                print(f"  {index}. {label}")


def demo(args):
    paths = build_paths(args.build)
    with work_folder("orvane-demo-", args.keep) as work:
        if os.environ.get("DISPLAY"):
            profile = os.path.join(work, "profile")
            os.makedirs(profile)
            seed_profile(profile, demo_prefs(paths, False), paths.protocols, PROFILE)
            print("Pidgin with Orvane on a demo profile (Online/Offline, Status, Name); "
                  "Tools > Plugins > Orvane > Configure Plugin changes the order. Quit Pidgin to end.")
            subprocess.run([orvane_e2e.PIDGIN, "-c", profile, "-m"])
            return
        out = os.path.join(os.path.abspath(args.build), "demo")
        os.makedirs(out, exist_ok=True)
        with session(paths, ["wait_seconds 11", "rows demo", "xid 'Buddy List'", "pause shot"], work) as pidgin:
            report = pidgin.wait_pause("shot", WAIT)
            picture = os.path.join(out, "buddy-list.png")
            pidgin.run("import", "-window", last(report, "xid", "Buddy List")[0], picture)
            pidgin.resume("shot")
            pidgin.finish(WAIT)
        print("No display: Pidgin ran under Xvfb. Orvane's order: Online/Offline, Status, Name.")
        print_groups(report, "demo")
        print(f"Screenshot: {picture}")


def screenshots(args):
    paths = build_paths(args.build)
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    script = [
        "wait_seconds 11", "xid 'Buddy List'", "pause list",
        "panel_open", "xid Orvane", "pause panel", "panel_close",
        # The submenu and the tooltip line exist while Priority is a criterion.
        f"set_int {sort_key(3)} {PRIORITY}",
        "where contact:chen", "pause menu-at", "wait_menu", "where_item 'Set Priority'", "pause item-at",
        "wait_menu 2", "pause menu",
        "where contact:mum", "pause tip-at", "wait_tooltip", "pause tip",
    ]
    with work_folder("orvane-shots-", args.keep) as work, session(paths, script, work) as pidgin:
        report = pidgin.wait_pause("list", WAIT)
        pidgin.run("import", "-window", last(report, "xid", "Buddy List")[0], os.path.join(out, "buddy-list.png"))
        pidgin.resume("list")

        report = pidgin.wait_pause("panel", WAIT)
        pidgin.run("import", "-window", last(report, "xid", "Orvane")[0], os.path.join(out, "settings-panel.png"))
        pidgin.resume("panel")

        report = pidgin.wait_pause("menu-at", WAIT)
        x, y = last(report, "where", "contact:chen")
        pidgin.run("xdotool", "mousemove", x, y, "click", "3")
        pidgin.resume("menu-at")
        report = pidgin.wait_pause("item-at", WAIT)
        x, y = last(report, "where", "Set Priority")
        pidgin.run("xdotool", "mousemove", x, y)
        pidgin.resume("item-at")
        pidgin.wait_pause("menu", WAIT)
        grab_screen(pidgin, os.path.join(out, "priority-menu.png"))
        pidgin.run("xdotool", "key", "Escape", "key", "Escape")
        pidgin.resume("menu")

        report = pidgin.wait_pause("tip-at", WAIT)
        x, y = last(report, "where", "contact:mum")
        pidgin.run("xdotool", "mousemove", "600", "600", "mousemove", x, y)
        pidgin.resume("tip-at")
        pidgin.wait_pause("tip", WAIT)
        time.sleep(0.3)  # the tooltip is drawn just after it is mapped
        grab_screen(pidgin, os.path.join(out, "tooltip.png"))
        pidgin.run("xdotool", "mousemove", "600", "600")
        pidgin.resume("tip")
        pidgin.finish(WAIT)
    for name in ("buddy-list", "settings-panel", "priority-menu", "tooltip"):
        print(os.path.join(out, name + ".png"))
    for language in PANEL_LANGUAGES:
        print(panel_in_language(paths, language, out, args.keep))


def panel_in_language(paths, language, out, keep):
    """The settings panel as Pidgin shows it in `language`, First on Account."""
    picture = os.path.join(out, f"settings-panel-{language}.png")
    script = ["panel_open", "panel_xid", "pause panel", "panel_close"]
    with work_folder(f"orvane-shots-{language}-", keep) as work, \
            session(paths, script, work, language, {sort_key(1): ACCOUNT}) as pidgin:
        report = pidgin.wait_pause("panel", WAIT)
        pidgin.run("import", "-window", last(report, "xid", "panel")[0], picture)
        pidgin.resume("panel")
        pidgin.finish(WAIT)
    return picture


def grab_screen(pidgin, path):
    """The whole screen, cut to what is drawn on its black background."""
    raw = path + ".full.png"
    pidgin.run("import", "-window", "root", raw)
    pidgin.run("convert", raw, "-trim", "+repage", path)
    os.remove(raw)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["demo", "screenshots"])
    parser.add_argument("--build", default="build")
    parser.add_argument("--out", default=os.path.join(ROOT, "docs"))
    parser.add_argument("--keep", action="store_true",
                        help=f"keep the work folders (as {orvane_e2e.KEEP_VARIABLE}=1 does)")
    args = parser.parse_args()
    try:
        demo(args) if args.command == "demo" else screenshots(args)
    except Failure as failure:
        sys.stderr.write(failure.log_text[-5000:])
        sys.exit(str(failure))


if __name__ == "__main__":
    main()
