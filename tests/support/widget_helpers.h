// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Small steps on GTK+ widgets, shared by the in-process tests and the
// test-only modules that run inside the real Pidgin.
#pragma once

#include "host.h"

namespace widget_helpers {

// Lets GTK+ finish what it queued (size requests, redraws); no waiting.
inline void drain_events() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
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

}  // namespace widget_helpers
