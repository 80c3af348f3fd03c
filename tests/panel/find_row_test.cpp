// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Looking a stored criterion up in a criterion model.
#include <gtest/gtest.h>

#include <initializer_list>

#include "host.h"
#include "sort/criteria.h"
#include "ui/settings_panel.h"

namespace {

// A model like the panel's, with the values given, in order.
GtkTreeModel *model_of(std::initializer_list<int> values) {
    GtkListStore *store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_INT);
    int position = 0;
    for (int value : values) {
        GtkTreeIter iter;
        gtk_list_store_append(store, &iter);
        gchar *label = g_strdup_printf("row %d", position++);
        gtk_list_store_set(store, &iter, 0, label, 1, value, -1);
        g_free(label);
    }
    return GTK_TREE_MODEL(store);
}

// The position of the row the iterator is on.
int position_of(GtkTreeModel *model, GtkTreeIter *iter) {
    GtkTreePath *path = gtk_tree_model_get_path(model, iter);
    int position = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    return position;
}

TEST(FindCriterionRow, AnswersTheFirstRowCarryingTheValue) {
    struct Case {
        int value;
        int position;  // -1: not found
    };
    // The panel's order: 0, 7, 1, 9, 3, 6, 5, 4, 8, 2.
    GtkTreeModel *model = model_of({0, 7, 1, 9, 3, 6, 5, 4, 8, 2});
    for (const Case &c : {Case{0, 0}, Case{7, 1}, Case{1, 2}, Case{9, 3}, Case{8, 8}, Case{2, 9}, Case{12, -1},
                          Case{orvane::CRITERION_COUNT, -1}, Case{-1, -1}, Case{G_MININT, -1}, Case{G_MAXINT, -1}}) {
        SCOPED_TRACE(c.value);
        GtkTreeIter iter;
        gboolean found = orvane::find_criterion_row(model, c.value, &iter);
        EXPECT_EQ(found, c.position >= 0);
        if (found) {
            EXPECT_EQ(position_of(model, &iter), c.position);
        }
    }
    g_object_unref(model);

    GtkTreeModel *twice = model_of({4, 8, 4, 8});
    GtkTreeIter iter;
    ASSERT_TRUE(orvane::find_criterion_row(twice, 8, &iter));
    EXPECT_EQ(position_of(twice, &iter), 1);
    g_object_unref(twice);
}

// Criticals are fatal here: none of these may reach a g_return_if_fail.
TEST(FindCriterionRow, NothingToSearchAnswersFalse) {
    GtkTreeModel *empty = model_of({});
    GtkTreeModel *model = model_of({0, 8});
    GtkTreeIter iter;
    EXPECT_FALSE(orvane::find_criterion_row(empty, 0, &iter));
    EXPECT_FALSE(orvane::find_criterion_row(model, 0, nullptr));
    EXPECT_FALSE(orvane::find_criterion_row(nullptr, 0, &iter));
    g_object_unref(empty);
    g_object_unref(model);
}

}  // namespace
