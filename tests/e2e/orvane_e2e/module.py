# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""The module's preference keys, criteria, priority levels and the texts
its panel and menu show, read from its own headers (src/keys.h,
src/sort/criteria.h, src/ui/labels.h, src/ui/texts.h) so that no script
spells them again."""

import os
import re

SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


def _read(relative):
    with open(os.path.join(SOURCE_ROOT, relative)) as f:
        return f.read()


_TEXTS = dict(re.findall(r'inline constexpr char (\w+)\[\] = "([^"]*)";', _read(os.path.join("src", "keys.h"))))
_CRITERIA_H = _read(os.path.join("src", "sort", "criteria.h"))
_VALUES = {name: int(value) for name, value in re.findall(r"\bCRITERION_(\w+) = (\d+),", _CRITERIA_H)}
_LEVELS = {name: int(value) for name, value in re.findall(r"\bPRIORITY_(\w+) = (\d+),", _CRITERIA_H)}
_LABELS_H = _read(os.path.join("src", "ui", "labels.h"))
_C_STRINGS = r'((?:\s*(?://[^\n]*\n\s*)*"(?:[^"\\]|\\.)*")+)'


def _c_text(literals):
    """The text of adjacent C string literals, comments between them left out."""
    escapes = {"n": "\n", '"': '"', "\\": "\\"}
    return "".join(re.sub(r"\\(.)", lambda m: escapes[m.group(1)], part)
                   for part in re.findall(r'"((?:[^"\\]|\\.)*)"', re.sub(r"//[^\n]*", "", literals)))


class Criterion:
    """A sort criterion as the module's headers define it: its stored value,
    its enumerator's name (NAME for CRITERION_NAME) and its label's msgid."""

    def __init__(self, value, name, label):
        self.value, self.name, self.label = value, name, label

    def __repr__(self):
        return f"Criterion({self.value}, {self.name}, {self.label!r})"


# Every criterion, keyed by its stored value, in the settings panel's order
# (src/ui/labels.h), each with its enumerator from src/sort/criteria.h.
CRITERIA = {_VALUES[name]: Criterion(_VALUES[name], name, label) for name, label in
            re.findall(r'\{CRITERION_(\w+), N_\("((?:[^"\\]|\\.)*)"\)\}', _LABELS_H)}
if sorted(CRITERIA) != sorted(_VALUES.values()):
    raise RuntimeError(f"src/ui/labels.h lists the criteria {sorted(CRITERIA)}, src/sort/criteria.h {sorted(_VALUES)}")
# The msgid of each priority level's name, keyed by the stored level.
LEVEL_LABELS = {_LEVELS[name]: label for name, label in
                re.findall(r'\{PRIORITY_(\w+), N_\("((?:[^"\\]|\\.)*)"\)\}', _LABELS_H)}
# The panel's, the hint's and the priority submenu's texts (src/ui/texts.h),
# by their constants' names: TEXTS["PANEL_HEADING"].
TEXTS = {name: _c_text(literals) for name, literals in re.findall(
    r"inline constexpr const char \*(\w+) =\s*(?:N_\()?" + _C_STRINGS, _read(os.path.join("src", "ui", "texts.h")))}

PLUGIN_ID = _TEXTS["PLUGIN_ID"]
SORT_METHOD_ID = _TEXTS["SORT_METHOD_ID"]
ORVANE = _TEXTS["PREF_ROOT"]
SORT_TYPE = _TEXTS["HOST_PREF_SORT_TYPE"]
OLD_METHOD = _TEXTS["PREF_OLD_SORT_METHOD"]
PRIORITY_SETTING = _TEXTS["NODE_PRIORITY_SETTING"]
# First, Second, Last: (criterion key, reverse key).
CRITERION_PREFS = [(_TEXTS[f"PREF_SORT{row}"], _TEXTS[f"PREF_SORT{row}_REVERSE"]) for row in (1, 2, 3)]

# The stored criterion values.
NOTHING = _VALUES["NONE"]
NAME = _VALUES["NAME"]
STATUS = _VALUES["STATUS"]
ONLINE = _VALUES["ONLINE"]
PROTOCOL = _VALUES["PROTOCOL"]
PRIORITY = _VALUES["PRIORITY"]
ONLINE_TIME = _VALUES["ONLINE_TIME"]
LOG_SIZE = _VALUES["LOG_SIZE"]
ACCOUNT = _VALUES["ACCOUNT"]
LAST_NAME = _VALUES["LAST_NAME"]
CRITERION_COUNT = len(CRITERIA)


def label(criterion):
    """The untranslated label the panel shows for a criterion."""
    return CRITERIA[criterion].label


# The levels the priority setting holds.
VERY_LOW = _LEVELS["VERY_LOW"]
LOW = _LEVELS["LOW"]
NORMAL = _LEVELS["NORMAL"]
HIGH = _LEVELS["HIGH"]
VERY_HIGH = _LEVELS["VERY_HIGH"]


def sort_key(row):
    """The criterion key of row 1, 2 or 3 (First, Second, Last)."""
    return CRITERION_PREFS[row - 1][0]


def reverse_key(row):
    return CRITERION_PREFS[row - 1][1]


def set_criteria(first=NOTHING, first_reverse=False, second=NAME, second_reverse=False,
                 last=NOTHING, last_reverse=False):
    """Driver commands that set all three rows, each reverse flag before its
    criterion."""
    out = []
    for (key, reverse_pref), (criterion, reverse) in zip(
            CRITERION_PREFS, [(first, first_reverse), (second, second_reverse), (last, last_reverse)]):
        out += [f"set_bool {reverse_pref} {str(reverse).lower()}", f"set_int {key} {criterion}"]
    return out
