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
#include "prefs.h"
#include "purple_env.h"
#include "sort/criteria.h"
#include "sort/preorder.h"
#include "tree_helpers.h"
#include "ui/priority_menu.h"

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

class PreorderTest : public testenv::ModuleTest {
protected:
    void SetUp() override {
        testenv::ModuleTest::SetUp();
        first_ = testenv::add_account("pre@a", 'a');
        second_ = testenv::add_account("pre@b", 'b');
        big_ = testenv::add_group("Big");
        small_ = testenv::add_group("Small");
        lone_ = testenv::add_group("Lone");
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

    // One change: one refresh, the whole list in order afterwards, and one
    // reorder for each group whose order it changed (`groups`), none more.
    template <typename Change>
    void expect_change(Change change, int groups, const char *what) {
        SCOPED_TRACE(what);
        std::vector<std::vector<PurpleBlistNode *>> before;
        for (PurpleGroup *group : {big_, small_, lone_}) before.push_back(standin::rows_of(group));
        moves_ = {};
        standin::reset_counters();
        change();
        EXPECT_EQ(standin::refresh_count(), 1);
        EXPECT_TRUE(spine::every_group_in_order());
        int changed = 0, i = 0;
        for (PurpleGroup *group : {big_, small_, lone_}) changed += standin::rows_of(group) != before[i++];
        EXPECT_EQ(changed, groups);
        EXPECT_EQ(moves_.changes, changed) << "row moves: one reorder for each group out of order, none in the refresh";
    }

    PurpleAccount *first_ = nullptr, *second_ = nullptr;
    PurpleGroup *big_ = nullptr, *small_ = nullptr, *lone_ = nullptr;
    PurpleContact *priority_contact_ = nullptr;
    gulong handler_ = 0;
    Moves moves_;
    testenv::CodePointCollation collation_;
};

TEST_F(PreorderTest, EachReSortMovesEveryGroupOnceAndTheRefreshNothing) {
    // Big and Small both turn round; Lone has one row.
    expect_change([] { purple_prefs_set_bool(PREF_SORT1_REVERSE, TRUE); }, 2, "Reverse ticked on First");
    expect_change([] { run_refresh_action(); }, 0, "Refresh Buddy List on a sorted list");
    // A group already in order gets no reorder at all: the action emits
    // just what the host's own refresh of the sorted list does.
    int action_emissions = moves_.emissions;
    moves_ = {};
    pidgin_blist_refresh(purple_get_blist());
    EXPECT_EQ(action_emissions, moves_.emissions);
    // Small's contacts are all available: its chat goes last, the rest by
    // address until Second is Name.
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
    expect_change([holder] { set_priority_cb(holder, GINT_TO_POINTER(PRIORITY_VERY_HIGH)); }, 1, "Set Priority: Very High");
    EXPECT_EQ(standin::rows_of(big_).front(), PURPLE_BLIST_NODE(priority_contact_));
    expect_change([holder] { set_priority_cb(holder, GINT_TO_POINTER(PRIORITY_VERY_HIGH)); }, 0, "the same level again");
}

// A list sorted some other way when the module loads: the switch of the
// host's method to the module's re-places every row, and finds each where it
// belongs.
TEST_F(PreorderTest, LoadingOnAListInAnotherOrderMovesEachGroupOnce) {
    purple_prefs_set_bool(PREF_SORT1_REVERSE, TRUE);
    testenv::unload_module();
    std::mt19937 random(7);
    for (PurpleGroup *group : {big_, small_, lone_}) shuffle_rows(group, random);
    moves_ = {};
    testenv::load_module();
    EXPECT_EQ(moves_.changes, 2);
    EXPECT_TRUE(spine::every_group_in_order());
}

// No window, no store: nothing to pre-order, and nothing reported.
TEST_F(PreorderTest, WithoutAWindowNothingHappens) {
    standin::detach_window();
    preorder_rows();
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
    EXPECT_EQ(standin::row_count(), 3 + 40 + 6 + 1);
    EXPECT_EQ(testenv::errors_logged(), 0);
}

}  // namespace
