// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// What the driver module's parts share: a command's outcome, the table
// entry of a command, and the lookups in the host's windows.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "host.h"
#include "script.h"

namespace driver {

// Again: the command waits for something and runs again on a later turn.
enum class Outcome { Next, Again };

using HostCommand = e2e::CommandEntry<Outcome>;
using e2e::to_int;

PidginBuddyList *window();
std::vector<GtkWidget *> descendants(GtkWidget *root, GType type);
std::vector<GtkWidget *> visible_toplevels();
GtkWidget *toplevel_titled(const char *title);
// The row of `node` below `parent` (the whole model for null), at any depth.
bool find_row(GtkTreeModel *model, GtkTreeIter *parent, PurpleBlistNode *node, GtkTreeIter *out);
// The node the command's second word names, or null after reporting so.
PurpleBlistNode *node_or_error(const e2e::Command &c);
// The open settings panel's dialog, or null after reporting that none is.
GtkWidget *panel_dialog_or_error(const e2e::Command &c);
// ORVANE_E2E_REPORT, beside which `pause NAME` looks for NAME's go file.
const std::string &report_path();
// The Orvane module: loaded, or probed from ORVANE_E2E_MODULE; null if
// neither.
PurplePlugin *orvane();

// The commands of each area, each table in the file named for it.
// driver_methods.cpp: the host's sort methods and the module's loading.
std::span<const HostCommand> method_commands();
// driver_menus.cpp: a node's extended menu and tooltip.
std::span<const HostCommand> menu_commands();
// driver_panel.cpp: the settings panel through the Plugins dialog.
std::span<const HostCommand> panel_commands();
// driver_view.cpp: the list as the user sees it, and the row moves.
std::span<const HostCommand> view_commands();
// Counts the row moves of the buddy list's store for `moves`.
void count_moves(GtkTreeModel *model);
// driver_screen.cpp: screen positions, window ids and waits, for the
// demo's and the screenshots' pictures.
std::span<const HostCommand> screen_commands();

}  // namespace driver
