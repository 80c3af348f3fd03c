// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "sort/preorder.h"

#include <memory>

#include "keys.h"
#include "raii.h"
#include "sort/placement.h"
#include "sort/sort_order.h"

namespace orvane {
namespace {

// Whether the host's active method is the module's and the rows have been
// put into its order since the host switched to it. The host tells a sort
// method nothing when it switches; the module sees the host call its method
// (only the active one is called) and the host's preference change.
bool rows_in_module_order = false;

// The host's preference names the module's method, letter for letter as
// the host looks it up: the method the host switches to, or has switched to.
bool sort_type_names_module() {
    return g_strcmp0(purple_prefs_get_string(HOST_PREF_SORT_TYPE), SORT_METHOD_ID) == 0;
}

struct Ordering {
    PurpleBlistNode *const *nodes;
    NodeBefore before;
    gconstpointer data;
};

// The list holds positions. GLib's merge sort takes the right one first
// only for a positive answer, so equal answers keep the order.
gint compare_positions(gconstpointer a, gconstpointer b, gpointer ordering) {
    const auto *by = static_cast<const Ordering *>(ordering);
    PurpleBlistNode *left = by->nodes[GPOINTER_TO_INT(a)], *right = by->nodes[GPOINTER_TO_INT(b)];
    return by->before(right, left, by->data) ? 1 : 0;
}

bool before_in_order(PurpleBlistNode *a, PurpleBlistNode *b, gconstpointer order) {
    return goes_before(*static_cast<const SortOrder *>(order), a, b);
}

bool is_sorted_kind(PurpleBlistNode *node) {
    if (!node) return false;
    PurpleBlistNodeType kind = purple_blist_node_get_type(node);
    return kind == PURPLE_BLIST_CONTACT_NODE || kind == PURPLE_BLIST_CHAT_NODE;
}

// A group whose rows hold anything but contacts and chats, which the
// placement does not sort either, is left as it is. noexcept, as the host's
// calls throw nothing: the arrays need no unwinding.
void preorder_group(GtkTreeStore *store, GtkTreeIter *group, const SortOrder &order) noexcept {
    GtkTreeModel *model = GTK_TREE_MODEL(store);
    const gint count = gtk_tree_model_iter_n_children(model, group);
    if (count < 2) return;
    raii::OwnedArray<PurpleBlistNode *> nodes(g_new(PurpleBlistNode *, count));
    GtkTreeIter row;
    gint filled = 0;
    for (gboolean more = gtk_tree_model_iter_children(model, &row, group); more && filled < count;
         more = gtk_tree_model_iter_next(model, &row)) {
        nodes[filled] = node_of_row(model, &row);
        if (!is_sorted_kind(nodes[filled])) return;
        ++filled;
    }
    if (filled != count) return;

    raii::OwnedArray<gint> new_order(g_new(gint, count));
    order_nodes(nodes.get(), count, before_in_order, &order, new_order.get());
    for (gint position = 0; position < count; ++position) {
        if (new_order[position] == position) continue;
        gtk_tree_store_reorder(store, group, new_order.get());
        return;
    }
}

}  // namespace

void order_nodes(PurpleBlistNode *const *nodes, gint count, NodeBefore before, gconstpointer data,
                 gint *new_order) noexcept {
    GList *positions = nullptr;
    for (gint position = count - 1; position >= 0; --position)
        positions = g_list_prepend(positions, GINT_TO_POINTER(position));
    Ordering ordering{nodes, before, data};
    positions = g_list_sort_with_data(positions, compare_positions, &ordering);
    gint at = 0;
    for (GList *entry = positions; entry && at < count; entry = entry->next)
        new_order[at++] = GPOINTER_TO_INT(entry->data);
    g_list_free(positions);
}

void preorder_rows() noexcept {
    auto *gtkblist = static_cast<PidginBuddyList *>(purple_blist_get_ui_data());
    if (!gtkblist || !gtkblist->treemodel) return;
    GtkTreeStore *store = gtkblist->treemodel;
    GtkTreeModel *model = GTK_TREE_MODEL(store);
    // Read once: the whole pre-order follows one order.
    const SortOrder order = read_sort_order();
    GtkTreeIter group;
    for (gboolean more = gtk_tree_model_iter_children(model, &group, nullptr); more;
         more = gtk_tree_model_iter_next(model, &group)) {
        PurpleBlistNode *node = node_of_row(model, &group);
        if (node && purple_blist_node_get_type(node) == PURPLE_BLIST_GROUP_NODE)
            preorder_group(store, &group, order);
    }
}

void note_method_left() noexcept { rows_in_module_order = false; }

void note_method_entered() noexcept {
    if (rows_in_module_order || !sort_type_names_module()) return;
    rows_in_module_order = true;
    preorder_rows();
}

void resort_buddy_list() noexcept {
    // Under another method the refresh re-places the rows by that method;
    // putting them into the module's order first would only move them
    // twice, or, under "none", leave them moved.
    if (rows_in_module_order && sort_type_names_module()) preorder_rows();
    pidgin_blist_refresh(purple_get_blist());
}

}  // namespace orvane
