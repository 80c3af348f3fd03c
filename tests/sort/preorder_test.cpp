// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Re-sorts that move many rows: before each refresh it causes, and before
// the switch at load, the module puts every group's rows into the order the
// placement will give them, one reorder per group that is out of order, so
// that the host's re-placement then moves nothing. Every tree-store row move
// (a reorder or a single move) emits one "rows-reordered"; the tests count
// those that change an order, and the refreshes, and check the whole order
// afterwards.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "order_check.h"
#include "pidgin_standin.h"
#include "keys.h"
#include "purple_env.h"
#include "sort/criteria.h"
#include "sort/preorder.h"
#include "node_menu.h"
#include "tree_helpers.h"

namespace {

using namespace orvane;

// GTK+ 2 also emits "rows-reordered" for a move that leaves a row where it
// is: only an order that changes counts as a move.
struct Moves {
    int changes = 0;   // emissions that change an order
    int emissions = 0;  // all of them
};

void count_cb(GtkTreeModel *model, GtkTreePath *, GtkTreeIter *parent, gpointer new_order, gpointer moves) {
    auto *counted = static_cast<Moves *>(moves);
    ++counted->emissions;
    if (tree_helpers::changes_order(model, parent, new_order)) ++counted->changes;
}

// Reorders a group's rows as `permute` shuffles their positions; one
// "rows-reordered" of the test's own.
void shuffle_rows(PurpleGroup *group, std::mt19937 &random) {
    GtkTreeIter parent = standin::group_row(group);
    gint count = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(standin::tree_store()), &parent);
    std::vector<gint> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    if (count > 1) gtk_tree_store_reorder(standin::tree_store(), &parent, order.data());
}

void run_refresh_action() { tree_helpers::run_first_action(testenv::module()); }

// Set Priority as the user chooses it: from the node's context menu, built
// by the loaded module, whose own callback then runs. A level that is the
// node's already cannot be chosen, and nothing happens.
void choose_priority(PurpleBlistNode *node, int level) {
    GList *menu = nullptr;
    purple_signal_emit(purple_blist_get_handle(), "blist-node-extended-menu", node, &menu);
    for (GList *entry = menu; entry; entry = entry->next) {
        auto *submenu = static_cast<PurpleMenuAction *>(entry->data);
        for (GList *item = submenu ? submenu->children : nullptr; item; item = item->next) {
            auto *action = static_cast<PurpleMenuAction *>(item->data);
            if (GPOINTER_TO_INT(action->data) == level && action->callback)
                reinterpret_cast<void (*)(gpointer, gpointer)>(action->callback)(node, action->data);
        }
    }
    node_menu::free_menu(menu);
}

class PreorderTest : public testenv::ModuleTest {
protected:
    void SetUp() override {
        testenv::ModuleTest::SetUp();
        first_ = testenv::add_account("pre@a", 'a');
        second_ = testenv::add_account("pre@b", 'b');
        big_ = testenv::add_group("Big");
        small_ = testenv::add_group("Small");
        lone_ = testenv::add_group("Lone");
        pair_ = testenv::add_group("Pair");
        // Names that sort against the order they are added in, on both
        // accounts, half of them away.
        for (int i = 0; i < 40; ++i) {
            std::string name = "pbig" + std::to_string(i);
            std::string alias = "Big " + std::string(1, static_cast<char>('z' - i % 26)) + std::to_string(i);
            PurpleContact *contact =
                testenv::add_contact(big_, i % 3 ? first_ : second_, {name.c_str()}, alias.c_str());
            testenv::set_status(testenv::first_buddy(contact), i % 2 ? "away" : "available", 1000 + i);
            if (i == 7) priority_contact_ = contact;
        }
        for (const char *name : {"psmall-e", "psmall-c", "psmall-a", "psmall-d", "psmall-b"})
            testenv::set_status(testenv::first_buddy(testenv::add_contact(small_, second_, {name})), "available");
        testenv::add_chat(small_, first_, "psmall-room");
        testenv::set_status(testenv::first_buddy(testenv::add_contact(lone_, first_, {"plone"})), "away");
        // Two rows, added against the order of their names.
        testenv::set_status(testenv::first_buddy(testenv::add_contact(pair_, first_, {"ppair-b"})), "away");
        testenv::set_status(testenv::first_buddy(testenv::add_contact(pair_, first_, {"ppair-a"})), "available");
        choose(PREF_SORT1, CRITERION_NAME);
        handler_ = g_signal_connect(standin::tree_store(), "rows-reordered", G_CALLBACK(count_cb), &moves_);
        standin::reset_counters();
        moves_ = {};
    }
    void TearDown() override {
        g_signal_handler_disconnect(standin::tree_store(), handler_);
        testenv::ModuleTest::TearDown();
    }
    static void choose(const char *key, int value) { purple_prefs_set_int(key, value); }

    std::vector<PurpleGroup *> groups() const { return {big_, small_, lone_, pair_}; }
    std::vector<std::vector<PurpleBlistNode *>> all_rows() const {
        std::vector<std::vector<PurpleBlistNode *>> rows;
        for (PurpleGroup *group : groups()) rows.push_back(standin::rows_of(group));
        return rows;
    }
    // The groups whose rows differ from `before`.
    int groups_changed(const std::vector<std::vector<PurpleBlistNode *>> &before) const {
        std::vector<std::vector<PurpleBlistNode *>> after = all_rows();
        int changed = 0;
        for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
        return changed;
    }
    // Rows in no order the module gives them.
    void shuffle_all(std::mt19937 &random) {
        for (PurpleGroup *group : groups()) shuffle_rows(group, random);
        moves_ = {};
        standin::reset_counters();
    }
    // Rows shuffled, then as the host's active method leaves them: its walk
    // of a shuffled group sorts it only over a few refreshes ("none" keeps
    // the shuffle).
    void shuffle_under_host(std::mt19937 &random) {
        shuffle_all(random);
        for (int refresh = 0; refresh < 20; ++refresh) {
            standin::reset_counters();
            pidgin_blist_refresh(purple_get_blist());
            if (standin::moves_in_refreshes() == 0) break;
        }
        ASSERT_EQ(standin::moves_in_refreshes(), 0) << "the host's method settles";
        moves_ = {};
        standin::reset_counters();
    }

    // One change: one refresh, the whole list in order afterwards, and one
    // reorder for each group whose order it changed (`groups`), made before
    // the refresh: the refresh itself moves no row.
    template <typename Change>
    void expect_change(Change change, int groups, const char *what) {
        SCOPED_TRACE(what);
        std::vector<std::vector<PurpleBlistNode *>> before = all_rows();
        moves_ = {};
        standin::reset_counters();
        change();
        EXPECT_EQ(standin::refresh_count(), 1);
        EXPECT_TRUE(spine::every_group_in_order());
        int changed = groups_changed(before);
        EXPECT_EQ(changed, groups);
        EXPECT_EQ(moves_.changes, changed) << "row moves: one reorder for each group out of order";
        EXPECT_EQ(standin::moves_in_refreshes(), 0) << "row moves within the refresh";
    }

    PurpleAccount *first_ = nullptr, *second_ = nullptr;
    PurpleGroup *big_ = nullptr, *small_ = nullptr, *lone_ = nullptr, *pair_ = nullptr;
    PurpleContact *priority_contact_ = nullptr;
    gulong handler_ = 0;
    Moves moves_;
    testenv::CodePointCollation collation_;
};

TEST_F(PreorderTest, EachReSortMovesEveryGroupOnceAndTheRefreshNothing) {
    // Big, Small and Pair turn round; Lone has one row.
    expect_change([] { purple_prefs_set_bool(PREF_SORT1_REVERSE, TRUE); }, 3, "Reverse ticked on First");
    expect_change([] { run_refresh_action(); }, 0, "Refresh Buddy List on a sorted list");
    // A group already in order gets no reorder at all: the action emits
    // just what the host's own refresh of the sorted list does.
    int action_emissions = moves_.emissions;
    moves_ = {};
    pidgin_blist_refresh(purple_get_blist());
    EXPECT_EQ(action_emissions, moves_.emissions);
    // Small's contacts are all available: its chat goes last, the rest by
    // address until Second is Name. Pair's away row stays first (Status
    // reversed).
    expect_change([] { choose(PREF_SORT1, CRITERION_STATUS); }, 2, "First from Name to Status");
    expect_change([] { choose(PREF_SORT2, CRITERION_NAME); }, 2, "Second to Name");

    choose(PREF_SORT1, CRITERION_ACCOUNT);
    // The host says nothing when the account order changes: the list keeps
    // the old order until Refresh Buddy List.
    purple_accounts_reorder(second_, 0);
    expect_change([] { run_refresh_action(); }, 2, "Refresh Buddy List after the account order changed");
}

TEST_F(PreorderTest, SetPriorityMovesOnlyItsGroup) {
    choose(PREF_SORT1, CRITERION_PRIORITY);
    PurpleBlistNode *holder = PURPLE_BLIST_NODE(testenv::first_buddy(priority_contact_));
    expect_change([holder] { choose_priority(holder, PRIORITY_VERY_HIGH); }, 1, "Set Priority: Very High");
    EXPECT_EQ(standin::rows_of(big_).front(), PURPLE_BLIST_NODE(priority_contact_));
    // Down from the top row to the end: a refresh alone would move each row
    // below it up by one.
    expect_change([holder] { choose_priority(holder, PRIORITY_VERY_LOW); }, 1, "Set Priority: Very Low");
    EXPECT_EQ(standin::rows_of(big_).back(), PURPLE_BLIST_NODE(priority_contact_));
}

// Under another of the host's methods a re-sort the module asks for is the
// one refresh alone, which re-places the rows by that method: the module's
// order must not reach them (under "none" the rows would stay moved). Each
// trigger finds the rows where the host's method left them.
TEST_F(PreorderTest, UnderAnotherMethodEachReSortIsOneRefreshThatMovesNoRow) {
    PurpleBlistNode *holder = PURPLE_BLIST_NODE(testenv::first_buddy(priority_contact_));
    struct Trigger {
        const char *what;
        void (*run)(PurpleBlistNode *holder);
    };
    const Trigger triggers[] = {
        {"a criterion changed", [](PurpleBlistNode *) {
             choose(PREF_SORT2, purple_prefs_get_int(PREF_SORT2) == CRITERION_STATUS ? CRITERION_ACCOUNT
                                                                                   : CRITERION_STATUS);
         }},
        {"Reverse ticked", [](PurpleBlistNode *) {
             purple_prefs_set_bool(PREF_SORT1_REVERSE, !purple_prefs_get_bool(PREF_SORT1_REVERSE));
         }},
        {"Refresh Buddy List", [](PurpleBlistNode *) { run_refresh_action(); }},
        {"Set Priority", [](PurpleBlistNode *holder) {
             choose_priority(holder, purple_blist_node_get_int(holder, NODE_PRIORITY_SETTING) == PRIORITY_VERY_LOW
                                         ? PRIORITY_HIGH
                                         : PRIORITY_VERY_LOW);
         }},
    };
    choose(PREF_SORT3, CRITERION_PRIORITY);
    std::mt19937 random(2027);
    for (const char *method : {"alphabetical", "status", "log_size", "none"}) {
        purple_prefs_set_string(HOST_PREF_SORT_TYPE, method);
        ASSERT_EQ(standin::active_method(), method);
        for (const Trigger &trigger : triggers) {
            SCOPED_TRACE(std::string(method) + ": " + trigger.what);
            shuffle_under_host(random);
            std::vector<std::vector<PurpleBlistNode *>> before = all_rows();
            trigger.run(holder);
            EXPECT_EQ(standin::refresh_count(), 1);
            EXPECT_EQ(moves_.changes, 0);
            EXPECT_EQ(groups_changed(before), 0);
        }
    }
}

// Buddies -> Sort Buddies -> Orvane sets the host's preference, and the
// host re-places every row through the module's method at once: the first
// placement puts each group into the module's order, the rest then move
// nothing. Pidgin's callback on the preference normally runs before the
// module's; after Pidgin builds its window anew it runs after it.
TEST_F(PreorderTest, ASwitchFromTheHostsMenuMovesEachGroupOnce) {
    std::mt19937 random(11);
    for (bool host_after_module : {false, true}) {
        SCOPED_TRACE(host_after_module ? "the host's callback after the module's" : "the host's callback first");
        if (host_after_module) standin::connect_sort_type_again();
        for (const char *from : {"status", "none", "alphabetical"}) {
            SCOPED_TRACE(std::string("from ") + from);
            purple_prefs_set_string(HOST_PREF_SORT_TYPE, from);
            shuffle_all(random);
            std::vector<std::vector<PurpleBlistNode *>> before = all_rows();
            purple_prefs_set_string(HOST_PREF_SORT_TYPE, SORT_METHOD_ID);
            EXPECT_EQ(standin::active_method(), SORT_METHOD_ID);
            EXPECT_EQ(standin::method_switch_count(), 1);
            EXPECT_TRUE(spine::every_group_in_order());
            EXPECT_EQ(moves_.changes, groups_changed(before)) << "one reorder for each group out of order";
            EXPECT_GE(moves_.changes, 2);
            // Staying with the method, a refresh pays nothing for it.
            expect_change([] { pidgin_blist_refresh(purple_get_blist()); }, 0, "a refresh after the switch");
        }
    }
}

// While the host has no window it places nothing, but its switches still
// count: a re-sort after it comes back follows the method then active.
TEST_F(PreorderTest, SwitchesWhileTheWindowIsClosedAreFollowed) {
    std::mt19937 random(5);
    standin::detach_window();
    purple_prefs_set_string(HOST_PREF_SORT_TYPE, "status");
    standin::attach_window();
    shuffle_under_host(random);
    std::vector<std::vector<PurpleBlistNode *>> before = all_rows();
    purple_prefs_set_bool(PREF_SORT1_REVERSE, TRUE);
    EXPECT_EQ(moves_.changes, 0) << "no pre-order under the host's own method";
    EXPECT_EQ(groups_changed(before), 0);

    standin::detach_window();
    purple_prefs_set_string(HOST_PREF_SORT_TYPE, SORT_METHOD_ID);
    standin::attach_window();
    shuffle_all(random);
    before = all_rows();
    purple_prefs_set_bool(PREF_SORT1_REVERSE, FALSE);
    EXPECT_TRUE(spine::every_group_in_order());
    EXPECT_EQ(moves_.changes, groups_changed(before)) << "one reorder for each group out of order";
    EXPECT_GE(moves_.changes, 2);
    EXPECT_EQ(standin::moves_in_refreshes(), 0);
}

// A list sorted some other way when the module loads: the switch of the
// host's method to the module's re-places every row, and finds each where it
// belongs.
TEST_F(PreorderTest, LoadingOnAListInAnotherOrderMovesEachGroupOnce) {
    purple_prefs_set_bool(PREF_SORT1_REVERSE, TRUE);
    testenv::unload_module();
    std::mt19937 random(7);
    shuffle_all(random);
    std::vector<std::vector<PurpleBlistNode *>> before = all_rows();
    testenv::load_module();
    EXPECT_TRUE(spine::every_group_in_order());
    EXPECT_EQ(moves_.changes, groups_changed(before));
    EXPECT_GE(moves_.changes, 2);
}

// The Last criterion and its Reverse decide wherever First and Second tie:
// the pre-order must follow them too, or the refresh after it finds the
// rows out of place and moves them one by one. Every contact of the world
// is online (First ties) and Second is empty.
TEST_F(PreorderTest, LastAndItsReverseDecideThePreorderToo) {
    choose(PREF_SORT1, CRITERION_ONLINE);
    choose(PREF_SORT2, CRITERION_NONE);
    choose(PREF_SORT3, CRITERION_NAME);
    run_refresh_action();
    struct Step {
        const char *what;
        void (*change)();
    };
    const Step steps[] = {
        {"Last's Reverse ticked", [] { purple_prefs_set_bool(PREF_SORT3_REVERSE, TRUE); }},
        {"Last from Name to Account, reversed", [] { choose(PREF_SORT3, CRITERION_ACCOUNT); }},
        {"Last's Reverse cleared", [] { purple_prefs_set_bool(PREF_SORT3_REVERSE, FALSE); }},
        {"Last from Account to Last Name", [] { choose(PREF_SORT3, CRITERION_LAST_NAME); }},
        {"Last from Last Name to Status", [] { choose(PREF_SORT3, CRITERION_STATUS); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        std::vector<std::vector<PurpleBlistNode *>> before = all_rows();
        moves_ = {};
        standin::reset_counters();
        step.change();
        EXPECT_EQ(standin::refresh_count(), 1);
        EXPECT_TRUE(spine::every_group_in_order());
        int changed = groups_changed(before);
        EXPECT_GE(changed, 1) << "the step changes the order";
        EXPECT_EQ(moves_.changes, changed) << "one reorder for each group out of order";
        EXPECT_EQ(standin::moves_in_refreshes(), 0) << "row moves within the refresh";
    }
}

// --- leaving the module's method for one of the host's ---

// Puts a group's rows into the order of `nodes` (the same nodes), with one
// reorder of the test's own.
void put_rows(PurpleGroup *group, const std::vector<PurpleBlistNode *> &nodes) {
    std::vector<PurpleBlistNode *> now = standin::rows_of(group);
    ASSERT_EQ(now.size(), nodes.size());
    std::vector<gint> order;
    for (PurpleBlistNode *node : nodes)
        order.push_back(static_cast<gint>(std::find(now.begin(), now.end(), node) - now.begin()));
    GtkTreeIter parent = standin::group_row(group);
    if (order.size() > 1) gtk_tree_store_reorder(standin::tree_store(), &parent, order.data());
}

class LeavingTest : public PreorderTest {
protected:
    // The order the host's active method gives rows that stand in
    // `from`: its re-placement, again until it moves nothing.
    std::vector<std::vector<PurpleBlistNode *>> host_order_from(
        const std::vector<std::vector<PurpleBlistNode *>> &from) {
        std::vector<std::vector<PurpleBlistNode *>> current = all_rows();
        for (std::size_t i = 0; i < from.size(); ++i) put_rows(groups()[i], from[i]);
        for (int refresh = 0; refresh < 20; ++refresh) {
            standin::reset_counters();
            pidgin_blist_refresh(purple_get_blist());
            if (standin::moves_in_refreshes() == 0) break;
        }
        std::vector<std::vector<PurpleBlistNode *>> settled = all_rows();
        for (std::size_t i = 0; i < current.size(); ++i) put_rows(groups()[i], current[i]);
        return settled;
    }

    // The module loaded while `method` is the host's, then its own order
    // made to differ from that method's: Status reversed, then Name
    // reversed, so that chats come first and names run backwards.
    void load_over(const char *method) {
        testenv::unload_module();
        purple_prefs_set_string(HOST_PREF_SORT_TYPE, method);
        testenv::load_module();
        ASSERT_EQ(standin::active_method(), SORT_METHOD_ID);
        choose(PREF_SORT1, CRITERION_STATUS);
        purple_prefs_set_bool(PREF_SORT1_REVERSE, TRUE);
        choose(PREF_SORT2, CRITERION_NAME);
        purple_prefs_set_bool(PREF_SORT2_REVERSE, TRUE);
        moves_ = {};
        standin::reset_counters();
    }

    // After the host's re-placement by `method`: the rows where that method
    // puts rows that stood in `module_order`, exactly, whatever the
    // pre-order did; and a refresh that finds them there.
    void expect_host_order(const char *method,
                           const std::vector<std::vector<PurpleBlistNode *>> &module_order) {
        EXPECT_EQ(standin::active_method(), method);
        std::vector<std::vector<PurpleBlistNode *>> after = all_rows();
        EXPECT_EQ(after, host_order_from(module_order)) << "the host's own order";
        standin::reset_counters();
        pidgin_blist_refresh(purple_get_blist());
        EXPECT_EQ(standin::moves_in_refreshes(), 0) << "a refresh under the host's method moves nothing";
        EXPECT_EQ(all_rows(), after);
    }
};

const char *const SORTING_HOST_METHODS[] = {"alphabetical", "status", "log_size"};

// Unload hands the remembered method back: each group is put into that
// method's order first, one reorder each, and the host's re-placement then
// moves no row. "none" builds the rows afresh in the buddy list's own
// order: nothing to put in place for it.
TEST_F(LeavingTest, UnloadPutsTheRowsIntoTheRememberedMethodsOrderFirst) {
    for (const char *method : SORTING_HOST_METHODS) {
        SCOPED_TRACE(method);
        load_over(method);
        std::vector<std::vector<PurpleBlistNode *>> module_order = all_rows();
        testenv::unload_module();
        EXPECT_EQ(standin::method_switch_count(), 1);
        EXPECT_EQ(standin::moves_in_refreshes(), 0) << "row moves in the host's re-placement";
        EXPECT_EQ(moves_.changes, groups_changed(module_order)) << "one reorder for each group out of order";
        EXPECT_GE(moves_.changes, 2);
        expect_host_order(method, module_order);
        testenv::load_module();
    }
    load_over("none");
    testenv::unload_module();
    EXPECT_EQ(standin::active_method(), "none");
    EXPECT_EQ(moves_.changes, 0) << "no pre-order for \"none\"";
    EXPECT_EQ(standin::moves_in_refreshes(), 0);
    testenv::load_module();
}

// Buddies -> Sort Buddies -> one of the host's methods. Where the module's
// callback on the host's preference runs first (a module loaded at
// start-up), each group is put into that method's order before the host
// re-places the rows, which then moves none; where the host's runs first
// (a module enabled later), the host has moved the rows one by one before
// the module hears of it. The rows end where the host's method puts them,
// either way.
TEST_F(LeavingTest, ASwitchAwayFromTheHostsMenuIsPreorderedWhereTheModuleHearsFirst) {
    for (bool module_first : {false, true}) {
        SCOPED_TRACE(module_first ? "the module's callback first" : "the host's callback first");
        for (const char *method : SORTING_HOST_METHODS) {
            SCOPED_TRACE(method);
            load_over("none");
            if (module_first) standin::connect_sort_type_again();
            run_refresh_action();
            std::vector<std::vector<PurpleBlistNode *>> module_order = all_rows();
            moves_ = {};
            standin::reset_counters();
            purple_prefs_set_string(HOST_PREF_SORT_TYPE, method);
            EXPECT_EQ(standin::method_switch_count(), 1);
            if (module_first) {
                EXPECT_EQ(standin::moves_in_refreshes(), 0) << "row moves in the host's re-placement";
                EXPECT_EQ(moves_.changes, groups_changed(module_order));
            } else {
                EXPECT_GT(standin::moves_in_refreshes(), 2) << "the host's re-placement moves the rows";
            }
            expect_host_order(method, module_order);
            // Back to the module's method, and unload under the host's:
            // the rows stay as the host's method has them.
            purple_prefs_set_string(HOST_PREF_SORT_TYPE, SORT_METHOD_ID);
            EXPECT_TRUE(spine::every_group_in_order());
            purple_prefs_set_string(HOST_PREF_SORT_TYPE, method);
            std::vector<std::vector<PurpleBlistNode *>> host_rows = all_rows();
            moves_ = {};
            testenv::unload_module();
            EXPECT_EQ(moves_.changes, 0) << "unload under the host's method";
            EXPECT_EQ(all_rows(), host_rows);
            testenv::load_module();
        }
    }
}

// A hand-edited or another module's spelling of a host method's id
// ("Status"): the host looks ids up letter for letter, keeps the module's
// method and re-places the rows by it. The module judges ids case-blind and
// pre-orders for By status; its next placement puts the rows back into its
// own order at once: a reorder each way, no row moved within the host's
// re-placement, and the list in the module's order.
TEST_F(LeavingTest, AnIdTheHostLooksUpInVainCostsAReorderNeverTheOrder) {
    load_over("none");
    standin::connect_sort_type_again();
    run_refresh_action();
    moves_ = {};
    standin::reset_counters();
    purple_prefs_set_string(HOST_PREF_SORT_TYPE, "Status");
    EXPECT_EQ(standin::active_method(), SORT_METHOD_ID);
    EXPECT_TRUE(spine::every_group_in_order());
    // The re-placement's first placement reorders each group back: the only
    // moves made within it.
    EXPECT_LE(standin::moves_in_refreshes(), static_cast<int>(groups().size()));
    EXPECT_LE(moves_.changes, 2 * static_cast<int>(groups().size()));
    moves_ = {};
    pidgin_blist_refresh(purple_get_blist());
    EXPECT_EQ(moves_.changes, 0);
}

// No window, no store: nothing to pre-order, and nothing reported.
TEST_F(PreorderTest, WithoutAWindowNothingHappens) {
    standin::detach_window();
    preorder_module_order();
    standin::attach_window();
    EXPECT_EQ(moves_.emissions, 0);
    EXPECT_EQ(testenv::errors_logged(), 0);
}

// --- the sort itself, with answers no criterion gives ---

bool random_answer(PurpleBlistNode *, PurpleBlistNode *, gconstpointer engine) {
    auto *random = static_cast<std::mt19937 *>(const_cast<gpointer>(engine));
    return (*random)() % 2 == 0;
}
bool by_address(PurpleBlistNode *a, PurpleBlistNode *b, gconstpointer) {
    return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
}
bool never(PurpleBlistNode *, PurpleBlistNode *, gconstpointer) { return false; }
bool always(PurpleBlistNode *, PurpleBlistNode *, gconstpointer) { return true; }

bool is_permutation(const std::vector<gint> &order) {
    std::vector<gint> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] != static_cast<gint>(i)) return false;
    return true;
}

TEST(OrderNodes, KeepsEveryPositionOnceWhateverTheComparisonAnswers) {
    std::mt19937 random(20261225);
    std::vector<PurpleBlistNode *> nodes(2000);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        nodes[i] = reinterpret_cast<PurpleBlistNode *>(static_cast<std::uintptr_t>(16 * (nodes.size() - i)));
    for (gint count : {0, 1, 2, 3, 17, 256, 2000}) {
        SCOPED_TRACE("count " + std::to_string(count));
        std::vector<gint> order(static_cast<std::size_t>(count), -1);
        for (int round = 0; round < 20; ++round) {
            order_nodes(nodes.data(), count, random_answer, &random, order.data());
            ASSERT_TRUE(is_permutation(order));
        }
        order_nodes(nodes.data(), count, always, nullptr, order.data());
        ASSERT_TRUE(is_permutation(order));
        // Equal nodes keep their order; ordered ones come out sorted.
        order_nodes(nodes.data(), count, never, nullptr, order.data());
        for (gint i = 0; i < count; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
        order_nodes(nodes.data(), count, by_address, nullptr, order.data());
        for (gint i = 0; i < count; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], count - 1 - i);
    }
}

// Names that are not valid UTF-8 compare as lower both ways: the re-sort
// keeps every row, each once, and logs nothing.
TEST_F(PreorderTest, NamesThatAreNotUtf8LoseNoRow) {
    const char *broken[] = {"\xff\xfe", "bad \xc3\x28 name", "cut \xe2\x82", "lone \x80 byte", "\xc0\xaf"};
    int i = 0;
    for (PurpleBlistNode *node : standin::rows_of(big_)) {
        PurpleContact *contact = PURPLE_CONTACT(node);
        g_free(contact->alias);
        contact->alias = g_strdup(broken[i++ % 5]);
    }
    std::vector<PurpleBlistNode *> before = standin::rows_of(big_);
    std::sort(before.begin(), before.end());
    for (gboolean reverse : {gboolean(TRUE), gboolean(FALSE), gboolean(TRUE)}) {
        purple_prefs_set_bool(PREF_SORT1_REVERSE, reverse);
        run_refresh_action();
        std::vector<PurpleBlistNode *> after = standin::rows_of(big_);
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
    }
    EXPECT_EQ(standin::row_count(), 4 + 40 + 6 + 1 + 2);
    EXPECT_EQ(testenv::errors_logged(), 0);
}

}  // namespace
