// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Small readings and choices on GTK+ tree models, shared by the in-process
// tests and the test-only modules that run inside the real Pidgin.
#pragma once

#include <cstring>
#include <string>

#include "host.h"

namespace tree_helpers {

// Every row below `parent` (the whole model for null), at any depth.
inline int count_rows(GtkTreeModel *model, GtkTreeIter *parent) {
    int count = 0;
    GtkTreeIter child;
    for (gboolean more = gtk_tree_model_iter_children(model, &child, parent); more;
         more = gtk_tree_model_iter_next(model, &child))
        count += 1 + count_rows(model, &child);
    return count;
}

// Makes the combo box's row whose column 0 reads `label` the active one, as
// the user's choice would; false when no row reads so.
inline bool choose_label(GtkComboBox *combo, const char *label) {
    GtkTreeModel *model = gtk_combo_box_get_model(combo);
    GtkTreeIter iter;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more;
         more = gtk_tree_model_iter_next(model, &iter)) {
        gchar *row_label = nullptr;
        gtk_tree_model_get(model, &iter, 0, &row_label, -1);
        bool match = row_label && label && std::strcmp(row_label, label) == 0;
        g_free(row_label);
        if (match) {
            gtk_combo_box_set_active_iter(combo, &iter);
            return true;
        }
    }
    return false;
}

// The label (column 0) of the combo box's active row; "" when it has none,
// or for what is not a combo box.
inline std::string active_label(GtkWidget *combo) {
    GtkTreeIter iter;
    if (!GTK_IS_COMBO_BOX(combo) || !gtk_combo_box_get_active_iter(GTK_COMBO_BOX(combo), &iter)) return "";
    gchar *label = nullptr;
    gtk_tree_model_get(gtk_combo_box_get_model(GTK_COMBO_BOX(combo)), &iter, 0, &label, -1);
    std::string text = label ? label : "";
    g_free(label);
    return text;
}

// Whether a "rows-reordered" of `parent`'s children changed their order:
// GTK+ 2 also reports a move that leaves a row where it is (the host's walk
// moves a group's last row to the end).
inline bool changes_order(GtkTreeModel *model, GtkTreeIter *parent, gconstpointer new_order) {
    const auto *order = static_cast<const gint *>(new_order);
    gint count = gtk_tree_model_iter_n_children(model, parent);
    for (gint i = 0; i < count; ++i)
        if (order[i] != i) return true;
    return false;
}

// Runs the plug-in's first action (Orvane's Refresh Buddy List) as the
// host's Tools menu does, and frees the actions as the host does.
inline void run_first_action(PurplePlugin *plugin) {
    GList *actions = plugin->info->actions(plugin, nullptr);
    auto *action = static_cast<PurplePluginAction *>(actions->data);
    action->plugin = plugin;
    action->callback(action);
    for (GList *entry = actions; entry; entry = entry->next)
        purple_plugin_action_free(static_cast<PurplePluginAction *>(entry->data));
    g_list_free(actions);
}

}  // namespace tree_helpers
