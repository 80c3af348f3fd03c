#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""End-to-end scenarios of Orvane in the real Pidgin, under a private Xvfb.

Each scenario seeds a fresh configuration directory from fixtures/world
(accounts.xml, blist.xml, the log files of logs.txt) and a prefs.xml of its
own, starts /usr/bin/pidgin -c DIR -d with orvane.so and the driver module
(driver.cpp) listed in /pidgin/plugins/loaded, lets the driver run the
scenario's commands (script.h) and checks the driver's report. A run that
hangs, crashes, or reports an error fails with Pidgin's debug log attached.

    run_e2e.py --list
    run_e2e.py --module orvane.so --driver orvane-e2e-driver.so \
               --protocols DIR [--standin orvane-e2e-standin] \
               [--locales BUILD/locale --test-locales BUILD/test-locales] SCENARIO...

A scenario in a language (NAME@LANG, e.g. panel-fits@de) runs Pidgin in that
language the way a user's session does: the compiled test locale of
BUILD/test-locales selects Pidgin's, GTK+'s and the module's catalogues, and
the module's own catalogue is installed in the profile's locale folder.
"""

import argparse
import gettext
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape as xml_escape, quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
WORLD = os.path.join(HERE, "fixtures", "world")
PIDGIN = "/usr/bin/pidgin"
RUN_TIMEOUT = 30  # seconds; a scenario takes one or two
LOG_STAMP = "2024-01-01.120000+0000UTC.txt"

# Criterion values of the module's preferences.
NOTHING, NAME, STATUS, ONLINE, PROTOCOL, PRIORITY, ONLINE_TIME, LOG_SIZE, ACCOUNT, LAST_NAME = range(10)
ORVANE = "/plugins/gtk/orvane"
SORT_TYPE = "/pidgin/blist/sort_type"
OLD_METHOD = ORVANE + "/old_sort_method"
HOST_METHODS = ["none", "alphabetical", "status", "log_size"]

# The "Friends" group of the world, every criterion with Name as the second
# one to break its ties; (criterion, order, order when reversed). See the
# comment in fixtures/world/blist.xml for what each contact carries.
CRITERIA = [
    (NAME, ["Anna Berg", "bob", "#Book Club", "Carl de Vries", "Dora Adams", "Eve Young", "ivan"],
     ["ivan", "Eve Young", "Dora Adams", "Carl de Vries", "#Book Club", "bob", "Anna Berg"]),
    # From the last blank on: " Adams" < " Berg" < " Club" < ... < "bob".
    (LAST_NAME, ["Dora Adams", "Anna Berg", "#Book Club", "Carl de Vries", "Eve Young", "bob", "ivan"],
     ["ivan", "bob", "Eve Young", "Carl de Vries", "#Book Club", "Anna Berg", "Dora Adams"]),
    # As libpurple's purple_presence_compare ranks them (measured): the
    # idle ivan before the other available ones, then away, then offline;
    # chats last.
    (STATUS, ["ivan", "Anna Berg", "Eve Young", "bob", "Carl de Vries", "Dora Adams", "#Book Club"],
     ["#Book Club", "Carl de Vries", "Dora Adams", "bob", "Anna Berg", "Eve Young", "ivan"]),
    # Eve Young is online through her second buddy.
    (ONLINE, ["Anna Berg", "bob", "Eve Young", "ivan", "Carl de Vries", "Dora Adams", "#Book Club"],
     ["#Book Club", "Carl de Vries", "Dora Adams", "Anna Berg", "bob", "Eve Young", "ivan"]),
    # prpl-orvanetest-a before -b; the chat goes by its account's protocol.
    (PROTOCOL, ["bob", "#Book Club", "Carl de Vries", "ivan", "Anna Berg", "Dora Adams", "Eve Young"],
     ["Anna Berg", "Dora Adams", "Eve Young", "bob", "#Book Club", "Carl de Vries", "ivan"]),
    # The priority buddy's level: Dora's contact node says Very High, her
    # buddy nothing (Normal); Eve's online buddy says Very High.
    (PRIORITY, ["Eve Young", "bob", "Anna Berg", "Dora Adams", "ivan", "#Book Club", "Carl de Vries"],
     ["Carl de Vries", "#Book Club", "Anna Berg", "Dora Adams", "ivan", "bob", "Eve Young"]),
    # Login time when online, last_seen when offline, later first; chats last.
    (ONLINE_TIME, ["bob", "Carl de Vries", "Eve Young", "ivan", "Anna Berg", "Dora Adams", "#Book Club"],
     ["#Book Club", "Dora Adams", "Anna Berg", "ivan", "Eve Young", "Carl de Vries", "bob"]),
    # 400, 150+200, 300, 250 (chat log), 100, 0, 0.
    (LOG_SIZE, ["Anna Berg", "Eve Young", "Dora Adams", "#Book Club", "bob", "Carl de Vries", "ivan"],
     ["Carl de Vries", "ivan", "bob", "#Book Club", "Dora Adams", "Eve Young", "Anna Berg"]),
    # The account list: cedar@a, birch@b, amber@a.
    (ACCOUNT, ["ivan", "Anna Berg", "Dora Adams", "Eve Young", "bob", "#Book Club", "Carl de Vries"],
     ["bob", "#Book Club", "Carl de Vries", "Anna Berg", "Dora Adams", "Eve Young", "ivan"]),
]
BY_NAME = CRITERIA[0][1]
BY_LAST_NAME = CRITERIA[1][1]
BY_ONLINE = CRITERIA[3][1]
BY_ACCOUNT = CRITERIA[8][1]
WORK = {"olga", "Paul Smith", "#standup"}


class Failure(Exception):
    pass


# --- the profile ---

def prefs_xml(prefs):
    """prefs.xml for a {full path: value} dict; Pidgin adds the rest."""
    tree = {}
    for path, value in prefs.items():
        node = tree
        parts = path.strip("/").split("/")
        for part in parts[:-1]:
            node = node.setdefault(part, {})
        node[parts[-1]] = value

    def render(name, value, indent):
        pad = " " * indent
        if isinstance(value, dict):
            inner = "".join(render(k, v, indent + 1) for k, v in value.items())
            return f"{pad}<pref name={quoteattr(name)}>\n{inner}{pad}</pref>\n"
        if isinstance(value, bool):
            return f"{pad}<pref name={quoteattr(name)} type='bool' value='{int(value)}'/>\n"
        if isinstance(value, int):
            return f"{pad}<pref name={quoteattr(name)} type='int' value='{value}'/>\n"
        if isinstance(value, list):
            items = "".join(f"{pad} <item value={quoteattr(v)}/>\n" for v in value)
            return f"{pad}<pref name={quoteattr(name)} type='pathlist'>\n{items}{pad}</pref>\n"
        return f"{pad}<pref name={quoteattr(name)} type='string' value={quoteattr(str(value))}/>\n"

    body = "".join(render(k, v, 1) for k, v in tree.items())
    return f"<?xml version='1.0' encoding='UTF-8' ?>\n<pref version='1' name='/'>\n{body}</pref>\n"


def base_prefs(paths, at_startup=("module", "driver")):
    return {
        "/pidgin/plugins/loaded": [paths[p] for p in at_startup],
        # No tray under Xvfb: the list would wait for one, hidden.
        "/pidgin/docklet/show": "never",
        "/pidgin/blist/list_visible": True,
        "/pidgin/blist/show_offline_buddies": True,
        "/pidgin/blist/show_empty_groups": False,
        # Sign-on sounds hang Pidgin at quit under Xvfb.
        "/pidgin/sound/method": "none",
        SORT_TYPE: "alphabetical",
        ORVANE + "/sort2": NAME,
    }


def seed_profile(directory, prefs, protocols, world=WORLD):
    """A profile from a world folder: accounts.xml, blist.xml, logs.txt."""
    for name in ("accounts.xml", "blist.xml"):
        shutil.copy(os.path.join(world, name), directory)
    with open(os.path.join(directory, "prefs.xml"), "w") as f:
        f.write(prefs_xml(prefs))
    with open(os.path.join(world, "logs.txt")) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            icon, account, target, size = line.split()
            folder = os.path.join(directory, "logs", icon, account, target)
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, LOG_STAMP), "w") as log:
                log.write("x" * int(size))
    plugins = os.path.join(directory, "plugins")
    os.makedirs(plugins, exist_ok=True)
    for letter in "ab":
        name = f"orvanetest-{letter}.so"
        os.symlink(os.path.join(protocols, name), os.path.join(plugins, name))


# --- running Pidgin ---

def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp", "-noreset", "-br"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        xvfb.kill()
        raise Failure("Xvfb did not start")
    return xvfb, ":" + number


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def parse_report(path):
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def language_table(paths):
    """{language: locale} from the build's table of compiled test locales."""
    with open(os.path.join(paths["test_locales"], "languages.txt")) as f:
        return dict(line.split() for line in f if line.strip())


def language_env(paths, language):
    """The environment of a session in `language`: LC_MESSAGES from a real
    locale (glibc ignores LANGUAGE under C.UTF-8 on Debian 13), LC_ALL
    emptied so that it holds."""
    locale = language_table(paths).get(language)
    if not locale:
        raise Failure(f"no test locale for {language} in {paths['test_locales']}")
    return {"LOCPATH": paths["test_locales"], "LC_ALL": "", "LANG": "C.UTF-8",
            "LC_MESSAGES": locale, "LANGUAGE": language}


def built_catalogue(paths, language):
    return os.path.join(paths["locales"], language, "LC_MESSAGES", "pidgin-orvane.mo")


def install_catalogue(paths, directory, language, source=None):
    """The module's catalogue in the profile, as `make install` puts it:
    the build's for the language, or `source`."""
    source = source or built_catalogue(paths, language)
    if not os.path.exists(source):
        raise Failure(f"no compiled catalogue {source}: build the catalogues first")
    target = os.path.join(directory, "locale", language, "LC_MESSAGES")
    os.makedirs(target)
    shutil.copy(source, os.path.join(target, "pidgin-orvane.mo"))


def run_pidgin(paths, prefs, script, work, language=None, catalogue=None):
    """Runs one Pidgin on a fresh profile, in `language` when given (else
    untranslated), with the build's catalogue for it or `catalogue`;
    returns the report lines."""
    directory = os.path.join(work, "profile")
    os.makedirs(directory)
    seed_profile(directory, prefs, paths["protocols"])
    if language:
        install_catalogue(paths, directory, language, catalogue)
    script_path = os.path.join(work, "scenario.txt")
    report_path = os.path.join(work, "report.txt")
    log_path = os.path.join(work, "pidgin.log")
    with open(script_path, "w") as f:
        f.write("\n".join(script) + "\n")
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, HOME=work, LC_ALL="C.UTF-8", LANG="C.UTF-8",
               LANGUAGE="", NO_AT_BRIDGE="1", ORVANE_E2E_SCRIPT=script_path,
               ORVANE_E2E_REPORT=report_path, ORVANE_E2E_MODULE=paths["module"],
               # Freed memory gets overwritten: a call into a withdrawn
               # sort method crashes instead of going unnoticed.
               MALLOC_PERTURB_="165")
    if language:
        env.update(language_env(paths, language))
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    try:
        with open(log_path, "w") as log:
            pidgin = subprocess.Popen([PIDGIN, "-c", directory, "-d"], env=env, stdout=log,
                                      stderr=subprocess.STDOUT)
            try:
                code = pidgin.wait(RUN_TIMEOUT)
            except subprocess.TimeoutExpired:
                stop(pidgin)
                raise Failure(f"Pidgin did not finish within {RUN_TIMEOUT} s")
    except Failure as failure:
        failure.log = log_path
        raise
    finally:
        stop(xvfb)
    report = parse_report(report_path)
    problems = []
    if code != 0:
        problems.append(f"Pidgin exited with {code}")
    if ["done"] not in report:
        problems.append("the driver did not finish its scenario")
    problems += ["driver error: " + " ".join(line[1:]) for line in report if line[0] == "error"]
    with open(log_path, errors="replace") as log:
        problems += ["logged: " + line.strip() for line in log if "-CRITICAL **" in line]
    if problems:
        failure = Failure("; ".join(problems))
        failure.log = log_path
        failure.report = report
        raise failure
    return report


def run_standin(paths, prefs, script, work):
    """The same scenario on the in-process stand-in; returns the report."""
    directory = os.path.join(work, "seed")
    os.makedirs(directory)
    seed_profile(directory, prefs, paths["protocols"])
    script_path = os.path.join(work, "standin-scenario.txt")
    report_path = os.path.join(work, "standin-report.txt")
    with open(script_path, "w") as f:
        f.write("\n".join(script) + "\n")
    env = dict(os.environ, ORVANE_TEST_SEED_DIR=directory, ORVANE_E2E_SCRIPT=script_path,
               ORVANE_E2E_REPORT=report_path, LC_ALL="C.UTF-8", LANG="C.UTF-8")
    result = subprocess.run([paths["standin"]], env=env, capture_output=True, text=True,
                            timeout=RUN_TIMEOUT)
    report = parse_report(report_path)
    if result.returncode != 0 or ["done"] not in report:
        raise Failure(f"the stand-in run failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return report


# --- reading the report ---

def rows(report, tag, group="Friends"):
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
    found = [line[2] for line in report if line[0] == "pref" and line[1] == name]
    if len(found) <= index:
        raise Failure(f"{name} was not reported {index + 1} times")
    return found[index]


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


def methods(report, index):
    return values(report, "methods")[index][0].split(",")


# --- the scenarios ---

SCENARIOS = {}


def scenario(function):
    SCENARIOS[function.__name__.replace("_", "-")] = function
    return function


def set_criteria(first=NOTHING, first_reverse=False, second=NAME, second_reverse=False,
                 last=NOTHING, last_reverse=False):
    out = []
    for index, (criterion, reverse) in enumerate(
            [(first, first_reverse), (second, second_reverse), (last, last_reverse)], 1):
        out += [f"set_bool {ORVANE}/sort{index}_reverse {str(reverse).lower()}",
                f"set_int {ORVANE}/sort{index} {criterion}"]
    return out


@scenario
def startup(run):
    """Start-up with a stored host method: Orvane is active, the old one kept."""
    prefs = dict(run.prefs(), **{SORT_TYPE: "status", ORVANE + "/sort1": LAST_NAME})
    report = run.pidgin(prefs, [f"pref {SORT_TYPE}", f"pref {OLD_METHOD}", "methods", "rows start",
                                f"pref {ORVANE}/sort1", f"pref {ORVANE}/sort2"])
    check = Checks()
    check.equal("sort_type", pref(report, SORT_TYPE), "orvane")
    check.equal("old_sort_method", pref(report, OLD_METHOD), "status")
    check.equal("stored criteria", [pref(report, ORVANE + "/sort1"), pref(report, ORVANE + "/sort2")],
                [str(LAST_NAME), str(NAME)])
    # Saved modules load before the host registers its own methods.
    check.equal("sort methods", methods(report, 0), ["orvane"] + HOST_METHODS)
    check.equal("Friends sorted by Last Name, Name", rows(report, "start"), BY_LAST_NAME)
    check.equal("groups keep the host's order", groups(report, "start"), ["Friends", "Work"])
    check.done()


@scenario
def criteria(run):
    """Each criterion and its reversal, Name breaking ties; changed through
    the preferences alone, so every step also proves the re-sort on change."""
    script = []
    for criterion, _, _ in CRITERIA:
        for reverse in (False, True):
            script += set_criteria(criterion, reverse) + [f"rows c{criterion}r{int(reverse)}"]
    report = run.pidgin(run.prefs(), script)
    check = Checks()
    for criterion, order, reversed_order in CRITERIA:
        for reverse, expected in ((False, order), (True, reversed_order)):
            tag = f"c{criterion}r{int(reverse)}"
            check.equal(f"criterion {criterion}{' reversed' if reverse else ''}", rows(report, tag), expected)
            check.equal(f"Work untouched at {tag}", set(rows(report, tag, "Work")), WORK)
            check.equal(f"no duplicate rows at {tag}", len(rows(report, tag, "Work")), len(WORK))
    check.done()


@scenario
def three_criteria(run):
    """All three criteria at work, one reversed: Online, Priority reversed,
    Last Name."""
    script = set_criteria(ONLINE, False, PRIORITY, True, LAST_NAME, False) + ["rows three"]
    report = run.pidgin(run.prefs(), script)
    check = Checks()
    check.equal("Online, Priority reversed, Last Name", rows(report, "three"),
                ["Anna Berg", "ivan", "bob", "Eve Young", "Carl de Vries", "Dora Adams", "#Book Club"])
    check.done()


@scenario
def pref_change(run):
    """A change of a criterion preference re-sorts without anything else;
    old_sort_method and other preferences do not."""
    report = run.pidgin(dict(run.prefs(), **{ORVANE + "/sort1": NAME}), [
        "rows before",
        f"set_int {ORVANE}/sort1 {LAST_NAME}", "rows after",
        # Not a criterion: the account order changes nothing by itself.
        "reorder_account amber@a 0", f"set_string {OLD_METHOD} status", "rows unrelated",
        f"set_bool {ORVANE}/sort2_reverse true", f"set_int {ORVANE}/sort1 {ACCOUNT}", "rows account",
    ])
    check = Checks()
    check.equal("stored Name", rows(report, "before"), BY_NAME)
    check.equal("after sort1 := Last Name", rows(report, "after"), BY_LAST_NAME)
    check.equal("after unrelated changes", rows(report, "unrelated"), BY_LAST_NAME)
    check.equal("Account (amber@a now first), Name reversed", rows(report, "account"),
                ["Carl de Vries", "#Book Club", "bob", "ivan", "Eve Young", "Dora Adams", "Anna Berg"])
    check.done()


@scenario
def status_change(run):
    """A buddy's status change re-places its contact at once."""
    report = run.pidgin(dict(run.prefs(), **{ORVANE + "/sort1": ONLINE}), [
        "rows start",
        "status birch@b zoe offline", "rows zoe-off",
        "status amber@a carl available", "rows carl-on",
        # Eve's online buddy goes: her other buddy is offline too.
        "status birch@b eve-b offline", "rows eve-off",
        "status amber@a eve-a away", "rows eve-a-on",
    ])
    check = Checks()
    check.equal("start", rows(report, "start"), BY_ONLINE)
    check.equal("Anna Berg offline", rows(report, "zoe-off"),
                ["bob", "Eve Young", "ivan", "Anna Berg", "Carl de Vries", "Dora Adams", "#Book Club"])
    check.equal("Carl de Vries online", rows(report, "carl-on"),
                ["bob", "Carl de Vries", "Eve Young", "ivan", "Anna Berg", "Dora Adams", "#Book Club"])
    check.equal("Eve Young offline", rows(report, "eve-off"),
                ["bob", "Carl de Vries", "ivan", "Anna Berg", "Dora Adams", "Eve Young", "#Book Club"])
    check.equal("Eve Young online through her other buddy", rows(report, "eve-a-on"),
                ["bob", "Carl de Vries", "Eve Young", "ivan", "Anna Berg", "Dora Adams", "#Book Club"])
    check.done()


@scenario
def refresh_action(run):
    """The account order is not watched; "Refresh Buddy List" re-sorts."""
    report = run.pidgin(dict(run.prefs(), **{ORVANE + "/sort1": ACCOUNT}), [
        "rows start", "reorder_account amber@a 0", "rows reordered",
        "action 'Refresh Buddy List'", "rows refreshed", "accounts",
    ])
    check = Checks()
    check.equal("start", rows(report, "start"), BY_ACCOUNT)
    check.equal("reordered, not yet refreshed", rows(report, "reordered"), BY_ACCOUNT)
    check.equal("accounts", values(report, "accounts")[0], ["amber@a+", "cedar@a+", "birch@b+"])
    check.equal("after the action", rows(report, "refreshed"),
                ["bob", "#Book Club", "Carl de Vries", "ivan", "Anna Berg", "Dora Adams", "Eve Young"])
    check.done()


@scenario
def unload(run):
    """Unload gives the remembered method back and withdraws Orvane's; the
    host's built-in methods work afterwards; criterion changes no longer
    re-sort."""
    prefs = dict(run.prefs(), **{SORT_TYPE: "alphabetical", ORVANE + "/sort1": LAST_NAME})
    report = run.pidgin(prefs, [
        "rows loaded", "unload", f"pref {SORT_TYPE}", f"pref {OLD_METHOD}", "methods", "rows unloaded",
        f"set_int {ORVANE}/sort1 {ONLINE}", "rows changed",
        f"set_string {SORT_TYPE} status", "rows status",
        f"set_string {SORT_TYPE} alphabetical", "rows alphabetical",
        "status birch@b zoe offline", "rows zoe-off",
    ])
    check = Checks()
    check.equal("loaded", rows(report, "loaded"), BY_LAST_NAME)
    check.equal("sort_type after unload", pref(report, SORT_TYPE), "alphabetical")
    check.equal("old_sort_method is kept", pref(report, OLD_METHOD), "alphabetical")
    check.equal("sort methods", methods(report, 0), HOST_METHODS)
    check.equal("the host's Alphabetical", rows(report, "unloaded"), BY_NAME)
    check.equal("a criterion change after unload", rows(report, "changed"), BY_NAME)
    check.equal("the host's By status keeps every row", sorted(rows(report, "status")), sorted(BY_NAME))
    check.equal("the host's Alphabetical again", rows(report, "alphabetical"), BY_NAME)
    check.equal("a status change under the host's Alphabetical", rows(report, "zoe-off"), BY_NAME)
    check.done()


# The host's sort methods as Buddies -> Sort Buddies names them.
HOST_METHOD_LABELS = {"none": "Manually", "alphabetical": "Alphabetically", "status": "By status",
                      "log_size": "By recent log activity"}
SORT_MENU_SCRIPT = ["sort_menu", "unload", f"pref {SORT_TYPE}", "sort_menu", "load", "sort_menu",
                    "unload", "sort_menu"]


def sort_menus(report):
    """(checked label, every label) of each sort_menu line."""
    return [(line[0], line[1].split(",")) for line in values(report, "sort_menu")]


@scenario
def sort_menu(run):
    """Buddies -> Sort Buddies as the user sees it: Orvane checked while
    loaded; after unload the method the user had before, for each of the
    host's own. The host rebuilds the menu when a method is withdrawn and
    checks the item the preference names at that moment, so the module
    must switch back before it withdraws its method."""
    check = Checks()
    for method, label in HOST_METHOD_LABELS.items():
        report = run.pidgin(dict(run.prefs(), **{SORT_TYPE: method}), SORT_MENU_SCRIPT)
        menus = sort_menus(report)
        check.equal(f"{method}: menus read", len(menus), 4)
        if len(menus) != 4:
            continue
        host_labels = list(HOST_METHOD_LABELS.values())
        # Saved modules load before the host registers its own methods.
        check.equal(f"{method}: Orvane checked at start-up", menus[0], ("Orvane", ["Orvane"] + host_labels))
        check.equal(f"{method}: sort_type after unload", pref(report, SORT_TYPE), method)
        check.equal(f"{method}: checked after unload", menus[1], (label, host_labels))
        check.equal(f"{method}: checked after loading again", menus[2], ("Orvane", host_labels + ["Orvane"]))
        check.equal(f"{method}: checked after the second unload", menus[3], (label, host_labels))
    check.done()


def po_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def edited_catalogue(run, language, replacements):
    """A copy of the build's catalogue for `language` in the work folder,
    with the translations of {msgid: msgstr} replaced."""
    source = subprocess.run(["msgunfmt", "--no-wrap", built_catalogue(run.paths, language)],
                            capture_output=True, text=True, check=True).stdout
    for msgid, msgstr in replacements.items():
        pattern = re.compile(r"^msgid " + re.escape(po_string(msgid)) + r"\nmsgstr .*$", re.MULTILINE)
        source, count = pattern.subn(lambda _: f"msgid {po_string(msgid)}\nmsgstr {po_string(msgstr)}", source)
        if count != 1:
            raise Failure(f"no translation of {msgid!r} in the {language} catalogue")
    edited = os.path.join(run.work, f"edited-{len(os.listdir(run.work))}.mo")
    subprocess.run(["msgfmt", "--check", "--output-file", edited, "-"], input=source, text=True, check=True)
    return edited


def catalogue_text(path, msgid):
    with open(path, "rb") as f:
        return gettext.GNUTranslations(f).gettext(msgid)


@scenario
def sort_menu_translated(run):
    """In German, Buddies -> Sort Buddies names the module as its catalogue
    does and the host's methods as Pidgin's does. The German catalogue
    keeps the name "Orvane", so a second run installs a copy of it that
    renames the module: the item must follow the catalogue, not the
    source text."""
    language = "de"
    real = built_catalogue(run.paths, language)
    renamed = edited_catalogue(run, language, {"Orvane": "Orvane-Sortierung"})
    host = gettext.translation("pidgin", "/usr/share/locale", languages=[language])
    by_status = host.gettext("By status")
    check = Checks()
    check.true(f"Pidgin's {language} catalogue translates By status", by_status != "By status")
    for catalogue in (real, renamed):
        name = catalogue_text(catalogue, "Orvane")
        report = run.pidgin(dict(run.prefs(), **{SORT_TYPE: "status"}), SORT_MENU_SCRIPT[:4], language,
                            catalogue)
        menus = sort_menus(report)
        check.equal(f"{catalogue}: menus read", len(menus), 2)
        if len(menus) == 2:
            check.equal(f"{catalogue}: the module's item while loaded", menus[0][0], name)
            check.true(f"{catalogue}: {by_status} among the items: {menus[0][1]}", by_status in menus[0][1])
            check.equal(f"{catalogue}: checked after unload", menus[1][0], by_status)
            check.true(f"{catalogue}: no item for the module after unload", name not in menus[1][1])
    check.done()


@scenario
def unregistered_old_method(run):
    """old_sort_method names a method no longer registered: unload falls
    back to "none" and placing rows afterwards does not crash."""
    prefs = dict(run.prefs(), **{SORT_TYPE: "orvane", OLD_METHOD: "gone-method",
                                 ORVANE + "/sort1": LAST_NAME})
    report = run.pidgin(prefs, [
        f"pref {OLD_METHOD}", "rows loaded", "unload", f"pref {SORT_TYPE}", "methods",
        "status birch@b zoe offline", "status amber@a carl available", "refresh", "rows after",
    ])
    check = Checks()
    check.equal("old_sort_method survives the load", pref(report, OLD_METHOD), "gone-method")
    check.equal("loaded", rows(report, "loaded"), BY_LAST_NAME)
    check.equal("sort_type after unload", pref(report, SORT_TYPE), "none")
    check.equal("sort methods", methods(report, 0), HOST_METHODS)
    check.equal("every row still there", sorted(rows(report, "after")), sorted(BY_NAME))
    check.done()


@scenario
def load_with_stored_orvane(run):
    """sort_type already "orvane" from an earlier run while the module is
    not loaded at start-up: the host falls back to its own method; setting
    the same value again changes nothing; loading the module switches the
    host to Orvane's method for real."""
    prefs = dict(run.prefs(at_startup=("driver",)), **{SORT_TYPE: "orvane", OLD_METHOD: "status",
                                                          ORVANE + "/sort1": LAST_NAME})
    report = run.pidgin(prefs, [
        f"pref {SORT_TYPE}", "methods", "rows before",
        f"set_string {SORT_TYPE} orvane", "rows same-value",
        "load", "loaded", f"pref {SORT_TYPE}", f"pref {OLD_METHOD}", "methods", "rows loaded",
        "status birch@b zoe offline", "rows zoe-off",
    ])
    check = Checks()
    check.equal("sort_type as stored", pref(report, SORT_TYPE), "orvane")
    check.equal("methods before", methods(report, 0), HOST_METHODS)
    check.true(f"the host is not sorting by Last Name before the load: {rows(report, 'before')}",
               rows(report, "before") != BY_LAST_NAME)
    check.equal("the same value again", rows(report, "same-value"), rows(report, "before"))
    check.equal("loaded", values(report, "loaded"), [["true"]])
    check.equal("sort_type after load", pref(report, SORT_TYPE, 1), "orvane")
    check.equal("old_sort_method untouched", pref(report, OLD_METHOD), "status")
    check.equal("methods after", methods(report, 1), HOST_METHODS + ["orvane"])
    check.equal("the host sorts with Orvane after the load", rows(report, "loaded"), BY_LAST_NAME)
    check.equal("and places changed rows with it", rows(report, "zoe-off"), BY_LAST_NAME)
    check.done()


@scenario
def load_cycles(run):
    """20 unload/load cycles leave one method, the right preferences and a
    sorted list without duplicates; the final unload still restores."""
    prefs = dict(run.prefs(), **{SORT_TYPE: "alphabetical", ORVANE + "/sort1": LAST_NAME})
    report = run.pidgin(prefs, [
        "cycles 20", "loaded", f"pref {SORT_TYPE}", f"pref {OLD_METHOD}", "methods", "rows cycled",
        f"set_int {ORVANE}/sort1 {ACCOUNT}", "rows account",
        "action 'Refresh Buddy List'", "rows refreshed",
        "unload", f"pref {SORT_TYPE}", "methods", "rows unloaded",
    ])
    check = Checks()
    check.equal("loaded", values(report, "loaded"), [["true"]])
    check.equal("sort_type", pref(report, SORT_TYPE), "orvane")
    check.equal("old_sort_method", pref(report, OLD_METHOD), "alphabetical")
    check.equal("one Orvane method", methods(report, 0), HOST_METHODS + ["orvane"])
    check.equal("sorted after the cycles", rows(report, "cycled"), BY_LAST_NAME)
    check.equal("one subscription per criterion: re-sorted", rows(report, "account"), BY_ACCOUNT)
    check.equal("refreshed", rows(report, "refreshed"), BY_ACCOUNT)
    check.equal("Work without duplicates", sorted(rows(report, "refreshed", "Work")), sorted(WORK))
    check.equal("sort_type after the last unload", pref(report, SORT_TYPE, 1), "alphabetical")
    check.equal("methods after the last unload", methods(report, 1), HOST_METHODS)
    check.equal("the host's Alphabetical", rows(report, "unloaded"), BY_NAME)
    check.done()


# The module's hint texts, through the host's pidgin_make_pretty_arrows.
ARROW_TEXTS = ["Accounts->Manage Accounts", "Tools->Orvane->Refresh", "a<-b", "<->", "no arrows", ""]


@scenario
def pretty_arrows(run):
    """The host's pidgin_make_pretty_arrows against the stand-in's."""
    script = [f"arrows '{text}'" for text in ARROW_TEXTS]
    real = {line[0]: line[1] for line in values(run.pidgin(run.prefs(), script), "arrows")}
    standin = {line[0]: line[1] for line in values(run.standin(run.prefs(), script), "arrows")}
    check = Checks()
    for text in ARROW_TEXTS:
        check.equal(f"arrows of {text!r}: stand-in vs Pidgin", standin.get(text), real.get(text))
    check.done()


@scenario
def standin_matches_host(run):
    """The same profile and criteria through the in-process stand-in and
    through the real Pidgin give the same rows."""
    script = []
    for criterion, _, _ in CRITERIA:
        script += set_criteria(criterion, criterion % 2 == 0) + [f"rows c{criterion}"]
    script += set_criteria(ONLINE, False, PRIORITY, True, LAST_NAME) + ["rows three"]
    script += ["status birch@b zoe offline", "status amber@a carl available", "rows changed"]
    prefs = run.prefs()
    real = run.pidgin(prefs, script)
    standin = run.standin(prefs, script)
    check = Checks()
    for tag in [f"c{c}" for c, _, _ in CRITERIA] + ["three", "changed"]:
        check.equal(f"groups at {tag}", groups(standin, tag), groups(real, tag))
        for group in groups(real, tag):
            check.equal(f"{group} at {tag}: stand-in vs Pidgin", rows(standin, tag, group),
                        rows(real, tag, group))
    check.done()


@scenario
def settings_panel(run):
    """The panel as the host builds it from the Plugins dialog: it shows the
    stored preferences, each choice writes its preference and the list
    re-sorts at once; the Account row's info button opens the hint."""
    prefs = dict(run.prefs(), **{ORVANE + "/sort1": NAME, ORVANE + "/sort2": NOTHING,
                                 ORVANE + "/sort3_reverse": True})
    report = run.pidgin(prefs, [
        "panel_open", "panel_state", "rows opened", f"pref {ORVANE}/sort1",
        "panel_choose 0 'Last Name'", f"pref {ORVANE}/sort1", "rows last-name",
        "panel_toggle 0", f"pref {ORVANE}/sort1_reverse", "rows reversed",
        "panel_toggle 0", "panel_choose 0 Account", "panel_choose 1 Name", "panel_state",
        f"pref {ORVANE}/sort1", f"pref {ORVANE}/sort2", "rows account",
        "panel_info 0",
        "panel_choose 0 'Log Size'", "panel_state", f"pref {ORVANE}/sort1",
        "panel_close",
    ])
    check = Checks()
    panels = values(report, "panel")
    check.equal("panel as opened", panels[0:3],
                [["0", "Name", "-", "-"], ["1", "(Nothing)", "-", "-"], ["2", "(Nothing)", "reverse", "-"]])
    check.equal("opening wrote nothing and kept the order", rows(report, "opened"), BY_NAME)
    check.equal("sort1 after Last Name", pref(report, ORVANE + "/sort1", 1), str(LAST_NAME))
    check.equal("re-sorted by Last Name", rows(report, "last-name"), CRITERIA[1][1])
    check.equal("reverse written", pref(report, ORVANE + "/sort1_reverse"), "true")
    check.equal("re-sorted reversed", rows(report, "reversed"), list(reversed(CRITERIA[1][1])))
    check.equal("panel with Account first", panels[3:6],
                [["0", "Account", "-", "info"], ["1", "Name", "-", "-"], ["2", "(Nothing)", "reverse", "-"]])
    check.equal("sort1, sort2 written", [pref(report, ORVANE + "/sort1", 2), pref(report, ORVANE + "/sort2")],
                [str(ACCOUNT), str(NAME)])
    check.equal("re-sorted by Account, Name", rows(report, "account"), BY_ACCOUNT)
    hints = values(report, "hint")
    check.equal("one hint dialog", len(hints), 1)
    if hints:
        title, text, secondary = hints[0]
        check.equal("hint title", title, "Orvane")
        check.true(f"hint text has the host's arrow: {text!r}",
                   "Accounts\u21e8Manage Accounts" in text and "->" not in text)
        check.true(f"hint secondary text has the host's arrows: {secondary!r}",
                   "Tools\u21e8Orvane\u21e8Refresh" in secondary)
    check.equal("hint closed by OK", values(report, "hint_closed"), [["true"]])
    check.equal("Log Size hides the info button", panels[6], ["0", "Log Size", "-", "-"])
    check.equal("sort1 := Log Size", pref(report, ORVANE + "/sort1", 3), str(LOG_SIZE))
    check.done()


# --- the panel as the user sees it, in a language ---

# The panel through the Plugins dialog, laid out at the dialog's default size.
HEADING = "Choose your way to sort the Buddy List:"
INFO_PURPOSE = "How to change the order of the accounts"
GEOMETRY_SCRIPT = ["panel_open", "panel_geometry", "panel_close"]


def all_account_prefs(paths):
    """Every row on Account: every info button shows, the widest panel."""
    return dict(base_prefs(paths), **{f"{ORVANE}/sort{row}": ACCOUNT for row in (1, 2, 3)})


class Rect:
    def __init__(self, fields):
        self.mapped = fields[0] == "mapped"
        self.x, self.y, self.width, self.height, self.asks, self.asks_height = map(int, fields[1:7])

    @property
    def right(self):
        return self.x + self.width

    def __repr__(self):
        return f"{self.width}x{self.height}+{self.x}+{self.y} (asks {self.asks}x{self.asks_height})"


class Geometry:
    """What the driver's panel_geometry saw of the panel in the host's dialog."""

    def __init__(self, report):
        found = values(report, "geometry")
        if not found:
            raise Failure("the driver reported no panel geometry")
        line = found[0]
        self.direction = line[0]
        self.asks, self.asks_height, self.has, self.has_height = map(int, line[1:5])
        self.hbar, self.vbar = line[5] == "hbar", line[6] == "vbar"
        self.dialog = (int(line[7]), int(line[8]))
        self.widgets = {}
        for fields in values(report, "widget"):
            if fields[1] == "missing":
                raise Failure(f"the panel has no {fields[0]}")
            self.widgets[fields[0]] = Rect(fields[1:])
        lines = values(report, "heading_lines")
        self.heading_lines = int(lines[0][0]) if lines else 0
        self.heading = lines[0][1] if lines else ""
        self.heading_markup = lines[0][2] if lines else ""
        purpose = values(report, "info_purpose")
        self.info_tooltip, self.info_name = purpose[0] if purpose else ("", "")


def fit_problems(geometry):
    """Everything that keeps the user from seeing the whole panel: wider than
    the viewport, a horizontal scrollbar, a widget not mapped, given less
    than it asked for (a label cut, a combo box without its arrow), or lying
    outside the viewport."""
    problems = []
    if geometry.asks > geometry.has:
        problems.append(f"the panel asks {geometry.asks} px, the dialog gives {geometry.has} px")
    if geometry.hbar:
        problems.append("a horizontal scrollbar shows")
    for name, rect in geometry.widgets.items():
        if not rect.mapped:
            problems.append(f"{name} is not shown")
        if rect.width < rect.asks or rect.height < rect.asks_height:
            problems.append(f"{name} gets less than it asks for: {rect}")
        if rect.x < 0 or rect.right > geometry.has:
            problems.append(f"{name} lies outside the {geometry.has} px viewport: {rect}")
    return problems


# Languages GTK+ lays out right to left (its own catalogue says so).
RIGHT_TO_LEFT = {"ar", "he"}
LANGUAGE_SCENARIOS = {}


def language_scenario(function):
    """A scenario run once per catalogue language, named NAME@LANG."""
    LANGUAGE_SCENARIOS[function.__name__.replace("_", "-")] = function
    return function


def row_order(check, geometry, direction):
    """Each row's label on the reading side of its combo box, its Reverse
    box under the combo box, its info button on the far side."""
    w = geometry.widgets
    for row in range(3):
        label, combo, reverse, info = (w[f"{name}{row}"] for name in ("label", "combo", "reverse", "info"))
        if direction == "rtl":
            check.true(f"row {row}: label {label} right of its combo box {combo}", label.x >= combo.right)
            check.true(f"row {row}: info button {info} left of the combo box {combo}", info.right <= combo.x)
        else:
            check.true(f"row {row}: label {label} left of its combo box {combo}", label.right <= combo.x)
            check.true(f"row {row}: info button {info} right of the combo box {combo}", info.x >= combo.right)
        check.true(f"row {row}: Reverse {reverse} under the combo box {combo}",
                   reverse.y >= combo.y + combo.height and reverse.x == combo.x)
        arrow = w[f"arrow{row}"]
        check.true(f"row {row}: arrow {arrow} inside its combo box {combo}",
                   combo.x <= arrow.x and arrow.right <= combo.right)


@language_scenario
def panel_fits(run, language):
    """The panel in a language, every row on Account, as Pidgin's Configure
    dialog shows it at its default size: translated, no wider than the
    viewport, no horizontal scrollbar, every widget whole and inside, laid
    out in the language's direction."""
    geometry = Geometry(run.pidgin(all_account_prefs(run.paths), GEOMETRY_SCRIPT, language))
    check = Checks()
    check.true(f"the heading is still the English one: the {language} catalogue lacks it",
               geometry.heading != HEADING)
    check.true(f"the info button's tooltip is still the English one: {geometry.info_tooltip!r}",
               geometry.info_tooltip not in ("", INFO_PURPOSE))
    check.equal("the info button's accessible name is its tooltip", geometry.info_name, geometry.info_tooltip)
    for problem in fit_problems(geometry):
        check.true(problem, False)
    direction = "rtl" if language in RIGHT_TO_LEFT else "ltr"
    check.equal("direction", geometry.direction, direction)
    row_order(check, geometry, direction)
    check.done()


# A heading much wider than the dialog, with characters that are markup
# in Pango: the German one before the translators shortened it.
LONG_HEADING = "Wählen Sie, wie die Buddy-Liste sortiert werden soll – nach <Kriterien> & Reihenfolge:"


@scenario
def panel_long_heading(run):
    """A heading too wide for one line wraps into the dialog in the real
    Pidgin, shown as written and bold, and the panel still fits."""
    catalogue = edited_catalogue(run, "de", {HEADING: LONG_HEADING})
    report = run.pidgin(all_account_prefs(run.paths), GEOMETRY_SCRIPT, "de", catalogue)
    geometry = Geometry(report)
    check = Checks()
    check.equal("the heading as written", geometry.heading, LONG_HEADING)
    check.equal("the heading's markup: bold, the text escaped", geometry.heading_markup,
                f'<span weight="bold">{xml_escape(LONG_HEADING)}</span>')
    check.true(f"the heading wraps: {geometry.heading_lines} lines", geometry.heading_lines >= 2)
    for problem in fit_problems(geometry):
        check.true(problem, False)
    row_order(check, geometry, "ltr")
    check.done()


PRIORITY_MENU = "Set Priority[{}]"
LEVELS = ["Very High", "High", "Normal", "Low", "Very Low"]


def priority_menu(current):
    """The submenu with `current` as the entry that cannot be chosen."""
    return PRIORITY_MENU.format(";".join(("!" if level == current else "") + level for level in LEVELS))


@scenario
def priority_menu_and_tooltip(run):
    """The "Set Priority" submenu through the real "blist-node-extended-menu"
    signal, a chosen level re-sorting at once, and the tooltip line through
    "drawing-tooltip" as the host emits it."""
    prefs = dict(run.prefs(), **{ORVANE + "/sort1": NAME, ORVANE + "/sort2": NOTHING})
    report = run.pidgin(prefs, [
        # Priority not among the criteria: no submenu, no line.
        "menu buddy:bob", "tooltip buddy:bob",
        f"set_int {ORVANE}/sort3 {PRIORITY}",
        "menu buddy:bob", "menu buddy:ivan", "menu contact:dora", "menu 'chat:Book Club'", "menu group:Friends",
        "tooltip buddy:bob", "tooltip buddy:ivan", "tooltip contact:dora", "tooltip 'chat:Book Club'",
        "tooltip group:Friends",
        f"set_int {ORVANE}/sort1 {PRIORITY}", f"set_int {ORVANE}/sort2 {NAME}", f"set_int {ORVANE}/sort3 0",
        "rows priority",
        "choose buddy:ivan 'Set Priority/Very High'", "node_int buddy:ivan orvane_method_priority",
        "rows ivan-very-high",
        "choose 'chat:Book Club' 'Set Priority/Normal'", "node_int 'chat:Book Club' orvane_method_priority",
        "rows book-normal", "menu 'chat:Book Club'", "tooltip 'chat:Book Club'",
        "choose contact:carl 'Set Priority/High'", "node_int contact:carl orvane_method_priority",
        "node_int buddy:carl orvane_method_priority", "rows contact-level",
    ])
    menus = values(report, "menu")
    tips = values(report, "tooltip")
    check = Checks()
    check.true(f"no submenu without Priority: {menus[0]}", "Set Priority" not in menus[0][1])
    check.equal("no tooltip line without Priority", tips[0], ["buddy:bob", ""])
    check.true(f"submenu comes last: {menus[1]}", menus[1][1].endswith(priority_menu("High")))
    check.true(f"unset reads Normal: {menus[2]}", menus[2][1].endswith(priority_menu("Normal")))
    check.true(f"the contact node's own level: {menus[3]}", menus[3][1].endswith(priority_menu("Very High")))
    check.true(f"chat at Low: {menus[4]}", menus[4][1].endswith(priority_menu("Low")))
    check.true(f"no submenu for a group: {menus[5]}", "Set Priority" not in menus[5][1])
    check.equal("tooltip lines", tips[1:6], [
        ["buddy:bob", "\\n<b>Priority</b>: High"], ["buddy:ivan", ""],
        ["contact:dora", "\\n<b>Priority</b>: Very High"], ["chat:Book Club", "\\n<b>Priority</b>: Low"],
        ["group:Friends", ""]])
    check.equal("by Priority, Name", rows(report, "priority"), CRITERIA[5][1])
    check.equal("ivan's level stored", values(report, "node_int")[0], ["buddy:ivan", "orvane_method_priority", "5"])
    check.equal("re-sorted at once", rows(report, "ivan-very-high"),
                ["Eve Young", "ivan", "bob", "Anna Berg", "Dora Adams", "#Book Club", "Carl de Vries"])
    check.equal("Normal stores 3", values(report, "node_int")[1], ["chat:Book Club", "orvane_method_priority", "3"])
    check.equal("the chat at Normal", rows(report, "book-normal"),
                ["Eve Young", "ivan", "bob", "Anna Berg", "#Book Club", "Dora Adams", "Carl de Vries"])
    check.true(f"Normal cannot be chosen again: {menus[6]}", menus[6][1].endswith(priority_menu("Normal")))
    check.equal("no line at Normal", tips[6], ["chat:Book Club", ""])
    check.equal("a contact node's level stays on it", values(report, "node_int")[2:4],
                [["contact:carl", "orvane_method_priority", "4"], ["buddy:carl", "orvane_method_priority", "1"]])
    check.equal("the contact node's level does not sort", rows(report, "contact-level"),
                rows(report, "book-normal"))
    check.done()


# --- running ---

class Run:
    def __init__(self, paths, work):
        self.paths = paths
        self.work = work
        self.count = 0

    def prefs(self, at_startup=("module", "driver")):
        return base_prefs(self.paths, at_startup)

    def _dir(self):
        self.count += 1
        directory = os.path.join(self.work, f"run{self.count}")
        os.makedirs(directory)
        return directory

    def pidgin(self, prefs, script, language=None, catalogue=None):
        return run_pidgin(self.paths, prefs, script, self._dir(), language, catalogue)

    def standin(self, prefs, script):
        return run_standin(self.paths, prefs, script, self._dir())


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", action="store_true", help="print the scenarios' names")
    parser.add_argument("--list-language-scenarios", action="store_true",
                        help="print the names of the scenarios run per language (as NAME@LANG)")
    parser.add_argument("--module")
    parser.add_argument("--driver")
    parser.add_argument("--protocols")
    parser.add_argument("--standin")
    parser.add_argument("--locales", help="the build's compiled catalogues, LANG/LC_MESSAGES/*.mo")
    parser.add_argument("--test-locales", help="the build's compiled test locales and their table")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("scenarios", nargs="*")
    args = parser.parse_args()
    if args.list:
        print("\n".join(SCENARIOS))
        return 0
    if args.list_language_scenarios:
        print("\n".join(LANGUAGE_SCENARIOS))
        return 0
    paths = {"module": os.path.abspath(args.module), "driver": os.path.abspath(args.driver),
             "protocols": os.path.abspath(args.protocols),
             "standin": os.path.abspath(args.standin) if args.standin else None,
             "locales": os.path.abspath(args.locales) if args.locales else None,
             "test_locales": os.path.abspath(args.test_locales) if args.test_locales else None}
    failed = 0
    for name in args.scenarios or SCENARIOS:
        work = tempfile.mkdtemp(prefix=f"orvane-e2e-{name}-")
        try:
            if "@" in name:
                base, language = name.split("@", 1)
                LANGUAGE_SCENARIOS[base](Run(paths, work), language)
            else:
                SCENARIOS[name](Run(paths, work))
            print(f"PASS {name}")
        except Failure as failure:
            failed += 1
            print(f"FAIL {name}: {failure}")
            for line in getattr(failure, "report", []):
                print("  report: " + "\t".join(line))
            log = getattr(failure, "log", None)
            if log and os.path.exists(log):
                print(f"--- Pidgin's debug log ({log}) ---")
                with open(log, errors="replace") as f:
                    sys.stdout.write(f.read()[-20000:])
            args.keep = True
        finally:
            if args.keep:
                print(f"work folder kept: {work}")
            else:
                shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
