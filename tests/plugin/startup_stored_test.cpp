// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Start-up on a profile that already holds the module's preferences (the
// seed's prefs.xml): the stored values are kept, hand-edited ones included,
// and the stored "orvane" as the host's method is really switched to.
#include <string>

#include "pidgin_standin.h"
#include "keys.h"
#include "purple_env.h"
#include "sort/criteria.h"

namespace {

using namespace orvane;

TEST(StoredProfile, StoredValuesSurviveStartUp) {
    // libpurple has read them from prefs.xml before the module starts.
    ASSERT_TRUE(purple_prefs_exists(PREF_SORT1));
    ASSERT_NE(testenv::probe_module(), nullptr);
    EXPECT_EQ(purple_prefs_get_int(PREF_SORT1), CRITERION_PRIORITY);
    EXPECT_TRUE(purple_prefs_get_bool(PREF_SORT1_REVERSE));
    EXPECT_FALSE(purple_prefs_get_bool(PREF_SORT2_REVERSE));
    EXPECT_EQ(purple_prefs_get_int(PREF_SORT3), 42);  // out of range, kept
    EXPECT_TRUE(purple_prefs_get_bool(PREF_SORT3_REVERSE));
    EXPECT_STREQ(purple_prefs_get_string(PREF_OLD_SORT_METHOD), "status");
    // A criterion stored with the wrong type is left as the user wrote it;
    // it reads as no criterion.
    EXPECT_EQ(purple_prefs_get_type(PREF_SORT2), PURPLE_PREF_STRING);
    EXPECT_STREQ(purple_prefs_get_string(PREF_SORT2), "abc");
    EXPECT_EQ(purple_prefs_get_int(PREF_SORT2), CRITERION_NONE);
}

TEST(StoredProfile, StoredOrvaneIsSwitchedToAtLoad) {
    // Pidgin did not know "orvane" when it applied the stored method.
    ASSERT_EQ(standin::active_method(), "none");
    ASSERT_STREQ(purple_prefs_get_string(HOST_PREF_SORT_TYPE), "orvane");
    ASSERT_NE(testenv::load_module(), nullptr);
    EXPECT_EQ(standin::active_method(), "orvane");
    EXPECT_STREQ(purple_prefs_get_string(PREF_OLD_SORT_METHOD), "status");

    // The stored criteria sort: Priority reversed first, the bad one none.
    PurpleAccount *account = testenv::add_account("me@a", 'a');
    PurpleGroup *group = testenv::add_group("Friends");
    PurpleContact *high = testenv::add_contact(group, account, {"high"});
    PurpleContact *low = testenv::add_contact(group, account, {"low"});
    purple_blist_node_set_int(PURPLE_BLIST_NODE(testenv::first_buddy(high)), NODE_PRIORITY_SETTING,
                              PRIORITY_HIGH);
    purple_blist_node_set_int(PURPLE_BLIST_NODE(testenv::first_buddy(low)), NODE_PRIORITY_SETTING,
                              PRIORITY_LOW);
    pidgin_blist_refresh(purple_get_blist());
    EXPECT_EQ(standin::rows_of(group),
              (std::vector<PurpleBlistNode *>{PURPLE_BLIST_NODE(low), PURPLE_BLIST_NODE(high)}));

    testenv::unload_module();
    EXPECT_EQ(standin::active_method(), "status");
    EXPECT_STREQ(purple_prefs_get_string(PREF_SORT2), "abc") << "nothing wrongly written";
    testenv::clear_world();
}

}  // namespace
