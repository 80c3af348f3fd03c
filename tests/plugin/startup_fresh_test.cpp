// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Start-up on a fresh profile: the preferences get their defaults, and the
// host takes the module.
#include <string>

#include "pidgin_standin.h"
#include "keys.h"
#include "purple_env.h"
#include "sort/criteria.h"

namespace {

using namespace orvane;

// First in this file: nothing has probed the module yet in this process.
TEST(FreshProfile, StartUpDeclaresTheDefaults) {
    std::string stored = testenv::user_dir() + "/prefs.xml";
    ASSERT_FALSE(g_file_test(stored.c_str(), G_FILE_TEST_EXISTS));
    ASSERT_FALSE(purple_prefs_exists(PREF_ROOT));
    ASSERT_NE(testenv::probe_module(), nullptr);
    EXPECT_EQ(purple_prefs_get_type(PREF_ROOT), PURPLE_PREF_NONE);
    for (const CriterionPrefs &prefs : CRITERION_PREFS) {
        SCOPED_TRACE(prefs.criterion);
        EXPECT_EQ(purple_prefs_get_type(prefs.criterion), PURPLE_PREF_INT);
        EXPECT_EQ(purple_prefs_get_int(prefs.criterion), CRITERION_NONE);
        EXPECT_EQ(purple_prefs_get_type(prefs.reverse), PURPLE_PREF_BOOLEAN);
        EXPECT_FALSE(purple_prefs_get_bool(prefs.reverse));
    }
    EXPECT_EQ(purple_prefs_get_type(PREF_OLD_SORT_METHOD), PURPLE_PREF_STRING);
    EXPECT_STREQ(purple_prefs_get_string(PREF_OLD_SORT_METHOD), "");
    // Start-up only declares: the host's method is still its own.
    EXPECT_EQ(standin::active_method(), "alphabetical");
}

// What the host reads of the descriptor shows in the real Pidgin (the
// end-to-end suite loads the module there, and the language tests read its
// name and summary); here only that the host took it.
TEST(FreshProfile, HostKnowsTheModuleByItsIdUnloaded) {
    PurplePlugin *plugin = testenv::probe_module();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(purple_plugins_find_with_id(PLUGIN_ID), plugin);
    EXPECT_FALSE(purple_plugin_is_loaded(plugin));
    ASSERT_NE(plugin->info, nullptr);
    EXPECT_STREQ(plugin->info->version, ORVANE_VERSION);
}

}  // namespace
