# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""The module's preference keys, criterion values and priority levels, read
from its own headers (src/prefs.h, src/sort/criteria.h) so that no script
spells them again."""

import os
import re

SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


def _read(relative):
    with open(os.path.join(SOURCE_ROOT, relative)) as f:
        return f.read()


_TEXTS = dict(re.findall(r'inline constexpr char (\w+)\[\] = "([^"]*)";', _read(os.path.join("src", "prefs.h"))))
_CRITERIA_H = _read(os.path.join("src", "sort", "criteria.h"))
_CRITERIA = {name: int(value) for name, value in re.findall(r"\bCRITERION_(\w+) = (\d+),", _CRITERIA_H)}
_LEVELS = {name: int(value) for name, value in re.findall(r"\bPRIORITY_(\w+) = (\d+),", _CRITERIA_H)}

PLUGIN_ID = _TEXTS["PLUGIN_ID"]
SORT_METHOD_ID = _TEXTS["SORT_METHOD_ID"]
ORVANE = _TEXTS["PREF_ROOT"]
SORT_TYPE = _TEXTS["HOST_PREF_SORT_TYPE"]
OLD_METHOD = _TEXTS["PREF_OLD_SORT_METHOD"]
PRIORITY_SETTING = _TEXTS["NODE_PRIORITY_SETTING"]
# First, Second, Last: (criterion key, reverse key).
CRITERION_PREFS = [(_TEXTS[f"PREF_SORT{row}"], _TEXTS[f"PREF_SORT{row}_REVERSE"]) for row in (1, 2, 3)]

# The stored criterion values.
NOTHING = _CRITERIA["NONE"]
NAME = _CRITERIA["NAME"]
STATUS = _CRITERIA["STATUS"]
ONLINE = _CRITERIA["ONLINE"]
PROTOCOL = _CRITERIA["PROTOCOL"]
PRIORITY = _CRITERIA["PRIORITY"]
ONLINE_TIME = _CRITERIA["ONLINE_TIME"]
LOG_SIZE = _CRITERIA["LOG_SIZE"]
ACCOUNT = _CRITERIA["ACCOUNT"]
LAST_NAME = _CRITERIA["LAST_NAME"]
CRITERION_COUNT = max(_CRITERIA.values()) + 1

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
