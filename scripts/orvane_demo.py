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
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import run_e2e  # noqa: E402  (profile seeding and Xvfb, shared with the e2e suite)

PROFILE = os.path.join(HERE, "demo-profile")
ORVANE = "/plugins/gtk/orvane"
WAIT = 30  # seconds for any one step of Pidgin's
# One language per script family, for the settings panel's pictures.
PANEL_LANGUAGES = ["de", "ru", "el", "zh_CN", "he"]


def build_paths(build):
    build = os.path.abspath(build)
    paths = {"module": os.path.join(build, "orvane.so"),
             "driver": os.path.join(build, "e2e", "orvane-e2e-driver.so"),
             "protocols": os.path.join(build, "test-protocols"),
             # The compiled catalogues and the test locales that select them.
             "locales": os.path.join(build, "locale"),
             "test_locales": os.path.join(build, "test-locales")}
    for name in ("module", "driver"):
        if not os.path.exists(paths[name]):
            sys.exit(f"{paths[name]} is missing: build first (make build)")
    return paths


def demo_prefs(paths, with_driver):
    prefs = run_e2e.base_prefs(paths, ("module", "driver") if with_driver else ("module",))
    prefs.update({
        "/pidgin/blist/sort_type": "alphabetical",
        ORVANE + "/sort1": run_e2e.ONLINE,
        ORVANE + "/sort2": run_e2e.STATUS,
        ORVANE + "/sort3": run_e2e.NAME,
        "/pidgin/blist/x": 0, "/pidgin/blist/y": 0,
        "/pidgin/blist/width": 260, "/pidgin/blist/height": 500,
        "/pidgin/blist/show_buddy_icons": False,
    })
    return prefs


class Session:
    """One Pidgin with the driver on a fresh demo profile, under Xvfb."""

    def __init__(self, paths, script, work, language=None, prefs=None):
        self.work = work
        self.profile = os.path.join(work, "profile")
        os.makedirs(self.profile)
        run_e2e.seed_profile(self.profile, dict(demo_prefs(paths, True), **(prefs or {})), paths["protocols"],
                             PROFILE)
        if language:
            run_e2e.install_catalogue(paths, self.profile, language)
        self.report_path = os.path.join(work, "report.txt")
        script_path = os.path.join(work, "script.txt")
        with open(script_path, "w") as f:
            f.write("\n".join(script) + "\n")
        self.xvfb, self.display = run_e2e.start_xvfb()
        self.env = dict(os.environ, DISPLAY=self.display, HOME=work, LC_ALL="C.UTF-8",
                        LANG="C.UTF-8", LANGUAGE="", NO_AT_BRIDGE="1",
                        ORVANE_E2E_SCRIPT=script_path, ORVANE_E2E_REPORT=self.report_path)
        if language:
            self.env.update(run_e2e.language_env(paths, language))
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.log = open(os.path.join(work, "pidgin.log"), "w")
        self.pidgin = subprocess.Popen(["/usr/bin/pidgin", "-c", self.profile, "-d"], env=self.env,
                                       stdout=self.log, stderr=subprocess.STDOUT)

    def report(self):
        return run_e2e.parse_report(self.report_path)

    def wait_pause(self, name):
        """Waits until the driver pauses at `name`; returns the report so far."""
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            report = self.report()
            if ["paused", name] in report:
                return report
            if self.pidgin.poll() is not None:
                break
            time.sleep(0.05)
        self.fail(f"Pidgin did not reach {name}")

    def resume(self, name):
        open(f"{self.report_path}.{name}.go", "w").close()

    def last(self, report, kind, key):
        found = [line[2:] for line in report if line[0] == kind and line[1] == key]
        if not found:
            self.fail(f"no {kind} of {key}")
        return found[-1]

    def run(self, *command):
        subprocess.run(command, env=self.env, check=True)

    def finish(self):
        try:
            code = self.pidgin.wait(WAIT)
        except subprocess.TimeoutExpired:
            run_e2e.stop(self.pidgin)
            code = "timeout"
        run_e2e.stop(self.xvfb)
        self.log.close()
        report = self.report()
        errors = [line for line in report if line[0] == "error"]
        if code != 0 or errors or ["done"] not in report:
            self.fail(f"Pidgin ended with {code}; {errors}")
        return report

    def fail(self, message):
        run_e2e.stop(self.pidgin)
        run_e2e.stop(self.xvfb)
        sys.exit(f"{message}; see {self.work}")


def print_groups(report, tag):
    for line in report:
        if line[0] == "rows" and line[1] == tag:
            print(line[2])
            for index, label in enumerate(line[3].split(","), 1):
                print(f"  {index}. {label}")


def demo(args):
    paths = build_paths(args.build)
    work = tempfile.mkdtemp(prefix="orvane-demo-")
    try:
        if os.environ.get("DISPLAY"):
            profile = os.path.join(work, "profile")
            os.makedirs(profile)
            run_e2e.seed_profile(profile, demo_prefs(paths, False), paths["protocols"], PROFILE)
            print("Pidgin with Orvane on a demo profile (Online/Offline, Status, Name); "
                  "Tools > Plugins > Orvane > Configure Plugin changes the order. Quit Pidgin to end.")
            subprocess.run(["/usr/bin/pidgin", "-c", profile, "-m"])
            return
        out = os.path.join(os.path.abspath(args.build), "demo")
        os.makedirs(out, exist_ok=True)
        session = Session(paths, ["wait_seconds 11", "rows demo", "xid 'Buddy List'", "pause shot"], work)
        report = session.wait_pause("shot")
        picture = os.path.join(out, "buddy-list.png")
        session.run("import", "-window", session.last(report, "xid", "Buddy List")[0], picture)
        session.resume("shot")
        session.finish()
        print("No display: Pidgin ran under Xvfb. Orvane's order: Online/Offline, Status, Name.")
        print_groups(report, "demo")
        print(f"Screenshot: {picture}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


@contextlib.contextmanager
def scratch_folder(prefix):
    """A work folder for one Pidgin run: removed afterwards, kept and named
    when the run fails, for a look at its profile and logs."""
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        yield work
    except BaseException:
        print(f"work folder kept: {work}")
        raise
    shutil.rmtree(work, ignore_errors=True)


def screenshots(args):
    paths = build_paths(args.build)
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    script = [
        "wait_seconds 11", "xid 'Buddy List'", "pause list",
        "panel_open", "xid Orvane", "pause panel", "panel_close",
        # The submenu and the tooltip line exist while Priority is a criterion.
        f"set_int {ORVANE}/sort3 {run_e2e.PRIORITY}",
        "where contact:chen", "pause menu-at", "wait_menu", "where_item 'Set Priority'", "pause item-at",
        "wait_menu 2", "pause menu",
        "where contact:mum", "pause tip-at", "wait_tooltip", "pause tip",
    ]
    with scratch_folder("orvane-shots-") as work:
        session = Session(paths, script, work)
        report = session.wait_pause("list")
        session.run("import", "-window", session.last(report, "xid", "Buddy List")[0],
                    os.path.join(out, "buddy-list.png"))
        session.resume("list")

        report = session.wait_pause("panel")
        session.run("import", "-window", session.last(report, "xid", "Orvane")[0],
                    os.path.join(out, "settings-panel.png"))
        session.resume("panel")

        report = session.wait_pause("menu-at")
        x, y = session.last(report, "where", "contact:chen")
        session.run("xdotool", "mousemove", x, y, "click", "3")
        session.resume("menu-at")
        report = session.wait_pause("item-at")
        x, y = session.last(report, "where", "Set Priority")
        session.run("xdotool", "mousemove", x, y)
        session.resume("item-at")
        session.wait_pause("menu")
        grab_screen(session, os.path.join(out, "priority-menu.png"))
        session.run("xdotool", "key", "Escape", "key", "Escape")
        session.resume("menu")

        report = session.wait_pause("tip-at")
        x, y = session.last(report, "where", "contact:mum")
        session.run("xdotool", "mousemove", "600", "600", "mousemove", x, y)
        session.resume("tip-at")
        session.wait_pause("tip")
        time.sleep(0.3)  # the tooltip is drawn just after it is mapped
        grab_screen(session, os.path.join(out, "tooltip.png"))
        session.run("xdotool", "mousemove", "600", "600")
        session.resume("tip")
        session.finish()
    for name in ("buddy-list", "settings-panel", "priority-menu", "tooltip"):
        print(os.path.join(out, name + ".png"))
    for language in PANEL_LANGUAGES:
        print(panel_in_language(paths, language, out))


def panel_in_language(paths, language, out):
    """The settings panel as Pidgin shows it in `language`, First on Account."""
    picture = os.path.join(out, f"settings-panel-{language}.png")
    with scratch_folder(f"orvane-shots-{language}-") as work:
        session = Session(paths, ["panel_open", "panel_xid", "pause panel", "panel_close"], work, language,
                          {ORVANE + "/sort1": run_e2e.ACCOUNT})
        report = session.wait_pause("panel")
        session.run("import", "-window", session.last(report, "xid", "panel")[0], picture)
        session.resume("panel")
        session.finish()
    return picture


def grab_screen(session, path):
    """The whole screen, cut to what is drawn on its black background."""
    raw = path + ".full.png"
    session.run("import", "-window", "root", raw)
    session.run("convert", raw, "-trim", "+repage", path)
    os.remove(raw)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["demo", "screenshots"])
    parser.add_argument("--build", default="build")
    parser.add_argument("--out", default=os.path.join(ROOT, "docs"))
    args = parser.parse_args()
    demo(args) if args.command == "demo" else screenshots(args)


if __name__ == "__main__":
    main()
