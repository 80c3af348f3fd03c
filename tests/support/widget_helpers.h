// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Small steps on GTK+ widgets, shared by the in-process tests and the
// test-only modules that run inside the real Pidgin.
#pragma once

#include <string>

#include "host.h"

namespace widget_helpers {

// Lets GTK+ finish what it queued (size requests, redraws); no waiting.
inline void drain_events() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// A text as the module shows it through the host's pidgin_make_pretty_arrows
// ("->" and "<-" as arrow characters).
inline std::string pretty_arrows(const std::string &text) {
    gchar *converted = pidgin_make_pretty_arrows(text.c_str());
    std::string result = converted ? converted : "";
    g_free(converted);
    return result;
}

// The child of a table attached at this column and row (its top left
// cell), or null.
inline GtkWidget *table_cell(GtkWidget *table, guint left, guint top) {
    GtkWidget *found = nullptr;
    GList *children = gtk_container_get_children(GTK_CONTAINER(table));
    for (GList *entry = children; entry; entry = entry->next) {
        guint child_left = 0, child_top = 0;
        gtk_container_child_get(GTK_CONTAINER(table), GTK_WIDGET(entry->data), "left-attach", &child_left,
                                "top-attach", &child_top, nullptr);
        if (child_left == left && child_top == top) found = GTK_WIDGET(entry->data);
    }
    g_list_free(children);
    return found;
}

// The widgets of one criterion row (0 First, 1 Second, 2 Last) of the
// settings panel's table, by where the panel puts them: each row takes two
// table rows, its label at column 0, its combo box at column 1 with the
// reverse check button under it, its info button at column 2. A cell that
// is missing or not of its kind is null.
struct CriterionCells {
    GtkWidget *label = nullptr;
    GtkWidget *combo = nullptr;
    GtkWidget *check = nullptr;  // reverses the criterion
    GtkWidget *info = nullptr;
};

inline CriterionCells criterion_cells(GtkWidget *table, guint row) {
    auto cell = [table](guint left, guint top, GType type) -> GtkWidget * {
        GtkWidget *widget = table_cell(table, left, top);
        return widget && G_TYPE_CHECK_INSTANCE_TYPE(widget, type) ? widget : nullptr;
    };
    const guint top = 2 * row;
    return {cell(0, top, GTK_TYPE_LABEL), cell(1, top, GTK_TYPE_COMBO_BOX), cell(1, top + 1, GTK_TYPE_CHECK_BUTTON),
            cell(2, top, GTK_TYPE_BUTTON)};
}

}  // namespace widget_helpers
