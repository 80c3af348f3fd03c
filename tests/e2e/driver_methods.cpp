// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The driver's commands on the host's sort methods and on the Orvane module
// itself: the registry, the Sort Buddies menu, Orvane's placement of a row
// it does not sort, loading and unloading as the plug-in dialog does, a
// refresh and the module's plug-in actions.
#include <cstring>
#include <string>

#include "driver.h"
#include "keys.h"
#include "sort_menu.h"
#include "tree_helpers.h"

namespace driver {
namespace {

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
    PurplePlugin *plugin = purple_plugins_find_with_id(orvane::PLUGIN_ID);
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
    PurplePlugin *plugin = purple_plugins_find_with_id(orvane::PLUGIN_ID);
    e2e::report({"loaded", plugin && purple_plugin_is_loaded(plugin) ? "true" : "false"});
    return Outcome::Next;
}

Outcome refresh_cmd(const e2e::Command &) {
    pidgin_blist_refresh(purple_get_blist());
    return Outcome::Next;
}

Outcome action_cmd(const e2e::Command &c) {
    PurplePlugin *plugin = purple_plugins_find_with_id(orvane::PLUGIN_ID);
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

// Buddies -> Sort Buddies -> LABEL, as the user's click chooses it.
Outcome sort_by_cmd(const e2e::Command &c) {
    if (!sort_menu::choose(window(), c.words[1])) e2e::report_error(c, "no entry " + c.words[1] + " in Sort Buddies");
    return Outcome::Next;
}

constexpr HostCommand COMMANDS[] = {
    {"methods", 1, methods_cmd},
    {"sort_menu", 1, sort_menu_cmd},
    {"sort_by", 2, sort_by_cmd},
    {"place_unsorted", 2, place_unsorted_cmd},
    {"load", 1, load_cmd},
    {"unload", 1, unload_cmd},
    {"cycles", 2, cycles_cmd},
    {"loaded", 1, loaded_cmd},
    {"refresh", 1, refresh_cmd},
    {"action", 2, action_cmd},
};

}  // namespace

std::span<const HostCommand> method_commands() { return COMMANDS; }

}  // namespace driver
