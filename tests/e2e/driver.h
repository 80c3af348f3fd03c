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

// The commands of driver_screen.cpp: screen positions, window ids and
// waits, for the demo's and the screenshots' pictures.
std::span<const HostCommand> screen_commands();

}  // namespace driver
