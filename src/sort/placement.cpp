// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "sort/placement.h"

#include "keys.h"
#include "raii.h"
#include "sort/criteria.h"
#include "sort/sort_order.h"

namespace orvane {
namespace {

// Finds the place of a buddy-list node among the rows of the host's tree store. The sorted path
// scans the parent's rows from the top and stops at the first one that a contact or chat precedes;
// other kinds go to the unsorted path, which anchors on the nearest earlier sibling with a row.
// Without a store, both return with the caller's output iterator untouched.
constexpr char DEBUG_CATEGORY[] = "orvane";

PidginBuddyList *window_record() {
    return static_cast<PidginBuddyList *>(purple_blist_get_ui_data());
}

// The host calls the sort method only while its window exists; should that
// ever not hold, the store is left as it is and the host is told once.
GtkTreeStore *store_or_report(const char *caller) {
    PidginBuddyList *gtkblist = window_record();
    if (gtkblist && gtkblist->treemodel) return gtkblist->treemodel;
    purple_debug_error(DEBUG_CATEGORY, "%s was called, but we don't seem to have a blist\n", caller);
    return nullptr;
}

// The rule of one row: the node goes before the row's node or not. The six
// preferences are read here, for every row visited, so that a change takes
// effect within a refresh; all three verdicts are computed, then the first
// that is not zero decides, and the lower address breaks a tie. This rule
// is kept to its letter on purpose, beside goes_before (sort_order.h),
// which reads the preferences once and stops at the deciding verdict: a
// placement is one step of the host's walk, which the host may make while
// a preference is being changed, and the user's order must then take
// effect at once; the pre-order sorts whole groups in one go, where one
// reading of the order is the right one. Both answer alike for an order
// that holds still (tests/sort/walk_reads_test.cpp pins this walk).
bool goes_before_row(PurpleBlistNode *node, PurpleBlistNode *row_node) {
    int verdicts[std::size(CRITERION_PREFS)];
    for (std::size_t i = 0; i < std::size(CRITERION_PREFS); ++i) {
        gboolean reverse = purple_prefs_get_bool(CRITERION_PREFS[i].reverse);
        int criterion = purple_prefs_get_int(CRITERION_PREFS[i].criterion);
        verdicts[i] = compare_nodes(criterion, reverse, node, row_node);
    }
    for (int verdict : verdicts)
        if (verdict != 0) return verdict < 0;
    return lower_address(node, row_node);
}

}  // namespace

PurpleBlistNode *get_node_from_iter(GtkTreeModel *model, GtkTreeIter *row) noexcept {
    raii::Value value;
    gtk_tree_model_get_value(model, row, NODE_COLUMN, value.get());
    return static_cast<PurpleBlistNode *>(g_value_get_pointer(value.get()));
}

void place_node_sorted(PurpleBlistNode *node, PurpleBuddyList *list, GtkTreeIter parent_row,
                       GtkTreeIter *current_row, GtkTreeIter *out_row) noexcept {
    GtkTreeStore *store = store_or_report("place_node_sorted");
    if (!store) return;
    if (!is_contact_or_chat(node)) {
        place_node_unsorted(node, list, parent_row, current_row, out_row);
        return;
    }

    GtkTreeModel *model = GTK_TREE_MODEL(store);
    GtkTreeIter row;
    if (!gtk_tree_model_iter_children(model, &row, &parent_row)) {
        gtk_tree_store_insert(store, out_row, &parent_row, 0);
        return;
    }

    do {
        if (!goes_before_row(node, get_node_from_iter(model, &row))) continue;
        if (current_row) {
            gtk_tree_store_move_before(store, current_row, &row);
            *out_row = *current_row;
        } else {
            gtk_tree_store_insert_before(store, out_row, &parent_row, &row);
        }
        return;
    } while (gtk_tree_model_iter_next(model, &row));

    if (current_row) {
        gtk_tree_store_move_before(store, current_row, nullptr);
        *out_row = *current_row;
    } else {
        gtk_tree_store_append(store, out_row, &parent_row);
    }
}

void place_node_unsorted(PurpleBlistNode *node, PurpleBuddyList *, GtkTreeIter parent_row,
                         GtkTreeIter *current_row, GtkTreeIter *out_row) noexcept {
    GtkTreeStore *store = store_or_report("place_node_unsorted");
    if (!store) return;
    if (current_row) {
        *out_row = *current_row;
        return;
    }
    GtkTreeIter anchor;
    bool anchored = false;
    // Siblings without a row are passed over: with A shown, B not shown and C being placed, B
    // fails and A becomes the anchor.
    for (PurpleBlistNode *sibling = node->prev; sibling && !anchored; sibling = sibling->prev)
        anchored = get_iter_from_node(sibling, &anchor);
    // Without an anchor the row goes first under its parent; a node with no parent goes on the top
    // level.
    gtk_tree_store_insert_after(store, out_row, node->parent ? &parent_row : nullptr,
                                anchored ? &anchor : nullptr);
}

gboolean get_iter_from_node(PurpleBlistNode *node, GtkTreeIter *iter) noexcept {
    auto *ui = static_cast<host::NodeUi *>(node->ui_data);
    PidginBuddyList *gtkblist = window_record();
    if (!ui) return FALSE;
    if (!gtkblist) {
        purple_debug_error(DEBUG_CATEGORY,
                           "get_iter_from_node was called, but we don't seem to have a blist\n");
        return FALSE;
    }
    if (!ui->row || !gtkblist->treemodel) return FALSE;
    raii::TreePath path(gtk_tree_row_reference_get_path(ui->row));
    // The row reference gives no path once its row has been deleted.
    if (!path) return FALSE;
    return gtk_tree_model_get_iter(GTK_TREE_MODEL(gtkblist->treemodel), iter, path.get());
}

}  // namespace orvane
