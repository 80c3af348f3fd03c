// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The driver's commands on Orvane's settings panel, reached the way the
// user reaches it: the Plugins dialog, its Configure button, the panel's
// rows, its hint and its layout in the host's dialog.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <libintl.h>
#include <string>
#include <vector>

#include "driver.h"
#include "keys.h"
#include "tree_helpers.h"
#include "widget_helpers.h"

namespace driver {
namespace {

// The two dialogs that carry state from one command to the next. panel_open_cmd sets both, the
// other commands treat a non-null panel_dialog as an open panel, and forget_on_destroy puts them
// back to null when GTK+ destroys the window, so no command touches a dead widget.
GtkWidget *plugin_dialog = nullptr;
GtkWidget *panel_dialog = nullptr;

// GObject writes null through the slot's address when the widget is disposed of. The slot
// therefore comes by reference, and it must already hold a widget.
void forget_on_destroy(GtkWidget *&slot) {
    g_object_add_weak_pointer(G_OBJECT(slot), reinterpret_cast<gpointer *>(&slot));
}

// Finds the row by the plug-in pointer it holds, in whichever column that is, so the host's column
// numbers need not be known. Only top-level rows are searched. The selection tells the dialog
// which plug-in Configure is for.
bool select_orvane_row(GtkTreeView *view, PurplePlugin *plugin) {
    GtkTreeModel *model = gtk_tree_view_get_model(view);
    GtkTreeIter iter;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more;
         more = gtk_tree_model_iter_next(model, &iter))
        for (int column = 0; column < gtk_tree_model_get_n_columns(model); ++column) {
            // gtk_tree_model_get writes a value of the column's own type, so only a pointer column
            // may be read into held.
            if (gtk_tree_model_get_column_type(model, column) != G_TYPE_POINTER) continue;
            gpointer held = nullptr;
            gtk_tree_model_get(model, &iter, column, &held, -1);
            if (held != plugin) continue;
            gtk_tree_selection_select_iter(gtk_tree_view_get_selection(view), &iter);
            return true;
        }
    return false;
}

// The first button whose label contains the part. The label still has its mnemonic underscore, so
// the part must have it too, as in "Configure Pl_ugin". Buttons without a label text are skipped.
GtkWidget *button_labelled(GtkWidget *root, const char *part) {
    for (GtkWidget *w : descendants(root, GTK_TYPE_BUTTON)) {
        const char *label = gtk_button_get_label(GTK_BUTTON(w));
        if (label && std::strstr(label, part)) return w;
    }
    return nullptr;
}

// Knows the panel's dialog by its combo boxes, not by its title, so the title can be reported as a
// result. The Plugins dialog is left out even if it holds a combo box.
GtkWidget *window_with_combo() {
    for (GtkWidget *w : visible_toplevels())
        if (w != plugin_dialog && !descendants(w, GTK_TYPE_COMBO_BOX).empty()) return w;
    return nullptr;
}

// Each step needs the one before it: the dialog must exist to find the row, and the row must be
// selected before Configure is looked at. A failed step reports its own error and ends the
// command.
Outcome panel_open_cmd(const e2e::Command &c) {
    PurplePlugin *plugin = purple_plugins_find_with_id(orvane::PLUGIN_ID);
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
    // Tracked before the steps that can still fail, so that panel_close_cmd can close the Plugins
    // dialog even when no panel came up.
    forget_on_destroy(plugin_dialog);
    std::vector<GtkWidget *> views = descendants(plugin_dialog, GTK_TYPE_TREE_VIEW);
    if (views.empty() || !select_orvane_row(GTK_TREE_VIEW(views[0]), plugin)) {
        e2e::report_error(c, "Orvane not in the Plugins dialog");
        return Outcome::Next;
    }
    GtkWidget *configure = button_labelled(plugin_dialog, dgettext("pidgin", "Configure Pl_ugin"));
    // gtk_button_clicked emits the signal on an insensitive button too, so without this test the
    // command could do what a user cannot.
    if (!configure || !gtk_widget_is_sensitive(configure)) {
        e2e::report_error(c, "no sensitive Configure button");
        return Outcome::Next;
    }
    // The click's handlers run inside this call, so the new dialog can be looked for right after
    // it.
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

// Gathers the widgets afresh on each call, so no pointer to a cell outlives a command. There are
// three rows in the result whatever the dialog holds; a cell found in no table stays null.
std::vector<PanelRow> panel_rows() {
    std::vector<PanelRow> rows(3);
    // A cell of its kind from whichever of the dialog's tables holds one.
    auto take = [](GtkWidget *&slot, GtkWidget *cell) {
        // A table without the cell must not wipe out one found earlier. If two tables hold it, the
        // later one wins.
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

// Reads the state off the widgets, one line per row: a row 0 with its check button set and no
// visible info button gives "panel", "0", its label, "reverse", "-".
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
    // The whole word must be a number in range. "1" gives row 1; "1x" stops before its end, "-1"
    // does not parse as unsigned, and "3" is past the last row, so these three give null.
    GtkWidget *widget = failure == std::errc() && end == word.data() + word.size() && row < rows.size()
                            ? rows[row].*cell
                            : nullptr;
    if (!widget) e2e::report_error(c, std::string("no ") + what + " in row " + word);
    return widget;
}

// A null combo has already been reported by row_cell_or_error, so only a label that is not among
// the choices is reported here.
Outcome panel_choose_cmd(const e2e::Command &c) {
    GtkWidget *combo = row_cell_or_error(c, &PanelRow::combo, "combo box");
    if (combo && !tree_helpers::choose_label(GTK_COMBO_BOX(combo), c.words[2].c_str()))
        e2e::report_error(c, "no choice " + c.words[2]);
    return Outcome::Next;
}

// A click inverts the button, whatever its state was, and runs its handlers as the user's click
// would.
Outcome panel_toggle_cmd(const e2e::Command &c) {
    if (GtkWidget *check = row_cell_or_error(c, &PanelRow::check, "check button"))
        gtk_button_clicked(GTK_BUTTON(check));
    return Outcome::Next;
}

Outcome panel_info_cmd(const e2e::Command &c) {
    GtkWidget *info = row_cell_or_error(c, &PanelRow::info, "info button");
    if (!info) return Outcome::Next;
    // Taken before the click, so that a message dialog already on screen is not mistaken for the
    // hint.
    std::vector<GtkWidget *> before = visible_toplevels();
    gtk_button_clicked(GTK_BUTTON(info));
    for (GtkWidget *w : visible_toplevels()) {
        if (!GTK_IS_MESSAGE_DIALOG(w) || std::find(before.begin(), before.end(), w) != before.end()) continue;
        gchar *text = nullptr, *secondary = nullptr;
        // g_object_get hands out copies of both texts, freed below. The title belongs to the
        // window, so it has to be reported before the response can destroy that window.
        g_object_get(w, "text", &text, "secondary-text", &secondary, nullptr);
        const char *title = gtk_window_get_title(GTK_WINDOW(w));
        e2e::report({"hint", title ? title : "", text ? text : "", secondary ? secondary : ""});
        g_free(text);
        g_free(secondary);
        // A slot of its own for the weak pointer: it turns null if the response destroys the
        // dialog, and that is what "hint_closed" reports.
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

// The first arrow found inside the combo box. A null combo or one without an arrow gives null,
// which report_widget reports as missing.
GtkWidget *arrow_of(GtkWidget *combo) {
    std::vector<GtkWidget *> arrows;
    if (combo) gtk_container_forall(GTK_CONTAINER(combo), collect_internal, &arrows);
    return arrows.empty() ? nullptr : arrows.front();
}

// A widget's rectangle in the panel's own coordinates, with what it asked
// for: every widget of the panel draws on the viewport's bin window, so
// their allocations share one origin.
void report_widget(const std::string &name, GtkWidget *widget, GtkWidget *panel) {
    // A missing widget still gets its line, so each name asked for shows up in the report.
    if (!widget) {
        e2e::report({"widget", name, "missing"});
        return;
    }
    GtkAllocation box, at;
    gtk_widget_get_allocation(panel, &box);
    gtk_widget_get_allocation(widget, &at);
    GtkRequisition asked;
    gtk_widget_get_child_requisition(widget, &asked);
    // Position, allocated size, then requested size. A panel at x 12 with a widget at x 20 gives
    // 8; an allocated width below the requested one means the widget is squeezed.
    e2e::report({"widget", name, gtk_widget_get_mapped(widget) ? "mapped" : "unmapped",
                 std::to_string(at.x - box.x), std::to_string(at.y - box.y), std::to_string(at.width),
                 std::to_string(at.height), std::to_string(asked.width), std::to_string(asked.height)});
}

// Waits until the host's dialog is on screen and laid out, then reports
// what the user sees of the panel.
Outcome panel_geometry_cmd(const e2e::Command &c) {
    if (!panel_or_error(c)) return Outcome::Next;
    std::vector<GtkWidget *> viewports = descendants(panel_dialog, GTK_TYPE_VIEWPORT);
    // The panel is found as the child of the dialog's viewport, which is only unambiguous when
    // there is exactly one.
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
    // GTK+ 2 widgets start out with a 1 by 1 allocation, so a width of 1 means not laid out yet.
    // Nothing has been reported up to here, so running the command again repeats no line.
    if (!gtk_widget_get_mapped(panel) || shown.width <= 1) return Outcome::Again;
    // The page sizes are the visible part of the panel in pixels. With a requested width of 400
    // and a page size of 380, 20 pixels are out of view.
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
    // Only a label placed directly in the panel counts as the heading; those inside the tables
    // have another parent. If there are several, the last one is taken.
    for (GtkWidget *w : labels)
        if (gtk_widget_get_parent(w) == panel) heading = w;
    report_widget("heading", heading, panel);
    // The line count is taken after wrapping. The text is what the user reads, while the label is
    // the string as set, with any markup or mnemonic marks.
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
        // The tooltip is a copy to free; the accessible name belongs to its object and is not
        // freed.
        gchar *tooltip = gtk_widget_get_tooltip_text(info);
        const char *name = atk_object_get_name(gtk_widget_get_accessible(info));
        e2e::report({"info_purpose", tooltip ? tooltip : "", name ? name : ""});
        g_free(tooltip);
    }
    return Outcome::Next;
}

Outcome panel_close_cmd(const e2e::Command &) {
    // The response comes first, as from the user's Close. If it destroyed the dialog, the weak
    // pointer has made panel_dialog null and the next line does nothing; otherwise that line
    // destroys it.
    if (panel_dialog) gtk_dialog_response(GTK_DIALOG(panel_dialog), GTK_RESPONSE_CLOSE);
    if (panel_dialog) gtk_widget_destroy(panel_dialog);
    if (plugin_dialog) gtk_dialog_response(GTK_DIALOG(plugin_dialog), GTK_RESPONSE_CLOSE);
    return Outcome::Next;
}

// The number counts a command's words with its name, and covers the highest index its handler
// reads: panel_choose has 3 because it reads words[2].
constexpr HostCommand COMMANDS[] = {
    {"panel_open", 1, panel_open_cmd},
    {"panel_state", 1, panel_state_cmd},
    {"panel_choose", 3, panel_choose_cmd},
    {"panel_toggle", 2, panel_toggle_cmd},
    {"panel_info", 2, panel_info_cmd},
    {"panel_close", 1, panel_close_cmd},
    {"panel_geometry", 1, panel_geometry_cmd},
};

}  // namespace

std::span<const HostCommand> panel_commands() { return COMMANDS; }

// Gives commands in other files the dialog, which has internal linkage here. On null the error is
// already reported, so the caller just ends its command.
GtkWidget *panel_dialog_or_error(const e2e::Command &c) { return panel_or_error(c) ? panel_dialog : nullptr; }

}  // namespace driver
