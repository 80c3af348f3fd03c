# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""What the driver's panel_geometry command reports of the settings panel
in the host's Configure dialog, and what keeps a user from seeing all of
it."""

from .module import ACCOUNT, TEXTS, sort_key
from .profile import base_prefs
from .report import Failure, values

HEADING = TEXTS["PANEL_HEADING"]
INFO_PURPOSE = TEXTS["INFO_PURPOSE"]
GEOMETRY_SCRIPT = ["panel_open", "panel_geometry", "panel_close"]


def all_account_prefs(paths):
    """Every row on Account: every info button shows, the widest panel;
    the module and the driver loaded at start-up."""
    return dict(base_prefs([paths.module, paths.driver]), **{sort_key(row): ACCOUNT for row in (1, 2, 3)})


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


