// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Start-up on a fresh profile: the preferences get their defaults, and the
// descriptor the host reads is complete.
#include <string>

#include "pidgin_standin.h"
#include "prefs.h"
#include "purple_env.h"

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
        EXPECT_EQ(purple_prefs_get_int(prefs.criterion), 0);
        EXPECT_EQ(purple_prefs_get_type(prefs.reverse), PURPLE_PREF_BOOLEAN);
        EXPECT_FALSE(purple_prefs_get_bool(prefs.reverse));
    }
    EXPECT_EQ(purple_prefs_get_type(PREF_OLD_SORT_METHOD), PURPLE_PREF_STRING);
    EXPECT_STREQ(purple_prefs_get_string(PREF_OLD_SORT_METHOD), "");
    // Start-up only declares: the host's method is still its own.
    EXPECT_EQ(standin::active_method(), "alphabetical");
}

TEST(FreshProfile, DescriptorIsComplete) {
    PurplePlugin *plugin = testenv::probe_module();
    ASSERT_NE(plugin, nullptr);
    ASSERT_NE(plugin->info, nullptr);
    const PurplePluginInfo &info = *plugin->info;
    EXPECT_EQ(info.magic, 5);
    EXPECT_EQ(info.major_version, 2u);
    EXPECT_EQ(info.minor_version, 10u);
    EXPECT_EQ(info.type, PURPLE_PLUGIN_STANDARD);
    EXPECT_STREQ(info.ui_requirement, "gtk-gaim");
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(info.dependencies, nullptr);
    EXPECT_EQ(info.priority, 0);
    EXPECT_STREQ(info.id, "gtk-mirelo-orvane");
    EXPECT_STREQ(info.version, ORVANE_VERSION);
    const char *sentence =
        "This Plugin allows you to sort your buddy list more flexible than pidgin does.";
    EXPECT_STREQ(info.name, g_dgettext(TEXT_DOMAIN, "Orvane"));
    EXPECT_STREQ(info.summary, g_dgettext(TEXT_DOMAIN, sentence));
    EXPECT_STREQ(info.summary, info.description);
    ASSERT_NE(info.author, nullptr);
    EXPECT_NE(std::string(info.author), "");
    ASSERT_NE(info.homepage, nullptr);
    EXPECT_NE(std::string(info.homepage), "");
    EXPECT_NE(info.load, nullptr);
    EXPECT_NE(info.unload, nullptr);
    EXPECT_EQ(info.destroy, nullptr);
    ASSERT_NE(info.ui_info, nullptr);
    EXPECT_EQ(static_cast<PidginPluginUiInfo *>(info.ui_info)->page_num, 0);
    EXPECT_EQ(info.extra_info, nullptr);
    EXPECT_EQ(info.prefs_info, nullptr);
    EXPECT_NE(info.actions, nullptr);
    // The host accepted it and knows it by its id.
    EXPECT_EQ(purple_plugins_find_with_id("gtk-mirelo-orvane"), plugin);
    EXPECT_FALSE(purple_plugin_is_loaded(plugin));
}

}  // namespace
