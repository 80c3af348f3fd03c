// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// A test-only Pidgin module that times pidgin_blist_refresh inside the real
// Pidgin, with the host's own sort methods and with Orvane's, on whatever
// buddy list the profile holds. Loaded beside orvane.so through
// /pidgin/plugins/loaded; scripts/bench_pidgin.py seeds the profile, starts
// Pidgin under Xvfb and reads the samples.
//
// Once every account is connected it runs ORVANE_BENCH_ROUNDS rounds (5);
// each round takes every method once, in an order rotated by one from the
// last round's. For each method: the switch to it from the host's "none",
// which puts the rows back into the buddy list's own order (timed as
// "switch" with ORVANE_BENCH_TIME_SWITCH=1; see switch_to),
// then ORVANE_BENCH_REFRESHES (3) refreshes of the sorted list, each timed
// as "sorted". Pending events are handled between timings and never inside
// one. The samples go to the file ORVANE_BENCH_OUT, one per line:
//   sample <method> <phase> <round> <milliseconds>
// and Pidgin quits when they are written.
//
// With ORVANE_BENCH_MODE=resort it times instead the re-sorts a user causes,
// each beside the refresh of the sorted list in the same run. Orvane is not
// loaded at start (the list comes up sorted Alphabetically); the driver
// loads ORVANE_BENCH_MODULE (timed as "enable"), then for each round: the
// sorted refresh ("sorted"), Reverse ticked on First = Name ("reverse"),
// First changed from Name to Status ("status"), Refresh Buddy List after the
// account order was reversed with Account as First ("account"), and Set
// Priority on one contact with Priority as First ("priority"), each followed
// by a refresh of the list it sorted ("<phase>-floor"). Last, once: the
// module unloaded, the host's method given back ("unload"), and Pidgin's own
// Sort Buddies switch from Alphabetically to By status ("host-switch").
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "node_menu.h"
#include "keys.h"
#include "test_module.h"
#include "tree_helpers.h"
#include "widget_helpers.h"

namespace {

using node_menu::free_menu;
using orvane::CRITERION_PREFS;
using widget_helpers::drain_events;

struct Method {
    std::string_view label;    // in the samples
    const char *sort_type;     // the host's id
    int criteria[3];           // Orvane's First, Second, Last; unused for the host's
};

constexpr Method METHODS[] = {
    {"alphabetical", "alphabetical", {}},
    {"orvane(Name)", "orvane", {1, 0, 0}},
    {"status", "status", {}},
    {"orvane(Status,Name)", "orvane", {2, 1, 0}},
    {"log_size", "log_size", {}},
    {"orvane(LogSize,Name)", "orvane", {7, 1, 0}},
    {"orvane(Online,Priority,LastName)", "orvane", {3, 5, 9}},
};

FILE *out = nullptr;
int ready_ticks = 0;

int env_int(const char *name, int fallback) {
    const char *value = g_getenv(name);
    int parsed = value ? std::atoi(value) : 0;
    return parsed > 0 ? parsed : fallback;
}

double elapsed_ms(gint64 since) { return static_cast<double>(g_get_monotonic_time() - since) / 1000.0; }

void set_orvane_criteria(const Method &method) {
    for (int i = 0; i < 3; ++i) {
        purple_prefs_set_bool(CRITERION_PREFS[i].reverse, FALSE);
        purple_prefs_set_int(CRITERION_PREFS[i].criterion, method.criteria[i]);
    }
}

void sample(const Method &method, const char *phase, int round, double ms) {
    std::fprintf(out, "sample %.*s %s %d %.3f\n", static_cast<int>(method.label.size()),
                 method.label.data(), phase, round, ms);
    std::fflush(out);
}

// Takes every contact and chat row out of the store; Pidgin finds the rows
// gone and places each node afresh at the next placement.
void remove_rows_under_groups(GtkTreeStore *store) {
    GtkTreeModel *model = GTK_TREE_MODEL(store);
    GtkTreeIter group, child;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &group); more;
         more = gtk_tree_model_iter_next(model, &group))
        while (gtk_tree_model_iter_children(model, &child, &group)) gtk_tree_store_remove(store, &child);
}

// A switch re-sorts by moving rows, and GTK+ 2 pays for each move with every
// row reference of the store, each searching the level's new order: the
// cost grows with the cube of the list. Timed where that stays affordable;
// on larger lists the rows are taken out of the store just before the
// switch, so that the host inserts each at its place instead.
void switch_to(const Method &method, int round, bool time_switch) {
    purple_prefs_set_string(orvane::HOST_PREF_SORT_TYPE, "none");
    drain_events();
    if (std::string_view(method.sort_type) == "orvane") set_orvane_criteria(method);
    drain_events();
    if (!time_switch)
        remove_rows_under_groups(static_cast<PidginBuddyList *>(purple_blist_get_ui_data())->treemodel);
    gint64 start = g_get_monotonic_time();
    purple_prefs_set_string(orvane::HOST_PREF_SORT_TYPE, method.sort_type);
    if (time_switch) sample(method, "switch", round, elapsed_ms(start));
    drain_events();
}

void measure(const Method &method, int round, int refreshes, bool time_switch) {
    switch_to(method, round, time_switch);
    for (int i = 0; i < refreshes; ++i) {
        gint64 start = g_get_monotonic_time();
        pidgin_blist_refresh(purple_get_blist());
        sample(method, "sorted", round, elapsed_ms(start));
        drain_events();
    }
}

// --- the re-sorts a user causes ---

constexpr Method ORVANE{"orvane", "orvane", {}};
constexpr Method HOST{"host", "alphabetical", {}};

void set_criterion(int row, int criterion, gboolean reverse) {
    purple_prefs_set_int(CRITERION_PREFS[row - 1].criterion, criterion);
    purple_prefs_set_bool(CRITERION_PREFS[row - 1].reverse, reverse);
}

// The store's row moves that changed an order.
int order_changes = 0;

void count_order_change_cb(GtkTreeModel *model, GtkTreePath *, GtkTreeIter *parent, gpointer new_order,
                           gpointer) {
    if (tree_helpers::changes_order(model, parent, new_order)) ++order_changes;
}

// Times one change, with the events it left handled before and after, and
// counts the moves it made ("moves <phase> <round> <count>").
template <typename Change>
void timed(const Method &method, const char *phase, int round, Change change) {
    drain_events();
    int changes = order_changes;
    gint64 start = g_get_monotonic_time();
    change();
    sample(method, phase, round, elapsed_ms(start));
    std::fprintf(out, "moves %s %d %d\n", phase, round, order_changes - changes);
    drain_events();
}

// A re-sort, then the refresh of the list it sorted, under the same
// criteria: the floor the re-sort is measured against ("<phase>-floor").
template <typename Change>
void timed_resort(const char *phase, int round, Change change) {
    timed(ORVANE, phase, round, change);
    std::string floor = std::string(phase) + "-floor";
    timed(ORVANE, floor.c_str(), round, [] { pidgin_blist_refresh(purple_get_blist()); });
}

// The user's choice of a level in the node's "Set Priority" submenu, as
// the host makes it: the first level that can be chosen.
void choose_priority(PurpleBlistNode *node) {
    GList *menu = nullptr;
    purple_signal_emit(purple_blist_get_handle(), "blist-node-extended-menu", node, &menu);
    for (GList *entry = menu; entry; entry = entry->next) {
        auto *action = static_cast<PurpleMenuAction *>(entry->data);
        if (g_strcmp0(action->label, "Set Priority") != 0) continue;
        for (GList *level = action->children; level; level = level->next) {
            auto *choice = static_cast<PurpleMenuAction *>(level->data);
            if (!choice->callback) continue;
            reinterpret_cast<void (*)(PurpleBlistNode *, gpointer)>(choice->callback)(node, choice->data);
            break;
        }
    }
    free_menu(menu);
}

// A buddy in the middle of the first group, whose priority the rounds change.
PurpleBlistNode *middle_buddy() {
    PurpleBlistNode *group = purple_blist_get_root();
    int count = 0;
    for (PurpleBlistNode *node = group ? group->child : nullptr; node; node = node->next) ++count;
    PurpleBlistNode *node = group ? group->child : nullptr;
    for (int i = 0; node && i < count / 2; ++i) node = node->next;
    while (node && !PURPLE_BLIST_NODE_IS_CONTACT(node)) node = node->next;
    return node ? PURPLE_BLIST_NODE(purple_contact_get_priority_buddy(PURPLE_CONTACT(node))) : nullptr;
}

void resort_rounds(PurplePlugin *plugin, int rounds, int refreshes) {
    PurpleBlistNode *buddy = middle_buddy();
    for (int round = 0; round < rounds; ++round) {
        set_criterion(1, 1, FALSE);  // Name
        set_criterion(2, 0, FALSE);
        set_criterion(3, 0, FALSE);
        for (int i = 0; i < refreshes; ++i)
            timed(ORVANE, "sorted", round, [] { pidgin_blist_refresh(purple_get_blist()); });
        timed_resort("reverse", round, [] { set_criterion(1, 1, TRUE); });
        set_criterion(1, 1, FALSE);
        drain_events();
        timed_resort("status", round, [] { purple_prefs_set_int(orvane::PREF_SORT1, 2); });
        set_criterion(1, 8, FALSE);  // Account, Name
        set_criterion(2, 1, FALSE);
        drain_events();
        GList *accounts = purple_accounts_get_all();
        purple_accounts_reorder(static_cast<PurpleAccount *>(g_list_last(accounts)->data), 0);
        timed_resort("account", round, [plugin] { tree_helpers::run_first_action(plugin); });
        set_criterion(1, 5, FALSE);  // Priority, Name
        drain_events();
        timed_resort("priority", round, [buddy] { choose_priority(buddy); });
    }
}

gboolean run_resort_cb(gpointer) {
    int rounds = env_int("ORVANE_BENCH_ROUNDS", 3);
    int refreshes = env_int("ORVANE_BENCH_REFRESHES", 3);
    auto *gtkblist = static_cast<PidginBuddyList *>(purple_blist_get_ui_data());
    GtkTreeModel *model = GTK_TREE_MODEL(gtkblist->treemodel);
    std::fprintf(out, "rows %d\n", tree_helpers::count_rows(model, nullptr));
    g_signal_connect(model, "rows-reordered", G_CALLBACK(count_order_change_cb), nullptr);
    PurplePlugin *plugin = purple_plugin_probe(g_getenv("ORVANE_BENCH_MODULE"));
    // Orvane comes with Status, Name: most rows of the alphabetical list move.
    set_criterion(1, 2, FALSE);
    set_criterion(2, 1, FALSE);
    timed_resort("enable", 0, [plugin] { purple_plugin_load(plugin); });
    resort_rounds(plugin, rounds, refreshes);
    set_criterion(1, 1, FALSE);
    set_criterion(2, 0, FALSE);
    drain_events();
    timed(HOST, "unload", 0, [plugin] { purple_plugin_unload(plugin); });
    timed(HOST, "host-switch", 0, [] { purple_prefs_set_string(orvane::HOST_PREF_SORT_TYPE, "status"); });
    timed(HOST, "host-switch-floor", 0, [] { pidgin_blist_refresh(purple_get_blist()); });
    std::fprintf(out, "rows %d\ndone\n", tree_helpers::count_rows(model, nullptr));
    std::fclose(out);
    out = nullptr;
    purple_timeout_add(0, purple_core_quit_cb, nullptr);
    return FALSE;
}

gboolean run_cb(gpointer) {
    int rounds = env_int("ORVANE_BENCH_ROUNDS", 5);
    int refreshes = env_int("ORVANE_BENCH_REFRESHES", 3);
    bool time_switch = env_int("ORVANE_BENCH_TIME_SWITCH", 0) != 0;
    auto *gtkblist = static_cast<PidginBuddyList *>(purple_blist_get_ui_data());
    GtkTreeModel *model = GTK_TREE_MODEL(gtkblist->treemodel);
    std::fprintf(out, "rows %d\n", tree_helpers::count_rows(model, nullptr));
    constexpr int count = static_cast<int>(std::size(METHODS));
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < count; ++i)
            measure(METHODS[(i + round) % count], round, refreshes, time_switch);
    // Every row taken out must have come back.
    std::fprintf(out, "rows %d\ndone\n", tree_helpers::count_rows(model, nullptr));
    std::fclose(out);
    out = nullptr;
    // Quitting from inside a module's own call would unload it under its feet.
    purple_timeout_add(0, purple_core_quit_cb, nullptr);
    return FALSE;
}

bool all_connected() {
    GList *accounts = purple_accounts_get_all();
    if (!accounts) return false;
    for (GList *entry = accounts; entry; entry = entry->next)
        if (!purple_account_is_connected(static_cast<PurpleAccount *>(entry->data))) return false;
    return purple_blist_get_ui_data() != nullptr;
}

// Starts once the accounts have been connected for a few ticks, so that the
// statuses the protocol reports at login have all been placed.
gboolean wait_cb(gpointer) {
    ready_ticks = all_connected() ? ready_ticks + 1 : 0;
    if (ready_ticks < 3) return TRUE;
    bool resort = g_strcmp0(g_getenv("ORVANE_BENCH_MODE"), "resort") == 0;
    purple_timeout_add(0, resort ? run_resort_cb : run_cb, nullptr);
    return FALSE;
}

gboolean plugin_load(PurplePlugin *) noexcept {
    const char *path = g_getenv("ORVANE_BENCH_OUT");
    out = path ? std::fopen(path, "w") : nullptr;
    if (!out) return FALSE;
    purple_timeout_add(200, wait_cb, nullptr);
    return TRUE;
}

PurplePluginInfo plugin_info = [] {
    PurplePluginInfo info = test_module::info(
        PURPLE_PLUGIN_STANDARD, "gtk-orvane-bench-driver", "Orvane benchmark driver",
        "Times buddy-list refreshes (test only)",
        "Times pidgin_blist_refresh with each sort method, then quits.");
    info.ui_requirement = host::text(PIDGIN_UI);
    info.load = plugin_load;
    return info;
}();

}  // namespace

extern "C" __attribute__((visibility("default"))) gboolean purple_init_plugin(PurplePlugin *plugin) {
    plugin->info = &plugin_info;
    return purple_plugin_register(plugin);
}
