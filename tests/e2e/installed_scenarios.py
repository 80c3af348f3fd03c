# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""Scenarios of an installed Orvane (the Debian package's autopkgtest):
the module speaks the catalogue installed beside it, found in the system's
locale folder under a real locale, with none in the user's profile.

    run_e2e.py --suite installed_scenarios --module /usr/lib/.../orvane.so \
        --driver ... --protocols ... --locales /usr/share/locale \
        --test-locales DIR installed-catalogue@de

--locales names the installed catalogues (LANG/LC_MESSAGES/pidgin-orvane.mo),
--test-locales a compiled locale for the language and its table."""

import os

from orvane_e2e import (HIGH, LEVEL_LABELS, TEXTS, VERY_HIGH, label, NAME, NOTHING, PRIORITY, PRIORITY_SETTING, SORT_TYPE, Checks, Failure, Pidgin, Suite, built_catalogue,
                        catalogue_text, language_env, pref, rows, seed_profile, sort_key, values)
from world import ORDERS

SUITE = Suite()

# What a user of the language reads, fixed here rather than taken from the
# catalogue under test, so that a catalogue that swaps two levels or names a
# thing otherwise fails: Pidgin's own words where its catalogue has the text
# ("Priorität", "Buddy-Liste"), the module's translations elsewhere.
WORDS = {
    "de": {"Set Priority": "Priorität festlegen", "Priority": "Priorität", "Very High": "Sehr hoch",
           "High": "Hoch", "Normal": "Normal", "Low": "Niedrig", "Very Low": "Sehr niedrig",
           "Refresh Buddy List": "Buddy-Liste aktualisieren"},
}


@SUITE.language_scenario
def installed_catalogue(run, language):
    """Pidgin in `language` by its locale alone, the profile without a
    catalogue of the module's: the priority submenu, its levels, the
    tooltip line and the Refresh action carry the installed catalogue's
    words, choosing a level by them re-sorts, and unload gives Pidgin's
    method back."""
    catalogue = built_catalogue(run.paths.locales, language)
    if not os.path.exists(catalogue):
        raise Failure(f"no catalogue {catalogue}")
    if language not in WORDS:
        raise Failure(f"no fixed words for {language}: add them to WORDS")
    text = WORDS[language]
    check = Checks()
    for msgid, word in text.items():
        check.equal(f"{catalogue} translates {msgid!r}", catalogue_text(catalogue, msgid), word)
    work = run.folder()
    profile = os.path.join(work, "profile")
    os.makedirs(profile)
    prefs = dict(run.prefs(), **{SORT_TYPE: "alphabetical", sort_key(1): PRIORITY, sort_key(2): NAME,
                                 sort_key(3): NOTHING})
    seed_profile(profile, prefs, run.paths.protocols)
    script = [f"pref {SORT_TYPE}", "rows start", "menu buddy:bob", "tooltip buddy:bob",
              f"choose buddy:ivan '{text['Set Priority']}/{text['Very High']}'",
              f"node_int buddy:ivan {PRIORITY_SETTING}", "rows chosen",
              f"action '{text['Refresh Buddy List']}'", "rows refreshed", "unload", f"pref {SORT_TYPE}"]
    with Pidgin(profile, work, script, env=language_env(run.paths.test_locales, language),
                module=run.paths.module) as pidgin:
        report = pidgin.finish()
    check.true(f"no catalogue in the profile: {profile}", not os.path.exists(os.path.join(profile, "locale")))
    check.equal("Orvane took the sort method over", pref(report, SORT_TYPE), "orvane")
    check.equal("by Priority, Name", rows(report, "start"), ORDERS[PRIORITY].given)
    menu = values(report, "menu")[0][1]
    levels = ";".join((text["Very High"], "!" + text["High"], text["Normal"], text["Low"], text["Very Low"]))
    check.true(f"the submenu in the catalogue's words: {menu}", f"{text['Set Priority']}[{levels}" in menu)
    tip = values(report, "tooltip")[0][1]
    check.true(f"the tooltip line in the catalogue's words: {tip}",
               f"<b>{text['Priority']}</b>: {text['High']}" in tip)
    check.equal("the chosen level stored", values(report, "node_int"), [["buddy:ivan", PRIORITY_SETTING, "5"]])
    chosen = ["Eve Young", "ivan", "bob", "Anna Berg", "Dora Adams", "#Book Club", "Carl de Vries"]
    check.equal("re-sorted at once", rows(report, "chosen"), chosen)
    check.equal("the Refresh action kept the order", rows(report, "refreshed"), chosen)
    check.equal("sort_type after unload", pref(report, SORT_TYPE, 1), "alphabetical")
    check.done()
