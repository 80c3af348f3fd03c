// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The driver's commands for the demo's and the screenshots' pictures
// (scripts/orvane_demo.py), beside the test commands of driver.cpp:
//   where NODE             screen position of the node's row
//   pause NAME             waits until the file REPORT.NAME.go exists
//   wait_seconds N         lets N seconds pass (the host shows its
//                          sign-on arrows for 10 s)
//   where_item LABEL       screen position of a menu item on screen
//   xid TITLE              the X window id of a visible window, by title
//   panel_xid              the X window id of the open panel's dialog
//   wait_menu [N] | wait_tooltip   waits until N menus (1) or a tooltip
//                          are on screen
#include <string>
#include <vector>

#include "driver.h"

#include <gdk/gdkx.h>

namespace driver {
namespace {

Outcome where_cmd(const e2e::Command &c) {
    PurpleBlistNode *node = node_or_error(c);
    PidginBuddyList *list = window();
    if (!node || !list) return Outcome::Next;
    GtkTreeModel *model = GTK_TREE_MODEL(list->treemodel);
    GtkTreeIter iter;
    if (!find_row(model, nullptr, node, &iter)) {
        e2e::report_error(c, "no row for " + c.words[1]);
        return Outcome::Next;
    }
    GtkTreePath *path = gtk_tree_model_get_path(model, &iter);
    GdkRectangle cell;
    gtk_tree_view_get_cell_area(GTK_TREE_VIEW(list->treeview), path, list->text_column, &cell);
    gtk_tree_path_free(path);
    gint x = 0, y = 0;
    gdk_window_get_origin(gtk_tree_view_get_bin_window(GTK_TREE_VIEW(list->treeview)), &x, &y);
    e2e::report({"where", c.words[1], std::to_string(x + cell.x + 60), std::to_string(y + cell.y + cell.height / 2)});
    return Outcome::Next;
}

Outcome pause_cmd(const e2e::Command &c) {
    static int announced = -1;
    if (announced != c.line) {
        e2e::report({"paused", c.words[1]});
        announced = c.line;
    }
    std::string go = report_path() + "." + c.words[1] + ".go";
    return g_file_test(go.c_str(), G_FILE_TEST_EXISTS) ? Outcome::Next : Outcome::Again;
}

int popups_shown(bool menu) {
    int count = 0;
    for (GtkWidget *w : visible_toplevels()) {
        if (gtk_window_get_window_type(GTK_WINDOW(w)) != GTK_WINDOW_POPUP) continue;
        bool has_menu = !descendants(w, GTK_TYPE_MENU).empty();
        if (has_menu == menu) ++count;
    }
    return count;
}

Outcome wait_menu_cmd(const e2e::Command &c) {
    int wanted = c.words.size() > 1 ? to_int(c.words[1]) : 1;
    if (popups_shown(true) < wanted) return Outcome::Again;
    e2e::report({"menu_shown"});
    return Outcome::Next;
}

Outcome where_item_cmd(const e2e::Command &c) {
    for (GtkWidget *w : visible_toplevels())
        for (GtkWidget *item : descendants(w, GTK_TYPE_MENU_ITEM)) {
            GtkWidget *label = gtk_bin_get_child(GTK_BIN(item));
            if (!GTK_IS_LABEL(label) || c.words[1] != gtk_label_get_text(GTK_LABEL(label))) continue;
            if (!gtk_widget_get_visible(item) || !gtk_widget_get_window(item)) continue;
            gint x = 0, y = 0;
            gdk_window_get_origin(gtk_widget_get_window(item), &x, &y);
            GtkAllocation box;
            gtk_widget_get_allocation(item, &box);
            e2e::report({"where", c.words[1], std::to_string(x + box.x + box.width / 2),
                         std::to_string(y + box.y + box.height / 2)});
            return Outcome::Next;
        }
    e2e::report_error(c, "no menu item " + c.words[1]);
    return Outcome::Next;
}

Outcome xid_cmd(const e2e::Command &c) {
    GtkWidget *w = toplevel_titled(c.words[1].c_str());
    if (!w || !gtk_widget_get_window(w)) {
        e2e::report_error(c, "no window " + c.words[1]);
        return Outcome::Next;
    }
    e2e::report({"xid", c.words[1], std::to_string(GDK_WINDOW_XID(gtk_widget_get_window(w)))});
    return Outcome::Next;
}

Outcome panel_xid_cmd(const e2e::Command &c) {
    GtkWidget *panel_dialog = panel_dialog_or_error(c);
    if (!panel_dialog) return Outcome::Next;
    // Mapped, so that a picture taken now shows it.
    if (!gtk_widget_get_mapped(panel_dialog)) return Outcome::Again;
    e2e::report({"xid", "panel", std::to_string(GDK_WINDOW_XID(gtk_widget_get_window(panel_dialog)))});
    return Outcome::Next;
}

Outcome wait_tooltip_cmd(const e2e::Command &) {
    if (!popups_shown(false)) return Outcome::Again;
    e2e::report({"tooltip_shown"});
    return Outcome::Next;
}

Outcome wait_seconds_cmd(const e2e::Command &c) {
    static gint64 until = 0;
    if (!until) until = g_get_monotonic_time() + G_USEC_PER_SEC * to_int(c.words[1]);
    if (g_get_monotonic_time() < until) return Outcome::Again;
    until = 0;
    return Outcome::Next;
}

constexpr HostCommand SCREEN_COMMANDS[] = {
    {"where", 2, where_cmd},
    {"pause", 2, pause_cmd},
    {"wait_menu", 1, wait_menu_cmd},
    {"where_item", 2, where_item_cmd},
    {"wait_seconds", 2, wait_seconds_cmd},
    {"xid", 2, xid_cmd},
    {"panel_xid", 1, panel_xid_cmd},
    {"wait_tooltip", 1, wait_tooltip_cmd},
};

}  // namespace

std::span<const HostCommand> screen_commands() { return SCREEN_COMMANDS; }

}  // namespace driver
