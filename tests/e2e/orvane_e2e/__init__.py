# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""The harness of Orvane's runs in the real Pidgin under Xvfb.

Seeding a profile:
    prefs = base_prefs([paths.module, paths.driver])   # {pref path: value}
    seed_profile(directory, prefs, paths.protocols, world=WORLD)
  or piece by piece: write_prefs(directory, prefs), install_protocols(
  directory, paths.protocols, "a"), write_logs(directory, "logs.txt"),
  install_catalogue(directory, language, source).

Running Pidgin:
    report = run_pidgin(paths, prefs, ["rows start"], work, language="de")
  or, to step through pauses or use a driver of one's own:
    with Pidgin(directory, work, script, env={...}) as pidgin:
        pidgin.wait_pause("shot"); pidgin.run("import", ...); pidgin.resume("shot")
        report = pidgin.finish()
  or just a display: with Xvfb() as xvfb: ... xvfb.display; and
  isolated_env(work, xvfb.display) for a child's environment: that of every
  test (test_environment, from tests/environment.txt), its HOME, XDG
  folders and TMPDIR inside `work`; language_env(test_locales, "de") for
  the changes of a run in a language; until_window(profile, work, title)
  for Pidgin without the driver, until its window is up.

Reading results: rows(report, tag, group), groups, values, pref, methods,
and Checks to collect mismatches; a Failure carries the debug log.

Work folders: with work_folder(prefix, keep) as work: removed on success
and on failure, kept with keep=True or ORVANE_KEEP_TMP=1.

Scenarios register in a Suite and run through runner.main (see
tests/e2e/run_e2e.py)."""

from .build import BuildPaths
from .environment import language_changes, test_environment
from .module import (ACCOUNT, CRITERIA, CRITERION_COUNT, CRITERION_PREFS, LEVEL_LABELS, TEXTS, Criterion, label, LAST_NAME, LOG_SIZE, NAME, NOTHING, OLD_METHOD,
                     ONLINE, ONLINE_TIME, ORVANE, PLUGIN_ID, PRIORITY, PRIORITY_SETTING, PROTOCOL, SORT_METHOD_ID,
                     SORT_TYPE, STATUS, reverse_key, set_criteria, sort_key, VERY_LOW, LOW, NORMAL, HIGH,
                     VERY_HIGH)
from .profile import (LOG_STAMP, WORLD, Raw, base_prefs, built_catalogue, catalogue_text, edited_catalogue,
                      install_catalogue, install_protocols, language_env, language_table, prefs_xml, seed_profile, write_logs, write_prefs)
from .report import Checks, Failure, Report, groups, methods, parse_report, pref, rows, values
from .runner import KEEP_VARIABLE, Run, Suite, keep_requested, main, work_folder
from .session import (PIDGIN, RUN_TIMEOUT, Pidgin, Xvfb, isolated_env, run_pidgin, run_standin, stop, until_window,
                      xvfb_arguments)

__all__ = [
    "BuildPaths", "language_changes", "test_environment", "ACCOUNT", "CRITERIA", "CRITERION_COUNT", "CRITERION_PREFS", "LEVEL_LABELS", "TEXTS", "Criterion", "label", "LAST_NAME", "LOG_SIZE", "NAME", "NOTHING",
    "OLD_METHOD", "ONLINE", "ONLINE_TIME", "ORVANE", "PLUGIN_ID", "PRIORITY", "PRIORITY_SETTING", "PROTOCOL",
    "SORT_METHOD_ID", "SORT_TYPE", "STATUS", "reverse_key", "set_criteria", "sort_key", "VERY_LOW", "LOW",
    "NORMAL", "HIGH", "VERY_HIGH", "LOG_STAMP", "WORLD",
    "Raw", "base_prefs", "built_catalogue", "catalogue_text", "edited_catalogue", "install_catalogue",
    "install_protocols", "language_env", "language_table", "prefs_xml", "seed_profile", "write_logs",
    "write_prefs", "Checks", "Failure", "Report", "groups", "methods", "parse_report", "pref", "rows",
    "values", "KEEP_VARIABLE", "Run", "Suite", "keep_requested", "main", "work_folder", "PIDGIN",
    "RUN_TIMEOUT", "Pidgin", "Xvfb", "isolated_env", "run_pidgin", "run_standin", "stop", "until_window",
    "xvfb_arguments",
]
