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
// driver_screen.cpp adds the commands the demo's pictures need.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <libintl.h>
#include <span>
#include <string>
#include <vector>

#include "host.h"
#include "keys.h"
#include "node_menu.h"
#include "driver_module.h"
#include "tree_helpers.h"
#include "widget_helpers.h"
#include "driver.h"
#include "script.h"
#include "sort_menu.h"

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

}  // namespace driver

namespace {

using driver::descendants;
using driver::find_row;
using driver::HostCommand;
using driver::node_or_error;
using driver::Outcome;
using driver::to_int;
using driver::toplevel_titled;
using driver::visible_toplevels;
using driver::window;

constexpr char ORVANE_ID[] = "gtk-mirelo-orvane";

std::vector<e2e::Command> script;
std::size_t next_command = 0;
std::string report_file;

PurplePlugin *orvane() {
    PurplePlugin *plugin = purple_plugins_find_with_id(ORVANE_ID);
    if (plugin) return plugin;
    const char *path = g_getenv("ORVANE_E2E_MODULE");
    return path ? purple_plugin_probe(path) : nullptr;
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

// Orvane's placement asked for a new row of a node it does not sort (a
// group), as a host that handed it every kind would: the row goes after its
// nearest previous sibling's. Reports the new row's index, then removes it.
Outcome place_unsorted_cmd(const e2e::Command &c) {
    PurpleBlistNode *node = node_or_error(c);
    if (!node) return Outcome::Next;
    PidginBlistSortMethod *orvane_method = nullptr;
    for (GList *entry = pidgin_blist_get_sort_methods(); entry; entry = entry->next) {
        auto *method = static_cast<PidginBlistSortMethod *>(entry->data);
        if (std::strcmp(method->id, orvane::SORT_METHOD_ID) == 0) orvane_method = method;
    }
    GtkTreeModel *model = window() ? GTK_TREE_MODEL(window()->treemodel) : nullptr;
    GtkTreeIter parent{}, placed{};
    if (!orvane_method || !model || (node->parent && !find_row(model, nullptr, node->parent, &parent))) {
        e2e::report_error(c, "no Orvane method, no buddy list or no parent row");
        return Outcome::Next;
    }
    orvane_method->func(node, purple_get_blist(), parent, nullptr, &placed);
    GtkTreePath *path = gtk_tree_model_get_path(model, &placed);
    const int index = path ? gtk_tree_path_get_indices(path)[gtk_tree_path_get_depth(path) - 1] : -1;
    gtk_tree_path_free(path);
    if (index >= 0) gtk_tree_store_remove(window()->treemodel, &placed);
    e2e::report({"place_unsorted", c.words[1], std::to_string(index)});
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
using PanelRow = widget_helpers::CriterionCells;

std::vector<PanelRow> panel_rows() {
    std::vector<PanelRow> rows(3);
    // A cell of its kind from whichever of the dialog's tables holds one.
    auto take = [](GtkWidget *&slot, GtkWidget *cell) {
        if (cell) slot = cell;
    };
    for (GtkWidget *table : descendants(panel_dialog, GTK_TYPE_TABLE))
        for (guint row = 0; row < rows.size(); ++row) {
            const PanelRow cells = widget_helpers::criterion_cells(table, row);
            take(rows[row].label, cells.label);
            take(rows[row].combo, cells.combo);
            take(rows[row].check, cells.check);
            take(rows[row].info, cells.info);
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
        bool reverse = row.check && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(row.check));
        bool info = row.info && gtk_widget_get_visible(row.info);
        e2e::report({"panel", std::to_string(i), active_label(row.combo), reverse ? "reverse" : "-",
                     info ? "info" : "-"});
    }
    return Outcome::Next;
}

// The cell of the open panel's criterion row that the command's second word
// names (0, 1 or 2, nothing else), or null after reporting that there is
// none: "no WHAT in row WORD".
GtkWidget *row_cell_or_error(const e2e::Command &c, GtkWidget *PanelRow::*cell, const char *what) {
    if (!panel_or_error(c)) return nullptr;
    std::vector<PanelRow> rows = panel_rows();
    const std::string &word = c.words[1];
    std::size_t row = rows.size();
    auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), row);
    GtkWidget *widget = failure == std::errc() && end == word.data() + word.size() && row < rows.size()
                            ? rows[row].*cell
                            : nullptr;
    if (!widget) e2e::report_error(c, std::string("no ") + what + " in row " + word);
    return widget;
}

Outcome panel_choose_cmd(const e2e::Command &c) {
    GtkWidget *combo = row_cell_or_error(c, &PanelRow::combo, "combo box");
    if (combo && !tree_helpers::choose_label(GTK_COMBO_BOX(combo), c.words[2].c_str()))
        e2e::report_error(c, "no choice " + c.words[2]);
    return Outcome::Next;
}

Outcome panel_toggle_cmd(const e2e::Command &c) {
    if (GtkWidget *check = row_cell_or_error(c, &PanelRow::check, "check button"))
        gtk_button_clicked(GTK_BUTTON(check));
    return Outcome::Next;
}

Outcome panel_info_cmd(const e2e::Command &c) {
    GtkWidget *info = row_cell_or_error(c, &PanelRow::info, "info button");
    if (!info) return Outcome::Next;
    std::vector<GtkWidget *> before = visible_toplevels();
    gtk_button_clicked(GTK_BUTTON(info));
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
        report_widget("reverse" + n, rows[i].check, panel);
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

// --- the list as the user sees it: scrolled, selected, expanded ---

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

// --- row moves and the host's own menu ---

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

// Buddies -> Sort Buddies -> LABEL, as the user's click chooses it.
Outcome sort_by_cmd(const e2e::Command &c) {
    if (!sort_menu::choose(window(), c.words[1])) e2e::report_error(c, "no entry " + c.words[1] + " in Sort Buddies");
    return Outcome::Next;
}

constexpr HostCommand HOST_COMMANDS[] = {
    {"methods", 1, methods_cmd},
    {"sort_menu", 1, sort_menu_cmd},
    {"place_unsorted", 2, place_unsorted_cmd},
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
    {"context_menu", 3, context_menu_cmd},
    {"select", 2, select_cmd},
    {"scroll_to", 2, scroll_to_cmd},
    {"view", 2, view_cmd},
    {"moves", 2, moves_cmd},
    {"sort_by", 2, sort_by_cmd},
};

Outcome run(const e2e::Command &command) {
    if (e2e::run_common(command)) return Outcome::Next;
    if (auto outcome = e2e::dispatch<Outcome>({HOST_COMMANDS, driver::screen_commands()}, command, Outcome::Next))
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
    g_signal_connect(window()->treemodel, "rows-reordered", G_CALLBACK(count_move_cb), nullptr);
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

namespace driver {

GtkWidget *panel_dialog_or_error(const e2e::Command &c) { return panel_or_error(c) ? panel_dialog : nullptr; }

const std::string &report_path() { return report_file; }

}  // namespace driver

namespace driver_module {

const Descriptor DESCRIPTOR = {"gtk-orvane-e2e-driver", "Orvane end-to-end driver",
                               "Runs an end-to-end scenario (test only)",
                               "Runs the scenario of ORVANE_E2E_SCRIPT, reports, then quits.", plugin_load};

}  // namespace driver_module
