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
// "switch" with ORVANE_BENCH_TIME_SWITCH=1; see switch_to), then
// ORVANE_BENCH_REFRESHES (3) refreshes of the sorted list, each timed as
// "sorted". Orvane's criteria are set while "none" is still active, before
// the timer starts: under another method a criterion change is one refresh
// that moves no row (the driver counts them, phase "setup"), so the timed
// switch to Orvane is a switch from the host's menu to a method whose
// order the rows are not in. Pending events are handled between timings
// and never inside one. The samples go to the file ORVANE_BENCH_OUT, one
// per line, with the row moves that changed an order:
//   sample <method> <phase> <round> <milliseconds>
//   moves <method> <phase> <round> <count>
// and Pidgin quits when they are written.
//
// With ORVANE_BENCH_MODE=resort it times instead the re-sorts a user causes,
// each beside the refresh of the sorted list in the same run. Orvane is not
// loaded at start (the list comes up sorted Alphabetically); the driver
// loads ORVANE_BENCH_MODULE with Status, Name (timed as "enable"), then for
// each round, with Orvane the active method: the sorted refresh ("sorted"),
// Reverse ticked on First = Name ("reverse"), First changed from Name to
// Status ("status"), Refresh Buddy List after the account order was
// reversed with Account as First ("account"), and Set Priority on one
// contact with Priority as First ("priority"), each followed by a refresh of
// the list it sorted ("<phase>-floor"). Last, once, with Status, Name: the
// host's Sort Buddies menu switched to Alphabetically ("menu-leave"),
// Reverse ticked under Alphabetically ("reverse-inactive"), the menu
// switched back to Orvane ("menu-switch"), the module unloaded while the
// orders differ ("unload-differ"); then with Name, loaded again
// ("reload") and unloaded while the orders agree ("unload-agree");
// Pidgin's own switch from Alphabetically to By status ("host-switch");
// and, with Name reversed, loaded again and unloaded back to Alphabetically,
// By status and By recent log activity ("unload-reversed-<id>").
//
// With ORVANE_BENCH_MODE=daily it times the cost a large list lives with
// (Orvane loaded at start-up, the list coming up under "none"): for
// Orvane (Status, Name), By status and Alphabetically in turn, the
// account's sign-on of every buddy with Show Offline Buddies off
// ("signon-hidden") and on ("signon"), and a burst of a quarter of the
// buddies changing between available and away ("burst"), each beside a
// refresh of the list it sorted. Then, once, with the module's callback
// on "/pidgin/blist/sort_type" before Pidgin's: Sort Buddies switched from
// Orvane to each of Pidgin's sorting methods ("leave-first") and back
// ("back-first"), and the unload to Alphabetically ("unload-first").
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver_module.h"
#include "host.h"
#include "node_menu.h"
#include "keys.h"
#include "sort/criteria.h"
#include "tree_helpers.h"
#include "widget_helpers.h"

namespace {

using namespace orvane;
using node_menu::free_menu;
using widget_helpers::drain_events;

// The host's own sort-method ids.
constexpr char HOST_NONE[] = "none";
constexpr char HOST_ALPHABETICAL[] = "alphabetical";
constexpr char HOST_STATUS[] = "status";
constexpr char HOST_LOG_SIZE[] = "log_size";

// Orvane's First, Second, Last.
struct Criteria {
    SortCriterion first = CRITERION_NONE, second = CRITERION_NONE, last = CRITERION_NONE;
};

constexpr Criteria NAME{CRITERION_NAME};
constexpr Criteria STATUS_NAME{CRITERION_STATUS, CRITERION_NAME};

struct Method {
    std::string_view label;  // in the samples
    const char *sort_type;   // the host's id
    Criteria criteria;       // unused for the host's
};

constexpr Method METHODS[] = {
    {"alphabetical", HOST_ALPHABETICAL, {}},
    {"orvane(Name)", SORT_METHOD_ID, NAME},
    {"status", HOST_STATUS, {}},
    {"orvane(Status,Name)", SORT_METHOD_ID, STATUS_NAME},
    {"log_size", HOST_LOG_SIZE, {}},
    {"orvane(LogSize,Name)", SORT_METHOD_ID, {CRITERION_LOG_SIZE, CRITERION_NAME}},
    {"orvane(Online,Priority,LastName)", SORT_METHOD_ID, {CRITERION_ONLINE, CRITERION_PRIORITY, CRITERION_LAST_NAME}},
};

FILE *out = nullptr;

int env_int(const char *name, int fallback) {
    const char *value = g_getenv(name);
    int parsed = value ? std::atoi(value) : 0;
    return parsed > 0 ? parsed : fallback;
}

double elapsed_ms(gint64 since) { return static_cast<double>(g_get_monotonic_time() - since) / 1000.0; }

// All three rows, each without Reverse.
void set_criteria(const Criteria &criteria) {
    const SortCriterion values[] = {criteria.first, criteria.second, criteria.last};
    for (std::size_t i = 0; i < std::size(CRITERION_PREFS); ++i) {
        purple_prefs_set_bool(CRITERION_PREFS[i].reverse, FALSE);
        purple_prefs_set_int(CRITERION_PREFS[i].criterion, values[i]);
    }
}

bool is_orvane(const Method &method) { return std::string_view(method.sort_type) == SORT_METHOD_ID; }

void sample(const Method &method, const char *phase, int round, double ms) {
    std::fprintf(out, "sample %.*s %s %d %.3f\n", static_cast<int>(method.label.size()),
                 method.label.data(), phase, round, ms);
    std::fflush(out);
}

// The store's row moves that changed an order.
int order_changes = 0;

void count_order_change_cb(GtkTreeModel *model, GtkTreePath *, GtkTreeIter *parent, gpointer new_order,
                           gpointer) {
    if (tree_helpers::changes_order(model, parent, new_order)) ++order_changes;
}

void report_moves(const Method &method, const char *phase, int round, int since) {
    std::fprintf(out, "moves %.*s %s %d %d\n", static_cast<int>(method.label.size()), method.label.data(),
                 phase, round, order_changes - since);
}

// Times one change, with the events it left handled before and after, and
// counts the moves it made.
template <typename Change>
void timed(const Method &method, const char *phase, int round, Change change) {
    drain_events();
    int since = order_changes;
    gint64 start = g_get_monotonic_time();
    change();
    sample(method, phase, round, elapsed_ms(start));
    report_moves(method, phase, round, since);
    drain_events();
}

void refresh() { pidgin_blist_refresh(purple_get_blist()); }

void choose_sort_type(const char *id) { purple_prefs_set_string(HOST_PREF_SORT_TYPE, id); }

GtkTreeStore *store() { return static_cast<PidginBuddyList *>(purple_blist_get_ui_data())->treemodel; }

// Counts from here on the row moves that change an order.
void count_moves() { g_signal_connect(store(), "rows-reordered", G_CALLBACK(count_order_change_cb), nullptr); }

int shown_rows() { return tree_helpers::count_rows(GTK_TREE_MODEL(store()), nullptr); }

// Pidgin quits once the samples are written: from a timeout, since quitting
// from inside a module's own call would unload it under its feet.
void finish() {
    std::fprintf(out, "rows %d\ndone\n", shown_rows());
    std::fclose(out);
    out = nullptr;
    purple_timeout_add(0, purple_core_quit_cb, nullptr);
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
// switch, so that the host inserts each at its place instead. Orvane's
// criteria are set under "none", which re-places no row ("setup" counts
// the moves: none).
void switch_to(const Method &method, int round, bool time_switch) {
    choose_sort_type(HOST_NONE);
    drain_events();
    if (is_orvane(method)) {
        int since = order_changes;
        set_criteria(method.criteria);
        report_moves(method, "setup", round, since);
    }
    drain_events();
    if (time_switch)
        timed(method, "switch", round, [&method] { choose_sort_type(method.sort_type); });
    else {
        remove_rows_under_groups(store());
        choose_sort_type(method.sort_type);
        drain_events();
    }
}

void measure(const Method &method, int round, int refreshes, bool time_switch) {
    switch_to(method, round, time_switch);
    for (int i = 0; i < refreshes; ++i) timed(method, "sorted", round, refresh);
}

// --- the re-sorts a user causes ---

constexpr Method ORVANE{"orvane", SORT_METHOD_ID, {}};
constexpr Method HOST{"host", HOST_ALPHABETICAL, {}};

// Row 0, 1 or 2 (First, Second, Last).
void set_row(std::size_t row, SortCriterion criterion, gboolean reverse) {
    purple_prefs_set_int(CRITERION_PREFS[row].criterion, criterion);
    purple_prefs_set_bool(CRITERION_PREFS[row].reverse, reverse);
}

// A change, then the refresh of the list it sorted, under the same
// criteria and method: the floor the change is measured against
// ("<phase>-floor").
template <typename Change>
void timed_with_floor(const Method &method, const char *phase, int round, Change change) {
    timed(method, phase, round, change);
    std::string floor = std::string(phase) + "-floor";
    timed(method, floor.c_str(), round, refresh);
}

template <typename Change>
void timed_resort(const char *phase, int round, Change change) {
    timed_with_floor(ORVANE, phase, round, change);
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
        set_criteria(NAME);
        for (int i = 0; i < refreshes; ++i) timed(ORVANE, "sorted", round, refresh);
        timed_resort("reverse", round, [] { set_row(0, CRITERION_NAME, TRUE); });
        set_row(0, CRITERION_NAME, FALSE);
        drain_events();
        timed_resort("status", round, [] { purple_prefs_set_int(PREF_SORT1, CRITERION_STATUS); });
        set_criteria({CRITERION_ACCOUNT, CRITERION_NAME});
        drain_events();
        GList *accounts = purple_accounts_get_all();
        purple_accounts_reorder(static_cast<PurpleAccount *>(g_list_last(accounts)->data), 0);
        timed_resort("account", round, [plugin] { tree_helpers::run_first_action(plugin); });
        set_criteria({CRITERION_PRIORITY, CRITERION_NAME});
        drain_events();
        timed_resort("priority", round, [buddy] { choose_priority(buddy); });
    }
}

// The switches of method, once each: from Pidgin's Sort Buddies menu (the
// radio item sets the host's preference), and by unloading the module, with
// Orvane's order differing from Alphabetically's (Status, Name) and agreeing
// with it (Name). Each beside the refresh of the list it sorted.
void switch_phases(PurplePlugin *plugin) {
    set_criteria(STATUS_NAME);
    drain_events();
    timed_with_floor(HOST, "menu-leave", 0, [] { choose_sort_type(HOST_ALPHABETICAL); });
    // Orvane loaded, another method active: one refresh, no row moved.
    timed(HOST, "reverse-inactive", 0, [] { set_row(0, CRITERION_STATUS, TRUE); });
    set_row(0, CRITERION_STATUS, FALSE);
    timed_with_floor(ORVANE, "menu-switch", 0, [] { choose_sort_type(SORT_METHOD_ID); });
    timed_with_floor(HOST, "unload-differ", 0, [plugin] { purple_plugin_unload(plugin); });
    set_criteria(NAME);  // no module to follow it
    timed_with_floor(ORVANE, "reload", 0, [plugin] { purple_plugin_load(plugin); });
    timed_with_floor(HOST, "unload-agree", 0, [plugin] { purple_plugin_unload(plugin); });
    timed_with_floor(HOST, "host-switch", 0, [] { choose_sort_type(HOST_STATUS); });
    // Unload while every row must move, Name reversed, back to each of the
    // sorting methods of the host (the remembered one written as load
    // would).
    const Method backs[] = {{"alphabetical", HOST_ALPHABETICAL, {}},
                            {"status", HOST_STATUS, {}},
                            {"log_size", HOST_LOG_SIZE, {}}};
    for (const Method &back : backs) {
        set_criteria(NAME);
        set_row(0, CRITERION_NAME, TRUE);
        purple_plugin_load(plugin);
        purple_prefs_set_string(PREF_OLD_SORT_METHOD, back.sort_type);
        drain_events();
        refresh();
        std::string phase = std::string("unload-reversed-") + back.sort_type;
        timed_with_floor(back, phase.c_str(), 0, [plugin] { purple_plugin_unload(plugin); });
    }
}

void run_resort() {
    int rounds = env_int("ORVANE_BENCH_ROUNDS", 3);
    int refreshes = env_int("ORVANE_BENCH_REFRESHES", 3);
    std::fprintf(out, "rows %d\n", shown_rows());
    count_moves();
    PurplePlugin *plugin = purple_plugin_probe(g_getenv("ORVANE_BENCH_MODULE"));
    // Orvane comes with Status, Name: most rows of the alphabetical list move.
    set_criteria(STATUS_NAME);
    timed_resort("enable", 0, [plugin] { purple_plugin_load(plugin); });
    resort_rounds(plugin, rounds, refreshes);
    switch_phases(plugin);
    finish();
}

void run_refresh() {
    int rounds = env_int("ORVANE_BENCH_ROUNDS", 5);
    int refreshes = env_int("ORVANE_BENCH_REFRESHES", 3);
    bool time_switch = env_int("ORVANE_BENCH_TIME_SWITCH", 0) != 0;
    std::fprintf(out, "rows %d\n", shown_rows());
    count_moves();
    constexpr int count = static_cast<int>(std::size(METHODS));
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < count; ++i)
            measure(METHODS[(i + round) % count], round, refreshes, time_switch);
    // Every row taken out must have come back.
    finish();
}

// --- the daily cost ---

constexpr Method DAILY_METHODS[] = {
    {"orvane(Status,Name)", SORT_METHOD_ID, STATUS_NAME},
    {"status", HOST_STATUS, {}},
    {"alphabetical", HOST_ALPHABETICAL, {}},
};
constexpr char SHOW_OFFLINE[] = "/pidgin/blist/show_offline_buddies";

PurpleAccount *bench_account() {
    GList *accounts = purple_accounts_get_all();
    return accounts ? static_cast<PurpleAccount *>(accounts->data) : nullptr;
}

// The first quarter of the account's buddies (as many as a quarter of all
// of them) among those that are online, each to the other of available and
// away: what a burst of presence changes asks of the list.
void status_burst(PurpleAccount *account) {
    GSList *buddies = purple_find_buddies(account, nullptr);
    const guint wanted = g_slist_length(buddies) / 4;
    guint changed = 0;
    for (GSList *entry = buddies; entry && changed < wanted; entry = entry->next) {
        auto *buddy = static_cast<PurpleBuddy *>(entry->data);
        PurplePresence *presence = purple_buddy_get_presence(buddy);
        if (!purple_presence_is_online(presence)) continue;
        const char *to = purple_presence_is_available(presence) ? "away" : "available";
        purple_prpl_got_user_status(account, purple_buddy_get_name(buddy), to, nullptr);
        ++changed;
    }
    g_slist_free(buddies);
}

// The account off, then the method chosen while no row is shown (a switch
// that costs nothing), then the account's sign-on timed: every buddy
// placed, then placed again as the protocol reports its status.
void signon(const Method &method, const char *phase, int round, bool show_offline) {
    PurpleAccount *account = bench_account();
    purple_account_disconnect(account);
    drain_events();
    purple_prefs_set_bool(SHOW_OFFLINE, show_offline);
    if (is_orvane(method)) set_criteria(method.criteria);
    choose_sort_type(method.sort_type);
    drain_events();
    timed(method, phase, round, [account] { purple_account_connect(account); });
    timed(method, (std::string(phase) + "-floor").c_str(), round, refresh);
}

void daily_rounds(int rounds) {
    constexpr int count = static_cast<int>(std::size(DAILY_METHODS));
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < count; ++i) {
            const Method &method = DAILY_METHODS[(i + round) % count];
            signon(method, "signon-hidden", round, false);
            signon(method, "signon", round, true);
            PurpleAccount *account = bench_account();
            timed_with_floor(method, "burst", round, [account] { status_burst(account); });
        }
}

// With the module loaded at start-up its callback on the host's preference
// runs before Pidgin's: a switch away from the Sort Buddies menu is
// pre-ordered for the method chosen. Each switch away, and the way back,
// beside the refresh of the list it sorted; then unload, to Alphabetically.
void switches_first(PurplePlugin *plugin) {
    const Method hosts[] = {{"alphabetical", HOST_ALPHABETICAL, {}},
                            {"status", HOST_STATUS, {}},
                            {"log_size", HOST_LOG_SIZE, {}}};
    set_criteria(STATUS_NAME);
    choose_sort_type(SORT_METHOD_ID);
    drain_events();
    refresh();
    for (const Method &host : hosts) {
        timed_with_floor(host, "leave-first", 0, [&host] { choose_sort_type(host.sort_type); });
        timed_with_floor(ORVANE, "back-first", 0, [] { choose_sort_type(SORT_METHOD_ID); });
    }
    purple_prefs_set_string(PREF_OLD_SORT_METHOD, HOST_ALPHABETICAL);
    timed_with_floor(HOST, "unload-first", 0, [plugin] { purple_plugin_unload(plugin); });
}

void run_daily() {
    int rounds = env_int("ORVANE_BENCH_ROUNDS", 1);
    std::fprintf(out, "rows %d\n", shown_rows());
    count_moves();
    daily_rounds(rounds);
    purple_prefs_set_bool(SHOW_OFFLINE, TRUE);
    drain_events();
    switches_first(purple_plugins_find_with_id(PLUGIN_ID));
    finish();
}

gboolean run_cb(gpointer) {
    const char *mode = g_getenv("ORVANE_BENCH_MODE");
    if (g_strcmp0(mode, "resort") == 0)
        run_resort();
    else if (g_strcmp0(mode, "daily") == 0)
        run_daily();
    else
        run_refresh();
    return FALSE;
}

void start() { purple_timeout_add(0, run_cb, nullptr); }

gboolean plugin_load(PurplePlugin *) noexcept {
    const char *path = g_getenv("ORVANE_BENCH_OUT");
    out = path ? std::fopen(path, "w") : nullptr;
    if (!out) return FALSE;
    driver_module::start_when_ready(start, 200);
    return TRUE;
}

}  // namespace

namespace driver_module {

const Descriptor DESCRIPTOR = {"gtk-orvane-bench-driver", "Orvane benchmark driver",
                               "Times buddy-list refreshes (test only)",
                               "Times pidgin_blist_refresh with each sort method, then quits.", plugin_load};

}  // namespace driver_module
