// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Placement of buddy-list rows: the module's sort method.
#pragma once

#include "host.h"

namespace orvane {

// The sort method Pidgin calls for every row it places. Contacts and chats
// go before the first row of their group that they precede by the user's
// three criteria (lower address on a tie); other nodes keep the host's
// unsorted order.
void place_node_sorted(PurpleBlistNode *node, PurpleBuddyList *list, GtkTreeIter parent_row,
                       GtkTreeIter *current_row, GtkTreeIter *out_row) noexcept;

// A node's place in the host's unsorted order: after the row of its nearest
// previous sibling that has one.
void place_node_unsorted(PurpleBlistNode *node, PurpleBuddyList *list, GtkTreeIter parent_row,
                         GtkTreeIter *current_row, GtkTreeIter *out_row) noexcept;

// The node a row of the host's store holds; the column keeps a plain pointer.
PurpleBlistNode *get_node_from_iter(GtkTreeModel *model, GtkTreeIter *row) noexcept;

// Fills `iter` with the node's row; FALSE when it has none. The inverse
// of get_node_from_iter.
gboolean get_iter_from_node(PurpleBlistNode *node, GtkTreeIter *iter) noexcept;

}  // namespace orvane
