# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""The settings panel in the real Pidgin: opened from the Plugins dialog,
its choices written and re-sorting at once, and laid out whole in every
language."""

import gettext
import os
from xml.sax.saxutils import escape as xml_escape

from orvane_e2e import (ACCOUNT, LAST_NAME, LOG_SIZE, NAME, NOTHING, TEXTS, Checks, label, Suite, built_catalogue,
                        edited_catalogue, pref, reverse_key, rows, sort_key, values)
from orvane_e2e.panel import GEOMETRY_SCRIPT, HEADING, INFO_PURPOSE, Geometry, all_account_prefs, fit_problems
from world import BY_ACCOUNT, BY_NAME, ORDERS

SUITE = Suite()


@SUITE.scenario
def settings_panel(run):
    """The panel as the host builds it from the Plugins dialog: it shows the
    stored preferences, each choice writes its preference and the list
    re-sorts at once; the Account row's info button opens the hint."""
    prefs = dict(run.prefs(), **{sort_key(1): NAME, sort_key(2): NOTHING,
                                 reverse_key(3): True})
    report = run.pidgin(prefs, [
        "panel_open", "panel_state", "rows opened", f"pref {sort_key(1)}",
        f"panel_choose 0 '{label(LAST_NAME)}'", f"pref {sort_key(1)}", "rows last-name",
        "panel_toggle 0", f"pref {reverse_key(1)}", "rows reversed",
        "panel_toggle 0", f"panel_choose 0 '{label(ACCOUNT)}'", f"panel_choose 1 '{label(NAME)}'", "panel_state",
        f"pref {sort_key(1)}", f"pref {sort_key(2)}", "rows account",
        "panel_info 0",
        f"panel_choose 0 '{label(LOG_SIZE)}'", "panel_state", f"pref {sort_key(1)}",
        "panel_close",
    ])
    check = Checks()
    panels = values(report, "panel")
    check.equal("panel as opened", panels[0:3],
                [["0", label(NAME), "-", "-"], ["1", label(NOTHING), "-", "-"], ["2", label(NOTHING), "reverse", "-"]])
    check.equal("opening wrote nothing and kept the order", rows(report, "opened"), BY_NAME)
    check.equal("sort1 after Last Name", pref(report, sort_key(1), 1), str(LAST_NAME))
    check.equal("re-sorted by Last Name", rows(report, "last-name"), ORDERS[LAST_NAME].given)
    check.equal("reverse written", pref(report, reverse_key(1)), "true")
    check.equal("re-sorted reversed", rows(report, "reversed"), list(reversed(ORDERS[LAST_NAME].given)))
    check.equal("panel with Account first", panels[3:6],
                [["0", label(ACCOUNT), "-", "info"], ["1", label(NAME), "-", "-"], ["2", label(NOTHING), "reverse", "-"]])
    check.equal("sort1, sort2 written", [pref(report, sort_key(1), 2), pref(report, sort_key(2))],
                [str(ACCOUNT), str(NAME)])
    check.equal("re-sorted by Account, Name", rows(report, "account"), BY_ACCOUNT)
    hints = values(report, "hint")
    check.equal("one hint dialog", len(hints), 1)
    if hints:
        title, text, secondary = hints[0]
        check.equal("hint title", title, TEXTS["HINT_TITLE"])
        check.true(f"hint text has the host's arrow: {text!r}",
                   "Accounts\u21e8Manage Accounts" in text and "->" not in text)
        check.true(f"hint secondary text has the host's arrows: {secondary!r}",
                   "Tools\u21e8Orvane\u21e8Refresh" in secondary)
    check.equal("hint closed by OK", values(report, "hint_closed"), [["true"]])
    check.equal("Log Size hides the info button", panels[6], ["0", label(LOG_SIZE), "-", "-"])
    check.equal("sort1 := Log Size", pref(report, sort_key(1), 3), str(LOG_SIZE))
    check.done()


def gtk_direction(language):
    """The direction GTK+ lays a language out in: its own catalogue
    translates "default:LTR" as "default:RTL" for a right-to-left language.
    Looked up in gettext's order (ll_CC@mod, ll@mod, ll_CC, ll)."""
    base, _, modifier = language.partition("@")
    short = base.split("_")[0]
    names = [language, f"{short}@{modifier}" if modifier else None, base, short]
    for name in dict.fromkeys(n for n in names if n):
        path = f"/usr/share/locale/{name}/LC_MESSAGES/gtk20.mo"
        if os.path.exists(path):
            with open(path, "rb") as catalogue:
                text = gettext.GNUTranslations(catalogue).gettext("default:LTR")
            return "rtl" if text == "default:RTL" else "ltr"
    return "ltr"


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


@SUITE.language_scenario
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
    direction = gtk_direction(language)
    check.equal("direction", geometry.direction, direction)
    row_order(check, geometry, direction)
    check.done()


# A heading much wider than the dialog, with characters that are markup
# in Pango: the German one before the translators shortened it.
LONG_HEADING = "Wählen Sie, wie die Buddy-Liste sortiert werden soll – nach <Kriterien> & Reihenfolge:"


@SUITE.scenario
def panel_long_heading(run):
    """A heading too wide for one line wraps into the dialog in the real
    Pidgin, shown as written and bold, and the panel still fits."""
    catalogue = edited_catalogue(built_catalogue(run.paths.locales, "de"), run.folder(), {HEADING: LONG_HEADING})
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

