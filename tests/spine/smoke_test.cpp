/*
 * Checks that the module is the active sort method once loaded, then adds zed before amy, sets
 * sort1 to 1 and expects one refresh that puts amy's row first.
 */
#include "sort/criteria.h"
#include "pidgin_standin.h"
#include "purple_env.h"

using testenv::ModuleTest;

TEST_F(ModuleTest, LoadMakesOrvaneActive) {
    EXPECT_EQ(standin::active_method(), "orvane");
    EXPECT_STREQ(purple_prefs_get_string("/plugins/gtk/orvane/old_sort_method"), "alphabetical");
    PurpleAccount *account = testenv::add_account("me@a", 'a');
    PurpleGroup *group = testenv::add_group("Friends");
    PurpleContact *c1 = testenv::add_contact(group, account, {"zed"});
    PurpleContact *c2 = testenv::add_contact(group, account, {"amy"});
    purple_prefs_set_int("/plugins/gtk/orvane/sort1", 1);
    EXPECT_EQ(standin::refresh_count(), 1);
    EXPECT_STREQ(purple_contact_get_alias(c1), "zed");
    // Asked directly, the comparator answers -1 when its first node goes first; the two rows below
    // must agree.
    EXPECT_EQ(orvane::compare_nodes(1, FALSE, PURPLE_BLIST_NODE(c2), PURPLE_BLIST_NODE(c1)), -1);
    auto rows = standin::rows_of(group);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], PURPLE_BLIST_NODE(c2));
    EXPECT_EQ(rows[1], PURPLE_BLIST_NODE(c1));
}
