// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// place_node_sorted, place_node_unsorted and get_iter_from_node called the
// way Pidgin calls a sort method, on the stand-in's real tree store. The
// host's own method is "none" here, so that only these calls sort.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pidgin_standin.h"
#include "keys.h"
#include "purple_env.h"
#include "sort/criteria.h"
#include "sort/placement.h"

namespace {

using namespace orvane;

GtkTreeModel *model() { return GTK_TREE_MODEL(standin::tree_store()); }

std::string path_of(GtkTreeIter *iter) {
    GtkTreePath *path = gtk_tree_model_get_path(model(), iter);
    gchar *text = gtk_tree_path_to_string(path);
    std::string result = text;
    g_free(text);
    gtk_tree_path_free(path);
    return result;
}

GtkTreeIter row_of(PurpleBlistNode *node) {
    GtkTreeIter iter{};
    EXPECT_TRUE(standin::iter_of(node, &iter)) << "node has no row";
    return iter;
}

void drop_row(PurpleBlistNode *node) {
    GtkTreeIter iter = row_of(node);
    gtk_tree_store_remove(standin::tree_store(), &iter);
}

class PlacementTest : public testenv::ModuleTest {
protected:
    void SetUp() override {
        testenv::ModuleTest::SetUp();
        purple_prefs_set_string("/pidgin/blist/sort_type", "none");
        purple_prefs_set_int(PREF_SORT1, CRITERION_NAME);
        account_ = testenv::add_account("me@a", 'a');
        offline_account_ = testenv::add_account("away@a", 'a', false);
        group_ = testenv::add_group("Friends");
        for (const char *name : {"a", "b", "d", "e"})
            by_name_[name[0]] = PURPLE_BLIST_NODE(testenv::add_contact(group_, account_, {name}));
        by_name_['c'] = PURPLE_BLIST_NODE(testenv::add_chat(group_, account_, "c"));
    }

    // Moves the group's rows into the order the letters give.
    void arrange(const std::string &letters) {
        for (char letter : letters) {
            GtkTreeIter iter = row_of(by_name_[letter]);
            gtk_tree_store_move_before(standin::tree_store(), &iter, nullptr);
        }
        ASSERT_EQ(order(), letters);
    }

    // The group's rows as letters; '?' for a row without a node.
    std::string order() {
        std::string letters;
        for (PurpleBlistNode *node : standin::rows_of(group_)) {
            char letter = '?';
            for (auto &[name, known] : by_name_)
                if (known == node) letter = name;
            letters += letter;
        }
        return letters;
    }

    // One call of the sort method as Pidgin makes it, and what Pidgin does
    // with the out row afterwards.
    GtkTreeIter place(PurpleBlistNode *node, GtkTreeIter *current) {
        GtkTreeIter parent = standin::group_row(PURPLE_GROUP(node->parent));
        GtkTreeIter out{};
        place_node_sorted(node, purple_get_blist(), parent, current, &out);
        standin::store_row(node, &out);
        return out;
    }

    PurpleAccount *account_ = nullptr;
    PurpleAccount *offline_account_ = nullptr;
    PurpleGroup *group_ = nullptr;
    std::map<char, PurpleBlistNode *> by_name_;
};

struct WalkCase {
    const char *initial;  // the group's rows before the call
    char node;            // the node placed
    bool current;         // whether its row is passed (else it has none)
    const char *expected;
};

std::ostream &operator<<(std::ostream &out, const WalkCase &c) {
    return out << c.initial << " place " << c.node << (c.current ? " (its row given)" : " (new row)");
}

TEST_F(PlacementTest, WalkFindsTheFirstRowTheNodePrecedes) {
    const WalkCase cases[] = {
        {"bcde", 'a', false, "abcde"},  // goes first: inserted before the first row
        {"abcd", 'e', false, "abcde"},  // goes last: appended
        {"abde", 'c', false, "abcde"},  // a chat among contacts
        {"eabcd", 'e', true, "abcde"},  // goes last: moved to the end
        {"abcde", 'e', true, "abcde"},  // last and already in place
        {"abcde", 'c', true, "abcde"},  // already in place
        {"bcdea", 'a', true, "abcde"},  // moved to the front
        {"acbde", 'c', true, "abcde"},  // moved back by one
        {"acbde", 'b', true, "abcde"},  // moved forward by one
        {"bcade", 'a', true, "abcde"},
        {"dbcae", 'd', true, "bcade"},  // only this row moves, the others keep their order
    };
    for (const WalkCase &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        std::string all = c.initial;
        if (!c.current) all += c.node;
        arrange(all);
        PurpleBlistNode *node = by_name_[c.node];
        int rows_before = standin::row_count();
        GtkTreeIter current = row_of(node);
        if (!c.current) drop_row(node);
        GtkTreeIter out = place(node, c.current ? &current : nullptr);
        EXPECT_EQ(order(), c.expected);
        EXPECT_EQ(standin::row_count(), rows_before) << "a row was lost or doubled";
        EXPECT_EQ(path_of(&out), "0:" + std::to_string(std::string(c.expected).find(c.node)));
        if (c.current) {
            EXPECT_EQ(out.user_data, current.user_data) << "the out row is not the current row";
        }
    }
}

TEST_F(PlacementTest, EmptyGroupGetsTheFirstChildWhateverTheCurrentRow) {
    PurpleGroup *empty = testenv::add_group("Empty");
    PurpleBlistNode *zed = PURPLE_BLIST_NODE(testenv::add_contact(empty, offline_account_, {"zed"}));
    GtkTreeIter parent = standin::group_row(empty);
    ASSERT_TRUE(standin::rows_of(empty).empty());
    std::string friends = order();

    for (bool with_stray_current_row : {false, true}) {
        SCOPED_TRACE(with_stray_current_row ? "a stray current row given" : "no current row");
        // A current row elsewhere is not consulted: it neither moves nor
        // comes back as the out row.
        GtkTreeIter stray = row_of(by_name_['b']);
        GtkTreeIter out{};
        place_node_sorted(zed, purple_get_blist(), parent, with_stray_current_row ? &stray : nullptr,
                          &out);
        EXPECT_EQ(path_of(&out), path_of(&parent) + ":0");
        standin::store_row(zed, &out);
        EXPECT_EQ(standin::rows_of(empty), std::vector<PurpleBlistNode *>{zed});
        EXPECT_EQ(order(), friends);
        drop_row(zed);
    }
}

// Groups and buddies are never sorted: they follow the row of the nearest
// previous sibling that has one.
TEST_F(PlacementTest, GroupsGoAfterTheNearestPreviousGroupWithARow) {
    PurpleGroup *hidden = testenv::add_group("Hidden");  // no contact shown, no row
    testenv::add_contact(hidden, offline_account_, {"h"});
    PurpleGroup *last = testenv::add_group("Last");
    testenv::add_contact(last, account_, {"l"});
    PurpleBlistNode *friends = PURPLE_BLIST_NODE(group_);
    // libpurple puts a group added without a place first; line them up.
    purple_blist_add_group(hidden, friends);
    purple_blist_add_group(last, PURPLE_BLIST_NODE(hidden));
    standin::clear_store();
    pidgin_blist_refresh(purple_get_blist());
    ASSERT_EQ(PURPLE_BLIST_NODE(last)->prev, PURPLE_BLIST_NODE(hidden));
    ASSERT_EQ(standin::group_rows(), (std::vector<PurpleBlistNode *>{friends, PURPLE_BLIST_NODE(last)}));

    // With its row given the group stays where it is.
    GtkTreeIter current = row_of(friends), any_parent{}, out{};
    place_node_sorted(friends, purple_get_blist(), any_parent, &current, &out);
    EXPECT_EQ(out.user_data, current.user_data);
    EXPECT_EQ(standin::group_rows().front(), friends);

    // Without one: after "Friends", skipping "Hidden", at the top level.
    drop_row(PURPLE_BLIST_NODE(last));
    place_node_sorted(PURPLE_BLIST_NODE(last), purple_get_blist(), any_parent, nullptr, &out);
    EXPECT_EQ(path_of(&out), "1");
    standin::store_row(PURPLE_BLIST_NODE(last), &out);

    // The first group, with no previous sibling, becomes the first row.
    drop_row(friends);
    place_node_sorted(friends, purple_get_blist(), any_parent, nullptr, &out);
    EXPECT_EQ(path_of(&out), "0");
    standin::store_row(friends, &out);
    EXPECT_EQ(standin::group_rows(), (std::vector<PurpleBlistNode *>{friends, PURPLE_BLIST_NODE(last)}));
}

TEST_F(PlacementTest, BuddiesGoUnderTheirContactAfterThePreviousBuddyWithARow) {
    PurpleContact *trio = testenv::add_contact(group_, account_, {"t1", "t2", "t3"});
    PurpleBlistNode *contact = PURPLE_BLIST_NODE(trio);
    std::vector<PurpleBlistNode *> buddies;
    for (PurpleBlistNode *child = contact->child; child; child = child->next) buddies.push_back(child);
    ASSERT_EQ(buddies.size(), 3u);
    GtkTreeIter contact_row = row_of(contact);
    std::string contact_path = path_of(&contact_row);

    struct BuddyCase {
        size_t buddy;
        const char *expected_path;  // below the contact's row
    };
    // t2 is placed while t1 has no row yet, then t1 first, then t3 after t2.
    for (BuddyCase c : {BuddyCase{1, ":0"}, BuddyCase{0, ":0"}, BuddyCase{2, ":2"}}) {
        SCOPED_TRACE(purple_buddy_get_name(PURPLE_BUDDY(buddies[c.buddy])));
        GtkTreeIter out{};
        place_node_sorted(buddies[c.buddy], purple_get_blist(), contact_row, nullptr, &out);
        EXPECT_EQ(path_of(&out), contact_path + c.expected_path);
        standin::store_row(buddies[c.buddy], &out);
    }
    // t1 went first although t2 was there: its previous sibling is none.
    GtkTreeIter first;
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(model(), &first, &contact_row, 0));
    gpointer node = nullptr;
    gtk_tree_model_get(model(), &first, NODE_COLUMN, &node, -1);
    EXPECT_EQ(node, buddies[0]);

    // A buddy whose previous sibling lost its row goes after the one before.
    drop_row(buddies[1]);
    drop_row(buddies[2]);
    GtkTreeIter out{};
    place_node_sorted(buddies[2], purple_get_blist(), contact_row, nullptr, &out);
    EXPECT_EQ(path_of(&out), contact_path + ":1");
    standin::store_row(buddies[2], &out);

    // With its row given a buddy stays.
    GtkTreeIter current = row_of(buddies[0]);
    place_node_sorted(buddies[0], purple_get_blist(), contact_row, &current, &out);
    EXPECT_EQ(out.user_data, current.user_data);
}

TEST_F(PlacementTest, GetIterFromNode) {
    PurpleBlistNode *a = by_name_['a'];
    GtkTreeIter iter{};
    ASSERT_TRUE(get_iter_from_node(a, &iter));
    GtkTreeIter expected = row_of(a);
    EXPECT_EQ(path_of(&iter), path_of(&expected));

    // No UI record: silently FALSE.
    gpointer ui = a->ui_data;
    a->ui_data = nullptr;
    EXPECT_FALSE(get_iter_from_node(a, &iter));
    a->ui_data = ui;

    // A UI record without a row.
    auto *record = static_cast<host::NodeUi *>(a->ui_data);
    GtkTreeRowReference *reference = record->row;
    record->row = nullptr;
    EXPECT_FALSE(get_iter_from_node(a, &iter));
    record->row = reference;

    // The row is gone from the store.
    drop_row(a);
    EXPECT_FALSE(get_iter_from_node(a, &iter));
    EXPECT_EQ(testenv::errors_logged(), 0);

    // No window record: FALSE, and one error for each call.
    PurpleBlistNode *b = by_name_['b'];
    standin::detach_window();
    EXPECT_FALSE(get_iter_from_node(b, &iter));
    EXPECT_EQ(testenv::errors_logged(), 1);
    EXPECT_FALSE(get_iter_from_node(b, &iter));
    EXPECT_EQ(testenv::errors_logged(), 2);
    // Without a UI record it does not get as far as the window.
    ui = b->ui_data;
    b->ui_data = nullptr;
    EXPECT_FALSE(get_iter_from_node(b, &iter));
    b->ui_data = ui;
    standin::attach_window();
    EXPECT_EQ(testenv::errors_logged(), 2);
    testenv::reset_errors_logged();
}

// The host does not place rows without its window; should it ever, the
// module leaves the store and the out row alone and says so once.
TEST_F(PlacementTest, NoWindowRecordTouchesNothing) {
    for (PurpleBlistNode *node : {by_name_['a'], by_name_['c'], PURPLE_BLIST_NODE(group_)}) {
        SCOPED_TRACE(purple_blist_node_get_type(node));
        GtkTreeIter current = row_of(node), parent{}, out{};
        out.stamp = 4711;
        int rows = standin::row_count();
        std::string letters = order();
        testenv::reset_errors_logged();
        standin::detach_window();
        place_node_sorted(node, purple_get_blist(), parent, &current, &out);
        place_node_sorted(node, purple_get_blist(), parent, nullptr, &out);
        standin::attach_window();
        EXPECT_EQ(testenv::errors_logged(), 2);
        EXPECT_EQ(out.stamp, 4711);
        EXPECT_EQ(standin::row_count(), rows);
        EXPECT_EQ(order(), letters);
    }
    testenv::reset_errors_logged();
}

}  // namespace
