// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// What the user sees of a re-sort that moves every row: in a real tree view
// over the host's store, an expanded contact stays expanded with its buddy
// rows, the selected row stays selected, and the list stays scrolled where
// it was. Needs a display.
#include <string>
#include <vector>

#include "pidgin_standin.h"
#include "keys.h"
#include "purple_env.h"
#include "sort/criteria.h"
#include "widget_helpers.h"

namespace {

using namespace orvane;

using widget_helpers::drain_events;

// Fills one group with 60 contacts and shows the host's store in a real window, so that a test can
// compare the view's own state (expanded rows, selection, scroll offset) before and after a
// re-sort. contacts_ holds the contacts in ascending order of their names.
class PreorderViewTest : public testenv::ModuleTest {
protected:
    void SetUp() override {
        testenv::ModuleTest::SetUp();
        // A skip here returns before the window is built and the test body does not run, but
        // TearDown still does, with window_ null.
        if (!gdk_display_get_default()) GTEST_SKIP() << "needs a display";
        PurpleAccount *account = testenv::add_account("view@a", 'a');
        PurpleGroup *group = testenv::add_group("Many");
        for (int i = 0; i < 60; ++i) {
            // Starting at 100 gives every name three digits, so text order matches number order:
            // pview100 to pview159. With a bare i, "pview10" would sort before "pview2".
            std::string name = "pview" + std::to_string(100 + i);
            PurpleContact *contact = testenv::add_contact(group, account, {name.c_str()});
            testenv::set_status(testenv::first_buddy(contact), "available");
            contacts_.push_back(contact);
        }
        purple_prefs_set_int(PREF_SORT1, CRITERION_NAME);

        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWidget *scrolled = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_ALWAYS);
        view_ = GTK_TREE_VIEW(gtk_tree_view_new_with_model(GTK_TREE_MODEL(standin::tree_store())));
        gtk_tree_view_insert_column_with_attributes(view_, -1, "row", gtk_cell_renderer_text_new(), nullptr);
        gtk_container_add(GTK_CONTAINER(scrolled), GTK_WIDGET(view_));
        gtk_container_add(GTK_CONTAINER(window_), scrolled);
        gtk_window_set_default_size(GTK_WINDOW(window_), 200, 240);
        gtk_widget_show_all(window_);
        gtk_tree_view_expand_all(view_);
        drain_events();
    }
    void TearDown() override {
        // Destroying the window takes the view with it, so no view still follows the store when
        // the base fixture tears down.
        if (window_) gtk_widget_destroy(window_);
        testenv::ModuleTest::TearDown();
    }

    // The caller frees the path. It names a position, not a row, so it must be fetched again after
    // a re-sort; null if the node has no row.
    GtkTreePath *path_of(PurpleBlistNode *node) {
        GtkTreeIter iter;
        if (!standin::iter_of(node, &iter)) return nullptr;
        return gtk_tree_model_get_path(GTK_TREE_MODEL(standin::tree_store()), &iter);
    }
    // A contact's buddy as a row under it, as Pidgin shows an expanded contact.
    void expand(PurpleContact *contact) {
        GtkTreeIter parent, child;
        ASSERT_TRUE(standin::iter_of(PURPLE_BLIST_NODE(contact), &parent));
        // The child row must exist before the expand call: GTK does not expand a row without
        // children.
        gtk_tree_store_append(standin::tree_store(), &child, &parent);
        gtk_tree_store_set(standin::tree_store(), &child, NODE_COLUMN, testenv::first_buddy(contact), -1);
        GtkTreePath *path = path_of(PURPLE_BLIST_NODE(contact));
        gtk_tree_view_expand_row(view_, path, FALSE);
        gtk_tree_path_free(path);
    }
    bool expanded(PurpleContact *contact) {
        GtkTreePath *path = path_of(PURPLE_BLIST_NODE(contact));
        bool result = path && gtk_tree_view_row_expanded(view_, path);
        if (path) gtk_tree_path_free(path);
        return result;
    }
    PurpleBlistNode *selected() {
        GtkTreeModel *model = nullptr;
        GtkTreeIter iter;
        // Answers with the node stored in the row rather than its position, so the result can be
        // compared across a move.
        if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(view_), &model, &iter)) return nullptr;
        gpointer node = nullptr;
        gtk_tree_model_get(model, &iter, NODE_COLUMN, &node, -1);
        return static_cast<PurpleBlistNode *>(node);
    }
    GtkAdjustment *scroll() { return gtk_tree_view_get_vadjustment(view_); }

    std::vector<PurpleContact *> contacts_;
    GtkWidget *window_ = nullptr;
    GtkTreeView *view_ = nullptr;
};

TEST_F(PreorderViewTest, ExpandedSelectedAndScrolledRowsSurviveAReSortThatMovesEveryRow) {
    // Reversing 60 rows sends position i to 59 - i: 10 goes to 49 and 45 to 14. As 60 is even, no
    // row keeps its place.
    PurpleContact *open = contacts_[10], *chosen = contacts_[45];
    expand(open);
    GtkTreePath *path = path_of(PURPLE_BLIST_NODE(chosen));
    gtk_tree_selection_select_path(gtk_tree_view_get_selection(view_), path);
    gtk_tree_path_free(path);
    gtk_adjustment_set_value(scroll(), 300);
    drain_events();
    // Read back after the events have run, since GTK may clamp the 300 asked for. At zero the
    // later comparison would prove nothing, hence the assertion.
    const double scrolled = gtk_adjustment_get_value(scroll());
    ASSERT_GT(scrolled, 0);

    purple_prefs_set_bool(PREF_SORT1_REVERSE, TRUE);
    drain_events();

    EXPECT_TRUE(expanded(open));
    GtkTreeIter contact_row, buddy_row;
    ASSERT_TRUE(standin::iter_of(PURPLE_BLIST_NODE(open), &contact_row));
    // The expanded flag comes from the view; this checks in the store that the buddy row moved
    // along with its contact.
    ASSERT_TRUE(gtk_tree_model_iter_children(GTK_TREE_MODEL(standin::tree_store()), &buddy_row, &contact_row));
    gpointer buddy = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(standin::tree_store()), &buddy_row, NODE_COLUMN, &buddy, -1);
    EXPECT_EQ(buddy, testenv::first_buddy(open));
    EXPECT_EQ(selected(), PURPLE_BLIST_NODE(chosen));
    // The pixel offset must stay the same, though other contacts now stand at it.
    EXPECT_EQ(gtk_adjustment_get_value(scroll()), scrolled);
    // And the order did turn round.
    EXPECT_EQ(standin::rows_of(purple_find_group("Many")).front(), PURPLE_BLIST_NODE(contacts_.back()));
}

}  // namespace
