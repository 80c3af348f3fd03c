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
//   where NODE             screen position of the node's row
//   pause NAME             waits until the file REPORT.NAME.go exists
//   wait_seconds N         lets N seconds pass (for pictures only: the
//                          host shows its sign-on arrows for 10 s)
//   where_item LABEL       screen position of a menu item on screen
//   xid TITLE              the X window id of a visible window, by title
//   panel_xid              the X window id of the open panel's dialog
//   wait_menu [N] | wait_tooltip   waits until N menus (1) or a tooltip
//                          are on screen
#include <algorithm>
#include <cstdlib>
#include <libintl.h>
#include <cstring>
#include <string>
#include <vector>

#include "host.h"
#include "node_menu.h"
#include "test_module.h"
#include "tree_helpers.h"
#include "widget_helpers.h"
#include "script.h"
#include "sort_menu.h"

#include <gdk/gdkx.h>

namespace {

constexpr char ORVANE_ID[] = "gtk-mirelo-orvane";

std::vector<e2e::Command> script;
std::size_t next_command = 0;
int ready_ticks = 0;
std::string report_path;

enum class Outcome { Next, Again };

// --- helpers ---

PurplePlugin *orvane() {
    PurplePlugin *plugin = purple_plugins_find_with_id(ORVANE_ID);
    if (plugin) return plugin;
    const char *path = g_getenv("ORVANE_E2E_MODULE");
    return path ? purple_plugin_probe(path) : nullptr;
}

PidginBuddyList *window() { return pidgin_blist_get_default_gtk_blist(); }

int to_int(const std::string &word) { return static_cast<int>(std::strtol(word.c_str(), nullptr, 10)); }

void collect(GtkWidget *widget, GType type, std::vector<GtkWidget *> &found) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) found.push_back(widget);
    if (GTK_IS_CONTAINER(widget)) {
        GList *children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList *child = children; child; child = child->next)
            collect(GTK_WIDGET(child->data), type, found);
        g_list_free(children);
    }
}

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
        gtk_tree_model_get(model, &child, host::NODE_COLUMN, &held, -1);
        if (held == node || find_row(model, &child, node, out)) {
            if (held == node) *out = child;
            return true;
        }
    }
    return false;
}

// --- the sort-method registry and the module ---

Outcome methods_cmd(const e2e::Command &) {
    std::string ids;
    for (GList *entry = pidgin_blist_get_sort_methods(); entry; entry = entry->next) {
        auto *method = static_cast<PidginBlistSortMethod *>(entry->data);
        if (!ids.empty()) ids += ',';
        ids += method->id;
    }
    e2e::report({"methods", ids});
    return Outcome::Next;
}

Outcome sort_menu_cmd(const e2e::Command &c) {
    if (!sort_menu::widget(window())) {
        e2e::report_error(c, "no Sort Buddies menu");
        return Outcome::Next;
    }
    std::string labels;
    for (const sort_menu::Entry &entry : sort_menu::entries(window()))
        labels += (labels.empty() ? "" : ",") + entry.label;
    e2e::report({"sort_menu", sort_menu::checked(window()), labels});
    return Outcome::Next;
}

bool load_orvane(const e2e::Command &c) {
    PurplePlugin *plugin = orvane();
    if (!plugin) {
        e2e::report_error(c, "Orvane not found");
        return false;
    }
    if (!purple_plugin_is_loaded(plugin) && !purple_plugin_load(plugin)) {
        e2e::report_error(c, std::string("load failed: ") + (plugin->error ? plugin->error : ""));
        return false;
    }
    return true;
}

bool unload_orvane(const e2e::Command &c) {
    PurplePlugin *plugin = purple_plugins_find_with_id(ORVANE_ID);
    if (!plugin || !purple_plugin_is_loaded(plugin)) {
        e2e::report_error(c, "Orvane not loaded");
        return false;
    }
    if (!purple_plugin_unload(plugin)) {
        e2e::report_error(c, "unload refused");
        return false;
    }
    return true;
}

Outcome load_cmd(const e2e::Command &c) {
    load_orvane(c);
    return Outcome::Next;
}

Outcome unload_cmd(const e2e::Command &c) {
    unload_orvane(c);
    return Outcome::Next;
}

Outcome cycles_cmd(const e2e::Command &c) {
    int cycles = c.words.size() > 1 ? to_int(c.words[1]) : 1;
    for (int i = 0; i < cycles; ++i)
        if (!unload_orvane(c) || !load_orvane(c)) break;
    return Outcome::Next;
}

Outcome loaded_cmd(const e2e::Command &) {
    PurplePlugin *plugin = purple_plugins_find_with_id(ORVANE_ID);
    e2e::report({"loaded", plugin && purple_plugin_is_loaded(plugin) ? "true" : "false"});
    return Outcome::Next;
}

Outcome refresh_cmd(const e2e::Command &) {
    pidgin_blist_refresh(purple_get_blist());
    return Outcome::Next;
}

Outcome action_cmd(const e2e::Command &c) {
    PurplePlugin *plugin = purple_plugins_find_with_id(ORVANE_ID);
    if (!plugin || !purple_plugin_is_loaded(plugin) || !plugin->info->actions) {
        e2e::report_error(c, "no actions");
        return Outcome::Next;
    }
    GList *actions = plugin->info->actions(plugin, nullptr);
    bool found = false;
    std::string labels;
    for (GList *entry = actions; entry; entry = entry->next) {
        auto *action = static_cast<PurplePluginAction *>(entry->data);
        if (!action) continue;
        labels += std::string(labels.empty() ? "" : ",") + action->label;
        if (found || c.words[1] != action->label) continue;
        // The host fills these in before it calls an action.
        action->plugin = plugin;
        action->context = nullptr;
        action->callback(action);
        found = true;
    }
    for (GList *entry = actions; entry; entry = entry->next)
        if (entry->data) purple_plugin_action_free(static_cast<PurplePluginAction *>(entry->data));
    g_list_free(actions);
    if (!found) e2e::report_error(c, "no action " + c.words[1] + " among " + labels);
    return Outcome::Next;
}

// --- menu and tooltip ---

using node_menu::free_menu;

std::string render_menu(GList *menu) {
    std::string text;
    for (GList *entry = menu; entry; entry = entry->next) {
        auto *action = static_cast<PurpleMenuAction *>(entry->data);
        if (!text.empty()) text += ';';
        if (!action) {
            text += "-";
            continue;
        }
        if (!action->callback && !action->children) text += '!';
        text += action->label ? action->label : "";
        if (action->children) text += "[" + render_menu(action->children) + "]";
    }
    return text;
}

PurpleMenuAction *find_entry(GList *menu, const std::string &path) {
    std::size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (GList *entry = menu; entry; entry = entry->next) {
        auto *action = static_cast<PurpleMenuAction *>(entry->data);
        if (!action || !action->label || head != action->label) continue;
        if (slash == std::string::npos) return action;
        return find_entry(action->children, path.substr(slash + 1));
    }
    return nullptr;
}

PurpleBlistNode *node_or_error(const e2e::Command &c) {
    PurpleBlistNode *node = e2e::find_node(c.words[1]);
    if (!node) e2e::report_error(c, "no node " + c.words[1]);
    return node;
}

Outcome menu_cmd(const e2e::Command &c) {
    PurpleBlistNode *node = node_or_error(c);
    if (!node) return Outcome::Next;
    GList *menu = purple_blist_node_get_extended_menu(node);
    e2e::report({"menu", c.words[1], render_menu(menu)});
    free_menu(menu);
    return Outcome::Next;
}

Outcome choose_cmd(const e2e::Command &c) {
    PurpleBlistNode *node = node_or_error(c);
    if (!node) return Outcome::Next;
    GList *menu = purple_blist_node_get_extended_menu(node);
    PurpleMenuAction *action = find_entry(menu, c.words[2]);
    if (!action || !action->callback)
        e2e::report_error(c, "no entry to choose: " + c.words[2] + " in " + render_menu(menu));
    else
        reinterpret_cast<void (*)(PurpleBlistNode *, gpointer)>(action->callback)(node, action->data);
    free_menu(menu);
    return Outcome::Next;
}

Outcome tooltip_cmd(const e2e::Command &c) {
    PurpleBlistNode *node = node_or_error(c);
    if (!node) return Outcome::Next;
    GString *text = g_string_new("");
    purple_signal_emit(pidgin_blist_get_handle(), "drawing-tooltip", node, text, TRUE);
    e2e::report({"tooltip", c.words[1], text->str});
    g_string_free(text, TRUE);
    return Outcome::Next;
}

// --- the settings panel, reached the way the user reaches it ---

GtkWidget *plugin_dialog = nullptr;
GtkWidget *panel_dialog = nullptr;

void forget_on_destroy(GtkWidget *&slot) {
    g_object_add_weak_pointer(G_OBJECT(slot), reinterpret_cast<gpointer *>(&slot));
}

bool select_orvane_row(GtkTreeView *view, PurplePlugin *plugin) {
    GtkTreeModel *model = gtk_tree_view_get_model(view);
    GtkTreeIter iter;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more;
         more = gtk_tree_model_iter_next(model, &iter))
        for (int column = 0; column < gtk_tree_model_get_n_columns(model); ++column) {
            if (gtk_tree_model_get_column_type(model, column) != G_TYPE_POINTER) continue;
            gpointer held = nullptr;
            gtk_tree_model_get(model, &iter, column, &held, -1);
            if (held != plugin) continue;
            gtk_tree_selection_select_iter(gtk_tree_view_get_selection(view), &iter);
            return true;
        }
    return false;
}

GtkWidget *button_labelled(GtkWidget *root, const char *part) {
    for (GtkWidget *w : descendants(root, GTK_TYPE_BUTTON)) {
        const char *label = gtk_button_get_label(GTK_BUTTON(w));
        if (label && std::strstr(label, part)) return w;
    }
    return nullptr;
}

GtkWidget *window_with_combo() {
    for (GtkWidget *w : visible_toplevels())
        if (w != plugin_dialog && !descendants(w, GTK_TYPE_COMBO_BOX).empty()) return w;
    return nullptr;
}

Outcome panel_open_cmd(const e2e::Command &c) {
    PurplePlugin *plugin = purple_plugins_find_with_id(ORVANE_ID);
    if (!plugin) {
        e2e::report_error(c, "Orvane not found");
        return Outcome::Next;
    }
    pidgin_plugin_dialog_show();
    // The host's own words, in whatever language it runs.
    plugin_dialog = toplevel_titled(dgettext("pidgin", "Plugins"));
    if (!plugin_dialog) {
        e2e::report_error(c, "no Plugins dialog");
        return Outcome::Next;
    }
    forget_on_destroy(plugin_dialog);
    std::vector<GtkWidget *> views = descendants(plugin_dialog, GTK_TYPE_TREE_VIEW);
    if (views.empty() || !select_orvane_row(GTK_TREE_VIEW(views[0]), plugin)) {
        e2e::report_error(c, "Orvane not in the Plugins dialog");
        return Outcome::Next;
    }
    GtkWidget *configure = button_labelled(plugin_dialog, dgettext("pidgin", "Configure Pl_ugin"));
    if (!configure || !gtk_widget_is_sensitive(configure)) {
        e2e::report_error(c, "no sensitive Configure button");
        return Outcome::Next;
    }
    gtk_button_clicked(GTK_BUTTON(configure));
    panel_dialog = window_with_combo();
    if (!panel_dialog) {
        e2e::report_error(c, "Configure opened no panel");
        return Outcome::Next;
    }
    forget_on_destroy(panel_dialog);
    const char *title = gtk_window_get_title(GTK_WINDOW(panel_dialog));
    e2e::report({"panel_open", title ? title : ""});
    return Outcome::Next;
}

// The panel's widgets of one criterion row, by where they sit in its table.
struct PanelRow {
    GtkWidget *label = nullptr, *combo = nullptr, *reverse = nullptr, *info = nullptr;
};

std::vector<PanelRow> panel_rows() {
    std::vector<PanelRow> rows(3);
    // A cell of the given type, else what was found before.
    auto take = [](GtkWidget *&slot, GtkWidget *cell, GType type) {
        if (cell && G_TYPE_CHECK_INSTANCE_TYPE(cell, type)) slot = cell;
    };
    for (GtkWidget *table : descendants(panel_dialog, GTK_TYPE_TABLE))
        for (guint row = 0; row < rows.size(); ++row) {
            take(rows[row].label, widget_helpers::table_cell(table, 0, 2 * row), GTK_TYPE_LABEL);
            take(rows[row].combo, widget_helpers::table_cell(table, 1, 2 * row), GTK_TYPE_COMBO_BOX);
            take(rows[row].reverse, widget_helpers::table_cell(table, 1, 2 * row + 1), GTK_TYPE_CHECK_BUTTON);
            take(rows[row].info, widget_helpers::table_cell(table, 2, 2 * row), GTK_TYPE_BUTTON);
        }
    return rows;
}

// The active row's label, "-" for none.
std::string active_label(GtkWidget *combo) {
    const std::string label = tree_helpers::active_label(combo);
    return label.empty() ? "-" : label;
}

bool panel_or_error(const e2e::Command &c) {
    if (!panel_dialog) e2e::report_error(c, "no panel open");
    return panel_dialog != nullptr;
}

Outcome panel_state_cmd(const e2e::Command &c) {
    if (!panel_or_error(c)) return Outcome::Next;
    std::vector<PanelRow> rows = panel_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PanelRow &row = rows[i];
        bool reverse = row.reverse && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(row.reverse));
        bool info = row.info && gtk_widget_get_visible(row.info);
        e2e::report({"panel", std::to_string(i), active_label(row.combo), reverse ? "reverse" : "-",
                     info ? "info" : "-"});
    }
    return Outcome::Next;
}

Outcome panel_choose_cmd(const e2e::Command &c) {
    if (!panel_or_error(c)) return Outcome::Next;
    std::vector<PanelRow> rows = panel_rows();
    std::size_t row = static_cast<std::size_t>(to_int(c.words[1]));
    GtkWidget *combo = row < rows.size() ? rows[row].combo : nullptr;
    if (!combo) {
        e2e::report_error(c, "no combo box in row " + c.words[1]);
        return Outcome::Next;
    }
    if (!tree_helpers::choose_label(GTK_COMBO_BOX(combo), c.words[2].c_str()))
        e2e::report_error(c, "no choice " + c.words[2]);
    return Outcome::Next;
}

Outcome panel_toggle_cmd(const e2e::Command &c) {
    if (!panel_or_error(c)) return Outcome::Next;
    std::vector<PanelRow> rows = panel_rows();
    std::size_t row = static_cast<std::size_t>(to_int(c.words[1]));
    if (row >= rows.size() || !rows[row].reverse) {
        e2e::report_error(c, "no check button in row " + c.words[1]);
        return Outcome::Next;
    }
    gtk_button_clicked(GTK_BUTTON(rows[row].reverse));
    return Outcome::Next;
}

Outcome panel_info_cmd(const e2e::Command &c) {
    if (!panel_or_error(c)) return Outcome::Next;
    std::vector<PanelRow> rows = panel_rows();
    std::size_t row = static_cast<std::size_t>(to_int(c.words[1]));
    if (row >= rows.size() || !rows[row].info) {
        e2e::report_error(c, "no info button in row " + c.words[1]);
        return Outcome::Next;
    }
    std::vector<GtkWidget *> before = visible_toplevels();
    gtk_button_clicked(GTK_BUTTON(rows[row].info));
    for (GtkWidget *w : visible_toplevels()) {
        if (!GTK_IS_MESSAGE_DIALOG(w) || std::find(before.begin(), before.end(), w) != before.end()) continue;
        gchar *text = nullptr, *secondary = nullptr;
        g_object_get(w, "text", &text, "secondary-text", &secondary, nullptr);
        const char *title = gtk_window_get_title(GTK_WINDOW(w));
        e2e::report({"hint", title ? title : "", text ? text : "", secondary ? secondary : ""});
        g_free(text);
        g_free(secondary);
        GtkWidget *dialog = w;
        forget_on_destroy(dialog);
        gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_OK);
        e2e::report({"hint_closed", dialog ? "false" : "true"});
        return Outcome::Next;
    }
    e2e::report_error(c, "the info button opened no message dialog");
    return Outcome::Next;
}

// Internal children too: a combo box's button and arrow are not among the
// children gtk_container_get_children lists.
void collect_internal(GtkWidget *widget, gpointer data) {
    auto *found = static_cast<std::vector<GtkWidget *> *>(data);
    if (GTK_IS_ARROW(widget)) found->push_back(widget);
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), collect_internal, data);
}

GtkWidget *arrow_of(GtkWidget *combo) {
    std::vector<GtkWidget *> arrows;
    if (combo) gtk_container_forall(GTK_CONTAINER(combo), collect_internal, &arrows);
    return arrows.empty() ? nullptr : arrows.front();
}

// A widget's rectangle in the panel's own coordinates, with what it asked
// for: every widget of the panel draws on the viewport's bin window, so
// their allocations share one origin.
void report_widget(const std::string &name, GtkWidget *widget, GtkWidget *panel) {
    if (!widget) {
        e2e::report({"widget", name, "missing"});
        return;
    }
    GtkAllocation box, at;
    gtk_widget_get_allocation(panel, &box);
    gtk_widget_get_allocation(widget, &at);
    GtkRequisition asked;
    gtk_widget_get_child_requisition(widget, &asked);
    e2e::report({"widget", name, gtk_widget_get_mapped(widget) ? "mapped" : "unmapped",
                 std::to_string(at.x - box.x), std::to_string(at.y - box.y), std::to_string(at.width),
                 std::to_string(at.height), std::to_string(asked.width), std::to_string(asked.height)});
}

// Waits until the host's dialog is on screen and laid out, then reports
// what the user sees of the panel.
Outcome panel_geometry_cmd(const e2e::Command &c) {
    if (!panel_or_error(c)) return Outcome::Next;
    std::vector<GtkWidget *> viewports = descendants(panel_dialog, GTK_TYPE_VIEWPORT);
    if (viewports.size() != 1) {
        e2e::report_error(c, "the panel's dialog has " + std::to_string(viewports.size()) + " viewports");
        return Outcome::Next;
    }
    GtkWidget *viewport = viewports[0];
    GtkWidget *panel = gtk_bin_get_child(GTK_BIN(viewport));
    GtkWidget *scrolled = gtk_widget_get_parent(viewport);
    if (!panel || !GTK_IS_SCROLLED_WINDOW(scrolled)) {
        e2e::report_error(c, "no panel in a scrolled window");
        return Outcome::Next;
    }
    // Mapped and allocated: steps run at low idle priority, after GTK+'s
    // resize and redraw idles, so what is allocated then is what shows.
    GtkAllocation shown;
    gtk_widget_get_allocation(viewport, &shown);
    if (!gtk_widget_get_mapped(panel) || shown.width <= 1) return Outcome::Again;
    GtkAdjustment *h = gtk_viewport_get_hadjustment(GTK_VIEWPORT(viewport));
    GtkAdjustment *v = gtk_viewport_get_vadjustment(GTK_VIEWPORT(viewport));
    GtkRequisition asked;
    gtk_widget_get_child_requisition(panel, &asked);
    GtkAllocation dialog;
    gtk_widget_get_allocation(panel_dialog, &dialog);
    GtkWidget *hbar = gtk_scrolled_window_get_hscrollbar(GTK_SCROLLED_WINDOW(scrolled));
    GtkWidget *vbar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(scrolled));
    e2e::report({"geometry", gtk_widget_get_direction(panel) == GTK_TEXT_DIR_RTL ? "rtl" : "ltr",
                 std::to_string(asked.width), std::to_string(asked.height),
                 std::to_string(static_cast<int>(gtk_adjustment_get_page_size(h))),
                 std::to_string(static_cast<int>(gtk_adjustment_get_page_size(v))),
                 hbar && gtk_widget_get_visible(hbar) ? "hbar" : "-",
                 vbar && gtk_widget_get_visible(vbar) ? "vbar" : "-", std::to_string(dialog.width),
                 std::to_string(dialog.height)});
    // How the host frames the panel: the scrollable's size request and the
    // two frames inside it, which the viewport's width is what is left of.
    gint asked_width = -1;
    gtk_widget_get_size_request(scrolled, &asked_width, nullptr);
    GtkAllocation frame;
    gtk_widget_get_allocation(scrolled, &frame);
    e2e::report({"frame", std::to_string(asked_width), std::to_string(frame.width),
                 std::to_string(gtk_scrolled_window_get_shadow_type(GTK_SCROLLED_WINDOW(scrolled))),
                 std::to_string(gtk_widget_get_style(scrolled)->xthickness),
                 std::to_string(gtk_viewport_get_shadow_type(GTK_VIEWPORT(viewport))),
                 std::to_string(gtk_widget_get_style(viewport)->xthickness), std::to_string(shown.width)});
    std::vector<GtkWidget *> labels = descendants(panel, GTK_TYPE_LABEL);
    GtkWidget *heading = nullptr;
    for (GtkWidget *w : labels)
        if (gtk_widget_get_parent(w) == panel) heading = w;
    report_widget("heading", heading, panel);
    if (heading)
        e2e::report({"heading_lines",
                     std::to_string(pango_layout_get_line_count(gtk_label_get_layout(GTK_LABEL(heading)))),
                     gtk_label_get_text(GTK_LABEL(heading)), gtk_label_get_label(GTK_LABEL(heading))});
    std::vector<PanelRow> rows = panel_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string n = std::to_string(i);
        report_widget("label" + n, rows[i].label, panel);
        report_widget("combo" + n, rows[i].combo, panel);
        report_widget("arrow" + n, arrow_of(rows[i].combo), panel);
        report_widget("reverse" + n, rows[i].reverse, panel);
        report_widget("info" + n, rows[i].info, panel);
    }
    // What the info button tells one who hovers it and a screen reader.
    if (GtkWidget *info = rows[0].info) {
        gchar *tooltip = gtk_widget_get_tooltip_text(info);
        const char *name = atk_object_get_name(gtk_widget_get_accessible(info));
        e2e::report({"info_purpose", tooltip ? tooltip : "", name ? name : ""});
        g_free(tooltip);
    }
    return Outcome::Next;
}

Outcome panel_close_cmd(const e2e::Command &) {
    if (panel_dialog) gtk_dialog_response(GTK_DIALOG(panel_dialog), GTK_RESPONSE_CLOSE);
    if (panel_dialog) gtk_widget_destroy(panel_dialog);
    if (plugin_dialog) gtk_dialog_response(GTK_DIALOG(plugin_dialog), GTK_RESPONSE_CLOSE);
    return Outcome::Next;
}

// --- screen positions and waiting, for screenshots ---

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
    static std::size_t announced = static_cast<std::size_t>(-1);
    if (announced != next_command) {
        e2e::report({"paused", c.words[1]});
        announced = next_command;
    }
    std::string go = report_path + "." + c.words[1] + ".go";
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
    if (!panel_or_error(c)) return Outcome::Next;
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

Outcome quit_cmd(const e2e::Command &) {
    next_command = script.size();
    return Outcome::Next;
}

struct HostCommand {
    const char *name;
    std::size_t words;
    Outcome (*run)(const e2e::Command &);
};

constexpr HostCommand HOST_COMMANDS[] = {
    {"methods", 1, methods_cmd},
    {"sort_menu", 1, sort_menu_cmd},
    {"load", 1, load_cmd},
    {"unload", 1, unload_cmd},
    {"cycles", 2, cycles_cmd},
    {"loaded", 1, loaded_cmd},
    {"refresh", 1, refresh_cmd},
    {"action", 2, action_cmd},
    {"menu", 2, menu_cmd},
    {"choose", 3, choose_cmd},
    {"tooltip", 2, tooltip_cmd},
    {"panel_open", 1, panel_open_cmd},
    {"panel_state", 1, panel_state_cmd},
    {"panel_choose", 3, panel_choose_cmd},
    {"panel_toggle", 2, panel_toggle_cmd},
    {"panel_info", 2, panel_info_cmd},
    {"panel_close", 1, panel_close_cmd},
    {"panel_geometry", 1, panel_geometry_cmd},
    {"where", 2, where_cmd},
    {"pause", 2, pause_cmd},
    {"wait_menu", 1, wait_menu_cmd},
    {"where_item", 2, where_item_cmd},
    {"wait_seconds", 2, wait_seconds_cmd},
    {"xid", 2, xid_cmd},
    {"panel_xid", 1, panel_xid_cmd},
    {"wait_tooltip", 1, wait_tooltip_cmd},
    {"quit", 1, quit_cmd},
};

Outcome run(const e2e::Command &command) {
    if (e2e::run_common(command)) return Outcome::Next;
    for (const HostCommand &host_command : HOST_COMMANDS) {
        if (command.words[0] != host_command.name) continue;
        if (command.words.size() < host_command.words) {
            e2e::report_error(command, "too few words");
            return Outcome::Next;
        }
        return host_command.run(command);
    }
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

bool ready() {
    if (!window() || !window()->treemodel) return false;
    for (GList *entry = purple_accounts_get_all(); entry; entry = entry->next) {
        auto *account = static_cast<PurpleAccount *>(entry->data);
        if (purple_account_get_enabled(account, PIDGIN_UI) && !purple_account_is_connected(account))
            return false;
    }
    return true;
}

// Starts once the window exists and the accounts have been connected for a
// few turns, so that the statuses reported at login have all been placed.
gboolean wait_ready_cb(gpointer) noexcept {
    ready_ticks = ready() ? ready_ticks + 1 : 0;
    if (ready_ticks < 3) return TRUE;
    e2e::report({"ready"});
    schedule_step();
    return FALSE;
}

gboolean plugin_load(PurplePlugin *) noexcept {
    const char *path = g_getenv("ORVANE_E2E_REPORT");
    if (!path) return FALSE;
    report_path = path;
    e2e::open_report(path);
    script = e2e::read_script(g_getenv("ORVANE_E2E_SCRIPT"));
    purple_timeout_add(20, wait_ready_cb, nullptr);
    return TRUE;
}

PurplePluginInfo plugin_info = [] {
    PurplePluginInfo info = test_module::info(
        PURPLE_PLUGIN_STANDARD, "gtk-orvane-e2e-driver", "Orvane end-to-end driver",
        "Runs an end-to-end scenario (test only)",
        "Runs the scenario of ORVANE_E2E_SCRIPT, reports, then quits.");
    info.ui_requirement = host::text(PIDGIN_UI);
    info.load = plugin_load;
    return info;
}();

}  // namespace

extern "C" __attribute__((visibility("default"))) gboolean purple_init_plugin(PurplePlugin *plugin) {
    plugin->info = &plugin_info;
    return purple_plugin_register(plugin);
}
