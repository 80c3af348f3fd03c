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
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "test_module.h"
#include "tree_helpers.h"

namespace {

constexpr char SORT_TYPE[] = "/pidgin/blist/sort_type";
constexpr char ORVANE_PREFS[] = "/plugins/gtk/orvane";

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

void drain_events() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

double elapsed_ms(gint64 since) { return static_cast<double>(g_get_monotonic_time() - since) / 1000.0; }

void set_orvane_criteria(const Method &method) {
    for (int i = 0; i < 3; ++i) {
        std::string base = std::string(ORVANE_PREFS) + "/sort" + std::to_string(i + 1);
        purple_prefs_set_bool((base + "_reverse").c_str(), FALSE);
        purple_prefs_set_int(base.c_str(), method.criteria[i]);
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
    purple_prefs_set_string(SORT_TYPE, "none");
    drain_events();
    if (std::string_view(method.sort_type) == "orvane") set_orvane_criteria(method);
    drain_events();
    if (!time_switch)
        remove_rows_under_groups(static_cast<PidginBuddyList *>(purple_blist_get_ui_data())->treemodel);
    gint64 start = g_get_monotonic_time();
    purple_prefs_set_string(SORT_TYPE, method.sort_type);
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
    purple_timeout_add(0, run_cb, nullptr);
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
