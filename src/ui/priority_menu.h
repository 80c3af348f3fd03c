// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The "Set Priority" submenu of a contact's, buddy's or chat's context menu
// and the tooltip line naming its level, both present only while Priority is
// one of the three sort criteria. The level lives on the very node the host
// built the menu or tooltip for.
#pragma once

#include "host.h"

namespace orvane {

// Handler of libpurple's "blist-node-extended-menu": appends the submenu
// after every entry already in `menu`; the host takes the actions over.
void build_priority_menu(PurpleBlistNode *node, GList **menu, gpointer data) noexcept;

// Handler of Pidgin's "drawing-tooltip": appends a line naming the node's
// level unless it is Normal.
void append_priority_tooltip(PurpleBlistNode *node, GString *text, gboolean full,
                             gpointer data) noexcept;

}  // namespace orvane
