// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The driver's commands on the buddy list as the user sees it: a node's
// context menu, the cursor, the scrolled position, the expanded contacts,
// and the row moves the store reports.
#include <string>
#include <vector>

#include "driver.h"
#include "tree_helpers.h"
#include "widget_helpers.h"

namespace driver {
namespace {

GtkTreeView *tree_view() { return window() ? GTK_TREE_VIEW(window()->treeview) : nullptr; }

// The node's row as a path, or null after reporting why not.
GtkTreePath *path_or_error(const e2e::Command &c, PurpleBlistNode *node) {
    GtkTreeIter iter;
    if (!tree_view() || !find_row(GTK_TREE_MODEL(window()->treemodel), nullptr, node, &iter)) {
        e2e::report_error(c, "no row for " + c.words[1]);
        return nullptr;
    }
    return gtk_tree_model_get_path(GTK_TREE_MODEL(window()->treemodel), &iter);
}

std::string label_at(GtkTreePath *path) {
    GtkTreeIter iter;
    GtkTreeModel *model = GTK_TREE_MODEL(window()->treemodel);
    if (!path || !gtk_tree_model_get_iter(model, &iter, path)) return "-";
    gpointer node = nullptr;
    gtk_tree_model_get(model, &iter, NODE_COLUMN, &node, -1);
    return e2e::node_label(static_cast<PurpleBlistNode *>(node));
}

// A right-click on the node's row, as the user gives it: the host builds
// and pops up its own context menu; then its item LABEL is chosen.
Outcome context_menu_cmd(const e2e::Command &c) {
    PurpleBlistNode *node = node_or_error(c);
    GtkTreePath *path = node ? path_or_error(c, node) : nullptr;
    if (!path) return Outcome::Next;
    GtkTreeView *view = tree_view();
    GdkRectangle cell;
    gtk_tree_view_get_cell_area(view, path, window()->text_column, &cell);
    gtk_tree_path_free(path);
    GdkEvent *click = gdk_event_new(GDK_BUTTON_PRESS);
    click->button.window = GDK_WINDOW(g_object_ref(gtk_tree_view_get_bin_window(view)));
    click->button.send_event = TRUE;
    click->button.time = GDK_CURRENT_TIME;
    click->button.x = cell.x + 10;
    click->button.y = cell.y + cell.height / 2.0;
    click->button.button = 3;
    click->button.device = gdk_device_get_core_pointer();
    gtk_widget_event(GTK_WIDGET(view), click);
    gdk_event_free(click);
    for (GtkWidget *popup : visible_toplevels())
        for (GtkWidget *menu : descendants(popup, GTK_TYPE_MENU))
            for (GtkWidget *item : descendants(menu, GTK_TYPE_MENU_ITEM)) {
                GtkWidget *label = gtk_bin_get_child(GTK_BIN(item));
                if (gtk_widget_get_parent(item) != menu || !GTK_IS_LABEL(label) ||
                    c.words[2] != gtk_label_get_text(GTK_LABEL(label)))
                    continue;
                gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), item, TRUE);
                return Outcome::Next;
            }
    e2e::report_error(c, "no item " + c.words[2] + " in the row's context menu");
    return Outcome::Next;
}

Outcome select_cmd(const e2e::Command &c) {
    PurpleBlistNode *node = node_or_error(c);
    GtkTreePath *path = node ? path_or_error(c, node) : nullptr;
    if (!path) return Outcome::Next;
    gtk_tree_view_set_cursor(tree_view(), path, nullptr, FALSE);
    gtk_tree_path_free(path);
    return Outcome::Next;
}

Outcome scroll_to_cmd(const e2e::Command &c) {
    PurpleBlistNode *node = node_or_error(c);
    GtkTreePath *path = node ? path_or_error(c, node) : nullptr;
    if (!path) return Outcome::Next;
    gtk_tree_view_scroll_to_cell(tree_view(), path, nullptr, TRUE, 0.0, 0.0);
    gtk_tree_path_free(path);
    return Outcome::Next;
}

void expanded_contact(GtkTreeView *, GtkTreePath *path, gpointer data) noexcept {
    GtkTreeIter iter;
    GtkTreeModel *model = GTK_TREE_MODEL(window()->treemodel);
    gpointer node = nullptr;
    if (gtk_tree_model_get_iter(model, &iter, path)) gtk_tree_model_get(model, &iter, NODE_COLUMN, &node, -1);
    if (node && PURPLE_BLIST_NODE_IS_CONTACT(static_cast<PurpleBlistNode *>(node)))
        static_cast<std::vector<std::string> *>(data)->push_back(label_at(path));
}

// view TAG: "view" TAG value upper page_size top-row selected-rows
// expanded-rows, the lists comma-separated. Steps run after GTK+'s
// validation idles, so the adjustment is the one on screen.
Outcome view_cmd(const e2e::Command &c) {
    GtkTreeView *view = tree_view();
    if (!view) {
        e2e::report_error(c, "no buddy list");
        return Outcome::Next;
    }
    GtkAdjustment *v = gtk_tree_view_get_vadjustment(view);
    // The row under the top edge of the visible area.
    GtkTreePath *top = nullptr;
    std::string top_label =
        gtk_tree_view_get_path_at_pos(view, 1, 1, &top, nullptr, nullptr, nullptr) ? label_at(top) : "-";
    gtk_tree_path_free(top);
    std::string selected;
    GList *paths = gtk_tree_selection_get_selected_rows(gtk_tree_view_get_selection(view), nullptr);
    for (GList *entry = paths; entry; entry = entry->next)
        selected += (selected.empty() ? "" : ",") + label_at(static_cast<GtkTreePath *>(entry->data));
    g_list_free_full(paths, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
    std::vector<std::string> expanded;
    gtk_tree_view_map_expanded_rows(view, expanded_contact, &expanded);
    std::string contacts;
    for (const std::string &label : expanded) contacts += (contacts.empty() ? "" : ",") + label;
    e2e::report({"view", c.words[1], std::to_string(static_cast<int>(gtk_adjustment_get_value(v))),
                 std::to_string(static_cast<int>(gtk_adjustment_get_upper(v))),
                 std::to_string(static_cast<int>(gtk_adjustment_get_page_size(v))), top_label, selected, contacts});
    return Outcome::Next;
}

// The store's row moves that changed an order (GTK+ 2 also reports a move
// that leaves a row where it is), from the start of the scenario on.
int order_changes = 0;
int order_changes_reported = 0;

void count_move_cb(GtkTreeModel *model, GtkTreePath *, GtkTreeIter *parent, gpointer new_order, gpointer) noexcept {
    if (tree_helpers::changes_order(model, parent, new_order)) ++order_changes;
}

// "moves TAG COUNT": the moves since the last such report.
Outcome moves_cmd(const e2e::Command &c) {
    e2e::report({"moves", c.words[1], std::to_string(order_changes - order_changes_reported)});
    order_changes_reported = order_changes;
    return Outcome::Next;
}

constexpr HostCommand COMMANDS[] = {
    {"context_menu", 3, context_menu_cmd},
    {"select", 2, select_cmd},
    {"scroll_to", 2, scroll_to_cmd},
    {"view", 2, view_cmd},
    {"moves", 2, moves_cmd},
};

}  // namespace

std::span<const HostCommand> view_commands() { return COMMANDS; }

void count_moves(GtkTreeModel *model) { g_signal_connect(model, "rows-reordered", G_CALLBACK(count_move_cb), nullptr); }

}  // namespace driver
