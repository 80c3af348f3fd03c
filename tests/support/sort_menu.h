// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Buddies -> Sort Buddies as the user sees it, read from a buddy-list window
// record the same way in the in-process tests (our stand-in's window) and in
// the test-only modules that run inside the real Pidgin.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host.h"

namespace sort_menu {

// The submenu's path in the window's item factory, as Pidgin 2.x names it.
inline constexpr char PATH[] = "/Buddies/Sort Buddies";

struct Entry {
    std::string label;
    bool checked;
    bool operator==(const Entry &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const Entry &entry) {
    return out << (entry.checked ? "(*) " : "( ) ") << entry.label;
}

// The submenu, or null when the window has none (no window record, or no
// menu bar built: without a display).
inline GtkWidget *widget(PidginBuddyList *window) {
    if (!window || !window->ift) return nullptr;
    return gtk_item_factory_get_widget(window->ift, PATH);
}

// One entry per radio item, in the submenu's order.
inline std::vector<Entry> entries(PidginBuddyList *window) {
    std::vector<Entry> found;
    GtkWidget *menu = widget(window);
    if (!menu) return found;
    GList *items = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList *entry = items; entry; entry = entry->next) {
        GtkWidget *item = GTK_WIDGET(entry->data);
        if (!GTK_IS_CHECK_MENU_ITEM(item)) continue;
        GtkWidget *label = gtk_bin_get_child(GTK_BIN(item));
        found.push_back({label && GTK_IS_LABEL(label) ? gtk_label_get_text(GTK_LABEL(label)) : "",
                         gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)) != FALSE});
    }
    g_list_free(items);
    return found;
}

// The label of the checked entry; "" when none is.
inline std::string checked(PidginBuddyList *window) {
    for (const Entry &entry : entries(window))
        if (entry.checked) return entry.label;
    return "";
}

// Chooses the entry with this label as the user's click would; false when
// there is none.
inline bool choose(PidginBuddyList *window, const std::string &label) {
    GtkWidget *menu = widget(window);
    if (!menu) return false;
    GList *items = gtk_container_get_children(GTK_CONTAINER(menu));
    GtkWidget *chosen = nullptr;
    for (GList *entry = items; entry && !chosen; entry = entry->next) {
        GtkWidget *text = gtk_bin_get_child(GTK_BIN(entry->data));
        if (text && GTK_IS_LABEL(text) && label == gtk_label_get_text(GTK_LABEL(text)))
            chosen = GTK_WIDGET(entry->data);
    }
    g_list_free(items);
    if (chosen) gtk_menu_item_activate(GTK_MENU_ITEM(chosen));
    return chosen != nullptr;
}

}  // namespace sort_menu
