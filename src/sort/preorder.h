// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Re-sorts that move many rows, at the cost of a refresh that moves none.
// GTK+ 2's tree store updates every row reference at each row it moves, so
// a refresh that moves most rows of a group one by one grows with the cube
// of its size. One reorder of each group into the order the placement will
// give it leaves the refresh nothing to move.
#pragma once

#include "host.h"

namespace orvane {

// Whether node `a` goes before node `b`, given the caller's data.
using NodeBefore = bool (*)(PurpleBlistNode *a, PurpleBlistNode *b, gconstpointer data);

// The order `before` gives `count` nodes: the positions of the nodes, in
// their new order, are written to `new_order`. Stable, and safe whatever
// `before` answers: every position comes out once and the sort ends. The
// criteria are not always a strict weak order (a name that is not valid
// UTF-8 compares as lower both ways, Status reads the clock).
void order_nodes(PurpleBlistNode *const *nodes, gint count, NodeBefore before, gconstpointer data,
                 gint *new_order) noexcept;

// Puts the contact and chat rows of every group into the user's order, with
// one gtk_tree_store_reorder for each group whose order differs and none for
// the others. Nothing is done while the host has no buddy-list window.
void preorder_rows() noexcept;

// The host's switches of its active method, as the module sees them. Once
// the host has gone over to another method, the module's method is left;
// the first placement through the module's method afterwards (or the
// host's preference naming it) enters it again, and puts the rows into the
// module's order once, before the host re-places them. A refresh while the
// method stays active pays nothing for it.
void note_method_left() noexcept;
void note_method_entered() noexcept;

// A re-sort the module asks for: one refresh of the whole list, whose
// placement decides every row. While the module's method is the active one
// the rows are pre-ordered first; under another method the refresh alone
// re-places them by that method.
void resort_buddy_list() noexcept;

}  // namespace orvane
