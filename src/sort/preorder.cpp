// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "sort/preorder.h"

#include "raii.h"
#include "sort/placement.h"

namespace orvane {
namespace {

struct Ordering {
    PurpleBlistNode *const *nodes;
    GoesBefore goes_before;
    gconstpointer data;
};

// The list holds positions. GLib's merge sort takes the right one first
// only for a positive answer, so equal answers keep the order.
gint compare_positions(gconstpointer a, gconstpointer b, gpointer ordering) {
    const auto *by = static_cast<const Ordering *>(ordering);
    PurpleBlistNode *left = by->nodes[GPOINTER_TO_INT(a)], *right = by->nodes[GPOINTER_TO_INT(b)];
    return by->goes_before(right, left, by->data) ? 1 : 0;
}

// A group whose rows hold anything but contacts and chats, which no sort
// method orders, is left as it is. noexcept, as the host's calls throw
// nothing: the arrays need no unwinding.
void preorder_group(GtkTreeStore *store, GtkTreeIter *group, GoesBefore goes_before,
                    gconstpointer data) noexcept {
    GtkTreeModel *model = GTK_TREE_MODEL(store);
    const gint count = gtk_tree_model_iter_n_children(model, group);
    if (count < 2) return;
    raii::OwnedArray<PurpleBlistNode *> nodes(g_new(PurpleBlistNode *, count));
    GtkTreeIter row;
    gint filled = 0;
    for (gboolean more = gtk_tree_model_iter_children(model, &row, group); more && filled < count;
         more = gtk_tree_model_iter_next(model, &row)) {
        nodes[filled] = get_node_from_iter(model, &row);
        if (!is_contact_or_chat(nodes[filled])) return;
        ++filled;
    }
    if (filled != count) return;

    raii::OwnedArray<gint> new_order(g_new(gint, count));
    order_nodes(nodes.get(), count, goes_before, data, new_order.get());
    for (gint position = 0; position < count; ++position) {
        if (new_order[position] == position) continue;
        gtk_tree_store_reorder(store, group, new_order.get());
        return;
    }
}

}  // namespace

void order_nodes(PurpleBlistNode *const *nodes, gint count, GoesBefore goes_before, gconstpointer data,
                 gint *new_order) noexcept {
    GList *positions = nullptr;
    for (gint position = count - 1; position >= 0; --position)
        positions = g_list_prepend(positions, GINT_TO_POINTER(position));
    Ordering ordering{nodes, goes_before, data};
    positions = g_list_sort_with_data(positions, compare_positions, &ordering);
    gint at = 0;
    for (GList *entry = positions; entry && at < count; entry = entry->next)
        new_order[at++] = GPOINTER_TO_INT(entry->data);
    g_list_free(positions);
}

void preorder_rows(GoesBefore goes_before, gconstpointer data) noexcept {
    auto *gtkblist = static_cast<PidginBuddyList *>(purple_blist_get_ui_data());
    if (!gtkblist || !gtkblist->treemodel) return;
    GtkTreeStore *store = gtkblist->treemodel;
    GtkTreeModel *model = GTK_TREE_MODEL(store);
    GtkTreeIter group;
    for (gboolean more = gtk_tree_model_iter_children(model, &group, nullptr); more;
         more = gtk_tree_model_iter_next(model, &group)) {
        PurpleBlistNode *node = get_node_from_iter(model, &group);
        if (node && purple_blist_node_get_type(node) == PURPLE_BLIST_GROUP_NODE)
            preorder_group(store, &group, goes_before, data);
    }
}

void preorder_module_order() noexcept {
    // Read once: the whole pre-order follows one order.
    const SortOrder order = read_sort_order();
    preorder_rows(module_goes_before, &order);
}

}  // namespace orvane
