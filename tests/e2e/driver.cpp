// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// A test-only Pidgin module that runs an end-to-end scenario inside the real
// Pidgin, beside orvane.so. It reads the scenario named by ORVANE_E2E_SCRIPT
// (see script.h), waits until the buddy-list window exists and every enabled
// account is connected, runs one command per main-loop turn, writes what it
// sees to ORVANE_E2E_REPORT, and then quits Pidgin the safe way.
//
// Beyond the commands of script.h it drives the host itself:
//   methods                the host's sort-method ids, in its order
//   sort_menu              Buddies -> Sort Buddies: the checked item's
//                          label, then every item's label
//   place_unsorted NODE    Orvane's placement of a new row for a group:
//                          the row's index, the row removed again
//   load | unload | cycles N   the Orvane module, as the plug-in dialog does
//   loaded                 whether Orvane is loaded
//   refresh                pidgin_blist_refresh, as the host calls it
//   action LABEL           one of Orvane's plug-in actions
//   menu NODE              the node's extended menu ("!" marks an entry
//                          without callback, [..] a submenu)
//   choose NODE PATH       activates "Submenu/Entry" of that menu
//   tooltip NODE           the text the "drawing-tooltip" handlers add
//   panel_open             Orvane's settings panel, through the Plugins
//                          dialog and its Configure button
//   panel_state | panel_choose ROW LABEL | panel_toggle ROW
//   panel_info ROW | panel_close
//   panel_geometry         once the open panel is laid out: its direction,
//                          the width it asks for against the viewport's,
//                          the scrollbars, and every widget's rectangle
//   context_menu NODE LABEL   right-clicks the node's row and chooses
//                          LABEL of the menu the host pops up (Expand)
//   select NODE            puts the cursor on the node's row, as a click does
//   scroll_to NODE         scrolls the list so that the node's row is on top
//   view TAG               the list as the user sees it: the scrolled
//                          position, the row at the top, the selected rows,
//                          the expanded contacts
// driver_screen.cpp adds the commands the demo's pictures need. The
// commands live by area: driver_methods.cpp (the sort methods and the
// module), driver_menus.cpp (menu and tooltip), driver_panel.cpp (the
// settings panel), driver_view.cpp (the list as the user sees it); this
// file steps through the script and holds what they share.
#include <cstring>
#include <string>
#include <vector>

#include "host.h"
#include "keys.h"
#include "driver_module.h"
#include "driver.h"
#include "script.h"

namespace driver {

PidginBuddyList *window() { return pidgin_blist_get_default_gtk_blist(); }

namespace {

void collect(GtkWidget *widget, GType type, std::vector<GtkWidget *> &found) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) found.push_back(widget);
    if (GTK_IS_CONTAINER(widget)) {
        GList *children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList *child = children; child; child = child->next)
            collect(GTK_WIDGET(child->data), type, found);
        g_list_free(children);
    }
}

}  // namespace

std::vector<GtkWidget *> descendants(GtkWidget *root, GType type) {
    std::vector<GtkWidget *> found;
    if (root) collect(root, type, found);
    return found;
}

std::vector<GtkWidget *> visible_toplevels() {
    std::vector<GtkWidget *> windows;
    GList *all = gtk_window_list_toplevels();
    for (GList *entry = all; entry; entry = entry->next)
        if (gtk_widget_get_visible(GTK_WIDGET(entry->data))) windows.push_back(GTK_WIDGET(entry->data));
    g_list_free(all);
    return windows;
}

GtkWidget *toplevel_titled(const char *title) {
    for (GtkWidget *w : visible_toplevels()) {
        const char *t = gtk_window_get_title(GTK_WINDOW(w));
        if (t && std::strcmp(t, title) == 0) return w;
    }
    return nullptr;
}

bool find_row(GtkTreeModel *model, GtkTreeIter *parent, PurpleBlistNode *node, GtkTreeIter *out) {
    GtkTreeIter child;
    for (gboolean more = gtk_tree_model_iter_children(model, &child, parent); more;
         more = gtk_tree_model_iter_next(model, &child)) {
        gpointer held = nullptr;
        gtk_tree_model_get(model, &child, NODE_COLUMN, &held, -1);
        if (held == node || find_row(model, &child, node, out)) {
            if (held == node) *out = child;
            return true;
        }
    }
    return false;
}

PurpleBlistNode *node_or_error(const e2e::Command &c) {
    PurpleBlistNode *node = e2e::find_node(c.words[1]);
    if (!node) e2e::report_error(c, "no node " + c.words[1]);
    return node;
}

PurplePlugin *orvane() {
    PurplePlugin *plugin = purple_plugins_find_with_id(orvane::PLUGIN_ID);
    if (plugin) return plugin;
    const char *path = g_getenv("ORVANE_E2E_MODULE");
    return path ? purple_plugin_probe(path) : nullptr;
}

namespace {

std::vector<e2e::Command> script;
std::size_t next_command = 0;
std::string report_file;

Outcome run(const e2e::Command &command) {
    if (e2e::run_common(command)) return Outcome::Next;
    if (auto outcome = e2e::dispatch<Outcome>(
            {method_commands(), menu_commands(), panel_commands(), view_commands(), screen_commands()}, command,
            Outcome::Next))
        return *outcome;
    e2e::report_error(command, "unknown command");
    return Outcome::Next;
}

// --- stepping ---

gboolean step_cb(gpointer) noexcept;

// After everything pending, redraws and tree validation included.
void schedule_step() { g_idle_add_full(G_PRIORITY_LOW, step_cb, nullptr, nullptr); }

gboolean retry_cb(gpointer) noexcept {
    schedule_step();
    return FALSE;
}

gboolean step_cb(gpointer) noexcept {
    if (next_command >= script.size()) {
        e2e::report({"done"});
        e2e::close_report();
        // Quitting from inside a module's own call would unload it under
        // its feet.
        purple_timeout_add(0, purple_core_quit_cb, nullptr);
        return FALSE;
    }
    if (run(script[next_command]) == Outcome::Again) {
        purple_timeout_add(20, retry_cb, nullptr);
        return FALSE;
    }
    ++next_command;
    schedule_step();
    return FALSE;
}

// Once the window is up and the accounts connected.
void start() {
    count_moves(GTK_TREE_MODEL(window()->treemodel));
    e2e::report({"ready"});
    schedule_step();
}

gboolean plugin_load(PurplePlugin *) noexcept {
    const char *path = g_getenv("ORVANE_E2E_REPORT");
    if (!path) return FALSE;
    report_file = path;
    e2e::open_report(path);
    script = e2e::read_script(g_getenv("ORVANE_E2E_SCRIPT"));
    driver_module::start_when_ready(start, 20);
    return TRUE;
}

}  // namespace

const std::string &report_path() { return report_file; }

}  // namespace driver

namespace driver_module {

const Descriptor DESCRIPTOR = {"gtk-orvane-e2e-driver", "Orvane end-to-end driver",
                               "Runs an end-to-end scenario (test only)",
                               "Runs the scenario of ORVANE_E2E_SCRIPT, reports, then quits.", driver::plugin_load};

}  // namespace driver_module
