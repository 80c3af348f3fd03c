# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""Scenario registries, the work folder of a run, and the command line that
runs scenarios by name."""

import argparse
import contextlib
import importlib
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile

from .build import BuildPaths
from .profile import WORLD, base_prefs, language_env
from .report import Failure
from .session import PIDGIN, RUN_TIMEOUT, Xvfb, isolated_env, run_pidgin, run_standin, until_window

KEEP_VARIABLE = "ORVANE_KEEP_TMP"


def keep_requested():
    return os.environ.get(KEEP_VARIABLE, "") not in ("", "0")


@contextlib.contextmanager
def work_folder(prefix, keep=False, announce=print):
    """A temporary folder, removed afterwards whether the block succeeds or
    fails, unless `keep` or ORVANE_KEEP_TMP=1 asks to keep it; a kept
    folder, and a removed one after a failure, is named through
    `announce`."""
    work = tempfile.mkdtemp(prefix=prefix)
    keep = keep or keep_requested()
    failed = True
    try:
        yield work
        failed = False
    finally:
        if keep:
            announce(f"work folder kept: {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
            if failed:
                announce(f"work folder {work} removed ({KEEP_VARIABLE}=1 or --keep keeps it)")


class Suite:
    """Scenarios by name: `@suite.scenario` registers f(run) as f's name
    with dashes, `@suite.language_scenario` registers f(run, language), run
    once per catalogue language as NAME@LANG."""

    def __init__(self):
        self.scenarios = {}
        self.language_scenarios = {}

    def scenario(self, function):
        self.scenarios[function.__name__.replace("_", "-")] = function
        return function

    def language_scenario(self, function):
        self.language_scenarios[function.__name__.replace("_", "-")] = function
        return function

    def merge(self, other):
        for mine, theirs in ((self.scenarios, other.scenarios),
                             (self.language_scenarios, other.language_scenarios)):
            clash = set(mine) & set(theirs)
            if clash:
                raise ValueError(f"scenarios defined twice: {sorted(clash)}")
            mine.update(theirs)


class Run:
    """What a scenario works with: the build's paths, its work folder, and
    one subfolder per Pidgin it starts."""

    def __init__(self, paths, work):
        self.paths = paths
        self.work = work
        self.count = 0

    def prefs(self, at_startup=("module", "driver")):
        """The base preferences with the named modules loaded at start-up."""
        return base_prefs([getattr(self.paths, name) for name in at_startup])

    def folder(self):
        """A fresh subfolder of the work folder."""
        self.count += 1
        directory = os.path.join(self.work, f"run{self.count}")
        os.makedirs(directory)
        return directory

    def pidgin(self, prefs, script, language=None, catalogue=None, *, world=WORLD, executable=PIDGIN,
               timeout=RUN_TIMEOUT, env=None):
        """One Pidgin on a fresh profile; its report (see run_pidgin)."""
        return run_pidgin(self.paths, prefs, script, self.folder(), language=language, catalogue=catalogue,
                          world=world, executable=executable, timeout=timeout, env=env)

    def standin(self, prefs, script, *, world=WORLD):
        return run_standin(self.paths, prefs, script, self.folder(), world=world)


def load_suite(name):
    """A scenario module's SUITE: a module name on the import path, or the
    path of a .py file."""
    if name.endswith(".py"):
        found = importlib.util.spec_from_file_location(os.path.splitext(os.path.basename(name))[0], name)
        module = importlib.util.module_from_spec(found)
        found.loader.exec_module(module)
    else:
        module = importlib.import_module(name)
    return module.SUITE


def run_one(suite, paths, name, keep):
    """Runs one scenario (NAME or NAME@LANG); True when it passed."""
    base, _, language = name.partition("@")
    table = suite.language_scenarios if language else suite.scenarios
    if base not in table:
        print(f"FAIL {name}: no such scenario")
        return False
    passed = False
    with work_folder(f"orvane-e2e-{name}-", keep) as work:
        try:
            if language:
                table[base](Run(paths, work), language)
            else:
                table[base](Run(paths, work))
            passed = True
        except Failure as failure:
            print(f"FAIL {name}: {failure}")
            for line in failure.report:
                print("  report: " + "\t".join(line))
            if failure.log_text:
                print(f"--- Pidgin's debug log ({failure.log}) ---")
                sys.stdout.write(failure.log_text)
    if not passed:
        if not (keep or keep_requested()):
            print(f"work folder {work} removed ({KEEP_VARIABLE}=1 or --keep keeps it)")
        return False
    print(f"PASS {name}")
    return True


def run_in_environment(parser, args):
    """--in-environment: a command, or Pidgin until its window is up, in the
    environment of every test (and of a language run), on a private Xvfb
    when asked; the command's exit status."""
    if bool(args.scenarios) == bool(args.pidgin):
        parser.error("--in-environment ROOT [--language LANG --test-locales DIR] "
                     "{--pidgin PROFILE [--until-window TITLE] | [--xvfb] -- COMMAND [ARG...]}")
    if args.language and not args.test_locales:
        parser.error("--language needs --test-locales")
    root = os.path.abspath(args.in_environment)
    os.makedirs(root, exist_ok=True)
    try:
        extra = language_env(os.path.abspath(args.test_locales), args.language) if args.language else {}
        if args.pidgin:
            came_up, code = until_window(os.path.abspath(args.pidgin), root, args.until_window, env=extra)
            print(f"Pidgin's window {args.until_window!r} {'came up' if came_up else 'did not come up'}; "
                  f"Pidgin exited with {code}")
            return 0 if came_up and code == 0 else 1
        if not args.xvfb:
            os.execvpe(args.scenarios[0], args.scenarios, isolated_env(root, None, extra))
        with Xvfb() as xvfb:
            return subprocess.run(args.scenarios, env=isolated_env(root, xvfb.display, extra)).returncode
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1


def main(default_suites, description=None, argv=None):
    """The command line of a scenario runner over `default_suites` (module
    names) or the --suite options given."""
    parser = argparse.ArgumentParser(description=description,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--suite", action="append",
                        help="a scenario module (name or .py path) instead of the default ones")
    parser.add_argument("--list", action="store_true", help="print the scenarios' names")
    parser.add_argument("--list-language-scenarios", action="store_true",
                        help="print the names of the scenarios run per language (as NAME@LANG)")
    parser.add_argument("--module")
    parser.add_argument("--driver")
    parser.add_argument("--protocols")
    parser.add_argument("--standin")
    parser.add_argument("--locales", help="the build's compiled catalogues, LANG/LC_MESSAGES/*.mo")
    parser.add_argument("--test-locales", help="the build's compiled test locales and their table")
    parser.add_argument("--in-environment", metavar="ROOT",
                        help="run the command after -- in the environment of every test, its folders under ROOT")
    parser.add_argument("--language", metavar="LANG",
                        help="with --in-environment: in the catalogue language LANG, by its test locale in "
                             "--test-locales")
    parser.add_argument("--xvfb", action="store_true",
                        help="with --in-environment: on a private Xvfb of its own (DISPLAY)")
    parser.add_argument("--pidgin", metavar="PROFILE",
                        help="with --in-environment, instead of a command: Pidgin on PROFILE on a private Xvfb "
                             "until the window --until-window is up, then asked to quit; the exit status is 0 "
                             "when the window came up and Pidgin exited with 0; its debug log is ROOT/pidgin.log")
    parser.add_argument("--until-window", metavar="TITLE", default="Buddy List",
                        help="the title Pidgin's window must come up with (default: %(default)s)")
    parser.add_argument("--keep", action="store_true",
                        help=f"keep the work folders (as {KEEP_VARIABLE}=1 does)")
    parser.add_argument("scenarios", nargs="*")
    args = parser.parse_args(argv)
    if args.in_environment:
        return run_in_environment(parser, args)
    suite = Suite()
    for name in args.suite or default_suites:
        suite.merge(load_suite(name))
    if args.list:
        print("\n".join(suite.scenarios))
        return 0
    if args.list_language_scenarios:
        print("\n".join(suite.language_scenarios))
        return 0
    if not (args.module and args.driver and args.protocols):
        parser.error("--module, --driver and --protocols are needed to run scenarios")
    paths = BuildPaths(module=args.module, driver=args.driver, protocols=args.protocols, standin=args.standin,
                       locales=args.locales, test_locales=args.test_locales)
    failed = [name for name in args.scenarios or suite.scenarios if not run_one(suite, paths, name, args.keep)]
    return 1 if failed else 0
