// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Re-sorts that move many rows, at the cost of a refresh that moves none.
// GTK+ 2's tree store updates every row reference at each row it moves, so
// a refresh that moves most rows of a group one by one grows with the cube
// of its size. One reorder of each group into the order the next
// re-placement will give it leaves that re-placement nothing to move. Which
// order that is, and when, is the sort method's to say
// (plugin/sort_method.h); this part holds no state and reads no host
// preference.
#pragma once

#include "host.h"
#include "sort/sort_order.h"

namespace orvane {

// The order `goes_before` gives `count` nodes: the positions of the nodes,
// in their new order, are written to `new_order`. Stable, and safe whatever
// `goes_before` answers: every position comes out once and the sort ends.
// The criteria are not always a strict weak order (a name that is not valid
// UTF-8 compares as lower both ways, Status reads the clock).
void order_nodes(PurpleBlistNode *const *nodes, gint count, GoesBefore goes_before, gconstpointer data,
                 gint *new_order) noexcept;

// Puts the contact and chat rows of every group into the order
// `goes_before` gives them, with one gtk_tree_store_reorder for each group
// whose order differs and none for the others. Nothing is done while the
// host has no buddy-list window.
void preorder_rows(GoesBefore goes_before, gconstpointer data) noexcept;

// The same, in the user's order of the module's three criteria, read once.
void preorder_module_order() noexcept;

}  // namespace orvane
