// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The module loaded and unloaded as Pidgin does it: the switch of the host's
// sort method and back, the criterion subscriptions and the plug-in action.
#include <string>
#include <vector>

#include "pidgin_standin.h"
#include "keys.h"
#include "purple_env.h"
#include "sort/criteria.h"
#include "sort_menu.h"

namespace {

using namespace orvane;

int registrations_of(const char *id) {
    int count = 0;
    for (GList *entry = pidgin_blist_get_sort_methods(); entry; entry = entry->next)
        if (std::string(static_cast<PidginBlistSortMethod *>(entry->data)->id) == id) count++;
    return count;
}

std::string pref_string(const char *key) { return purple_prefs_get_string(key); }

// Each test loads the module itself.
class LoadUnloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::clear_world();
        ASSERT_NE(testenv::probe_module(), nullptr);
    }
    void TearDown() override {
        testenv::unload_module();
        EXPECT_FALSE(standin::active_method_withdrawn());
        testenv::clear_world();
    }
};

struct SwitchCase {
    const char *why;
    const char *sort_type;       // the host's method id at load
    const char *remembered;      // "old_sort_method" at load
    const char *after_load;      // "old_sort_method" once loaded
    const char *user_choice;     // picked in the host's menu while loaded, or null
    const char *after_unload;    // the host's method id after unload
};

std::ostream &operator<<(std::ostream &out, const SwitchCase &c) { return out << c.why; }

const SwitchCase SWITCH_CASES[] = {
    {"a host method is remembered", "alphabetical", "", "alphabetical", nullptr, "alphabetical"},
    {"an earlier memory is overwritten", "status", "log_size", "status", nullptr, "status"},
    {"no sorting is a method too", "none", "", "none", nullptr, "none"},
    {"already ours: the memory survives", "orvane", "status", "status", nullptr, "status"},
    {"ours in other letter case", "OrVaNe", "log_size", "log_size", nullptr, "log_size"},
    {"nothing remembered", "orvane", "", "", nullptr, "none"},
    {"the user's other choice is kept", "alphabetical", "", "alphabetical", "status", "status"},
    {"the user's choice of no sorting", "status", "", "status", "none", "none"},
    {"remembered method not registered", "orvane", "gone", "gone", nullptr, "none"},
    {"remembered method is ours (edited)", "orvane", "ORVANE", "ORVANE", nullptr, "none"},
    {"remembered in other letter case", "orvane", "Status", "Status", nullptr, "status"},
};

// The host's state before a case's load.
void start_from(const SwitchCase &c) {
    // The host does not know "orvane" before load and keeps its method.
    purple_prefs_set_string(HOST_PREF_SORT_TYPE, "alphabetical");
    purple_prefs_set_string(HOST_PREF_SORT_TYPE, c.sort_type);
    purple_prefs_set_string(PREF_OLD_SORT_METHOD, c.remembered);
    standin::reset_counters();
}

TEST_F(LoadUnloadTest, SwitchesTheHostsMethodAndBack) {
    for (const SwitchCase &c : SWITCH_CASES) {
        SCOPED_TRACE(testing::PrintToString(c));
        start_from(c);

        ASSERT_NE(testenv::load_module(), nullptr);
        EXPECT_EQ(standin::active_method(), "orvane");
        EXPECT_EQ(pref_string(HOST_PREF_SORT_TYPE), "orvane");
        EXPECT_EQ(pref_string(PREF_OLD_SORT_METHOD), c.after_load);
        EXPECT_EQ(registrations_of("orvane"), 1);
        EXPECT_EQ(standin::update_sort_methods_count(), 1);
        EXPECT_EQ(standin::refresh_count(), 0) << "loading is no refresh of the module's";
        EXPECT_EQ(standin::method_switch_count(), 1) << "the host re-places the list once at load";

        if (c.user_choice) {
            purple_prefs_set_string(HOST_PREF_SORT_TYPE, c.user_choice);
            ASSERT_EQ(standin::active_method(), c.user_choice);
        }
        testenv::unload_module();
        EXPECT_EQ(pref_string(HOST_PREF_SORT_TYPE), c.after_unload);
        EXPECT_EQ(standin::active_method(), c.after_unload);
        EXPECT_FALSE(standin::active_method_withdrawn());
        EXPECT_EQ(registrations_of("orvane"), 0);
        EXPECT_EQ(pref_string(PREF_OLD_SORT_METHOD), c.after_load) << "not cleared at unload";
    }
}

// The host's Buddies -> Sort Buddies, as the user sees it. The host checks an
// item only when it rebuilds the menu, at each registration and withdrawal
// and when asked to; a later switch of its preference leaves the check where
// it was. So the module's item is checked after load only if the menu is
// rebuilt once the preference names it, and the method given back is
// checked after unload only if the preference names it before the
// withdrawal rebuilds the menu (else "Manually", first, keeps the check).
class SortMenuTest : public LoadUnloadTest {
protected:
    void SetUp() override {
        if (!gdk_display_get_default()) GTEST_SKIP() << "the menu needs a display (make test runs Xvfb)";
        LoadUnloadTest::SetUp();
    }

    static PidginBuddyList *window() { return pidgin_blist_get_default_gtk_blist(); }

    // The name the registry holds for a method id, "" for none.
    static std::string label_of(const char *id) {
        for (GList *entry = pidgin_blist_get_sort_methods(); entry; entry = entry->next) {
            auto *method = static_cast<PidginBlistSortMethod *>(entry->data);
            if (std::string(method->id) == id) return method->name;
        }
        return "";
    }

    // An entry per registered method, in registration order, the one of
    // `id` checked.
    static std::vector<sort_menu::Entry> menu_with_checked(const char *id) {
        std::vector<sort_menu::Entry> expected;
        for (GList *entry = pidgin_blist_get_sort_methods(); entry; entry = entry->next) {
            auto *method = static_cast<PidginBlistSortMethod *>(entry->data);
            expected.push_back({method->name, std::string(method->id) == id});
        }
        return expected;
    }
};

TEST_F(SortMenuTest, ChecksOrvaneAfterLoadAndTheMethodGivenBackAfterUnload) {
    const std::size_t host_methods = g_list_length(pidgin_blist_get_sort_methods());
    for (const SwitchCase &c : SWITCH_CASES) {
        SCOPED_TRACE(testing::PrintToString(c));
        start_from(c);
        ASSERT_NE(testenv::load_module(), nullptr);
        std::vector<sort_menu::Entry> loaded = sort_menu::entries(window());
        EXPECT_EQ(loaded, menu_with_checked("orvane"));
        ASSERT_EQ(loaded.size(), host_methods + 1);
        EXPECT_EQ(loaded.back(), (sort_menu::Entry{"Orvane", true})) << "registered last, checked";

        if (c.user_choice) {
            // Chosen in this menu: its item takes the check, and the host
            // switches through its preference.
            ASSERT_TRUE(sort_menu::choose(window(), label_of(c.user_choice)));
            ASSERT_EQ(standin::active_method(), c.user_choice);
            EXPECT_EQ(sort_menu::entries(window()), menu_with_checked(c.user_choice));
        }
        testenv::unload_module();
        std::vector<sort_menu::Entry> unloaded = sort_menu::entries(window());
        EXPECT_EQ(unloaded.size(), host_methods) << "the module's item is gone";
        EXPECT_EQ(unloaded, menu_with_checked(c.after_unload));
        EXPECT_EQ(sort_menu::checked(window()), label_of(c.after_unload));
    }
}

// A method that another module offered, remembered at load: given back while
// it is there, "none" once it has gone (the host would otherwise keep
// calling the module's withdrawn method).
TEST_F(LoadUnloadTest, AnotherModulesMethodIsGivenBackOnlyWhileItIsThere) {
    for (bool withdrawn_meanwhile : {false, true}) {
        SCOPED_TRACE(withdrawn_meanwhile ? "withdrawn while loaded" : "still registered");
        pidgin_blist_sort_method_reg("extra", "Extra", standin::place_unsorted);
        purple_prefs_set_string(HOST_PREF_SORT_TYPE, "extra");
        ASSERT_EQ(standin::active_method(), "extra");
        ASSERT_NE(testenv::load_module(), nullptr);
        EXPECT_EQ(pref_string(PREF_OLD_SORT_METHOD), "extra");
        if (withdrawn_meanwhile) pidgin_blist_sort_method_unreg("extra");
        testenv::unload_module();
        const char *expected = withdrawn_meanwhile ? "none" : "extra";
        EXPECT_EQ(pref_string(HOST_PREF_SORT_TYPE), expected);
        EXPECT_EQ(standin::active_method(), expected);
        EXPECT_FALSE(standin::active_method_withdrawn());
        if (PidginBuddyList *window = pidgin_blist_get_default_gtk_blist(); sort_menu::widget(window)) {
            EXPECT_EQ(sort_menu::checked(window), withdrawn_meanwhile ? "Manually" : "Extra");
        }
        if (!withdrawn_meanwhile) pidgin_blist_sort_method_unreg("extra");
        purple_prefs_set_string(HOST_PREF_SORT_TYPE, "alphabetical");
    }
}

TEST_F(LoadUnloadTest, ReloadRemembersTheMethodGivenBack) {
    purple_prefs_set_string(HOST_PREF_SORT_TYPE, "status");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(testenv::load_module(), nullptr);
        EXPECT_EQ(standin::active_method(), "orvane");
        EXPECT_EQ(pref_string(PREF_OLD_SORT_METHOD), "status");
        EXPECT_EQ(registrations_of("orvane"), 1);
        testenv::unload_module();
        EXPECT_EQ(standin::active_method(), "status");
    }
}

// Rows placed while the module's method is active: with the rows of the
// host before, the switch re-sorts them in place.
TEST_F(LoadUnloadTest, LoadSortsTheRowsTheHostAlreadyHas) {
    purple_prefs_set_int(PREF_SORT1, CRITERION_NAME);
    PurpleAccount *account = testenv::add_account("me@a", 'a');
    PurpleGroup *group = testenv::add_group("Friends");
    PurpleContact *zed = testenv::add_contact(group, account, {"zed"});
    PurpleContact *amy = testenv::add_contact(group, account, {"amy"});
    PurpleChat *lobby = testenv::add_chat(group, account, "lobby");
    ASSERT_EQ(standin::row_count(), 4);
    ASSERT_NE(testenv::load_module(), nullptr);
    EXPECT_EQ(standin::rows_of(group), (std::vector<PurpleBlistNode *>{
                                           PURPLE_BLIST_NODE(amy), PURPLE_BLIST_NODE(lobby),
                                           PURPLE_BLIST_NODE(zed)}));
    EXPECT_EQ(standin::row_count(), 4);
}

using ModuleTest = testenv::ModuleTest;

// The first case this suite had: load, a criterion chosen, the list sorted.
TEST_F(ModuleTest, LoadMakesOrvaneActive) {
    EXPECT_EQ(standin::active_method(), "orvane");
    EXPECT_STREQ(purple_prefs_get_string(PREF_OLD_SORT_METHOD), "alphabetical");
    PurpleAccount *account = testenv::add_account("me@a", 'a');
    PurpleGroup *group = testenv::add_group("Friends");
    PurpleContact *c1 = testenv::add_contact(group, account, {"zed"});
    PurpleContact *c2 = testenv::add_contact(group, account, {"amy"});
    purple_prefs_set_int(PREF_SORT1, CRITERION_NAME);
    EXPECT_EQ(standin::refresh_count(), 1);
    EXPECT_STREQ(purple_contact_get_alias(c1), "zed");
    EXPECT_LT(orvane::compare_nodes(CRITERION_NAME, FALSE, PURPLE_BLIST_NODE(c2), PURPLE_BLIST_NODE(c1)), 0);
    auto rows = standin::rows_of(group);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], PURPLE_BLIST_NODE(c2));
    EXPECT_EQ(rows[1], PURPLE_BLIST_NODE(c1));
}

struct PrefChange {
    const char *key;
    PurplePrefType type;
    int value;  // for a string preference: any value but the current one
    int refreshes;
};

void change(const PrefChange &c) {
    switch (c.type) {
    case PURPLE_PREF_INT: purple_prefs_set_int(c.key, c.value); break;
    case PURPLE_PREF_BOOLEAN: purple_prefs_set_bool(c.key, c.value); break;
    case PURPLE_PREF_STRING:
        purple_prefs_set_string(c.key, (pref_string(c.key) + "x").c_str());
        break;
    default: FAIL() << "no such change";
    }
}

const PrefChange PREF_CHANGES[] = {
    {PREF_SORT1, PURPLE_PREF_INT, CRITERION_STATUS, 1},
    {PREF_SORT1_REVERSE, PURPLE_PREF_BOOLEAN, TRUE, 1},
    {PREF_SORT2, PURPLE_PREF_INT, CRITERION_NAME, 1},
    {PREF_SORT2_REVERSE, PURPLE_PREF_BOOLEAN, TRUE, 1},
    {PREF_SORT3, PURPLE_PREF_INT, 42, 1},  // out of range is a change too
    {PREF_SORT3_REVERSE, PURPLE_PREF_BOOLEAN, TRUE, 1},
    {PREF_OLD_SORT_METHOD, PURPLE_PREF_STRING, 0, 0},
    {"/pidgin/blist/show_offline_buddies", PURPLE_PREF_BOOLEAN, FALSE, 0},
    {"/pidgin/blist/show_empty_groups", PURPLE_PREF_BOOLEAN, TRUE, 0},
};

std::ostream &operator<<(std::ostream &out, const PrefChange &c) { return out << c.key; }

TEST_F(ModuleTest, EachCriterionChangeRefreshesOnce) {
    for (const PrefChange &c : PREF_CHANGES) {
        SCOPED_TRACE(testing::PrintToString(c));
        standin::reset_counters();
        change(c);
        EXPECT_EQ(standin::refresh_count(), c.refreshes);
        // The same value again is no change.
        standin::reset_counters();
        if (c.type != PURPLE_PREF_STRING) change(c);
        EXPECT_EQ(standin::refresh_count(), 0);
    }
    purple_prefs_set_bool("/pidgin/blist/show_offline_buddies", TRUE);
    purple_prefs_set_bool("/pidgin/blist/show_empty_groups", FALSE);
}

TEST_F(ModuleTest, NoRefreshAfterUnload) {
    testenv::unload_module();
    for (const PrefChange &c : PREF_CHANGES) {
        SCOPED_TRACE(testing::PrintToString(c));
        standin::reset_counters();
        change(c);
        EXPECT_EQ(standin::refresh_count(), 0);
    }
    purple_prefs_set_bool("/pidgin/blist/show_offline_buddies", TRUE);
    purple_prefs_set_bool("/pidgin/blist/show_empty_groups", FALSE);
}

TEST_F(ModuleTest, RefreshActionRefreshesOnce) {
    PurplePlugin *plugin = testenv::module();
    ASSERT_NE(plugin->info->actions, nullptr);
    GList *actions = plugin->info->actions(plugin, nullptr);
    ASSERT_EQ(g_list_length(actions), 1u);
    auto *action = static_cast<PurplePluginAction *>(actions->data);
    EXPECT_STREQ(action->label, "Refresh Buddy List");
    ASSERT_NE(action->callback, nullptr);
    action->plugin = plugin;
    EXPECT_EQ(standin::refresh_count(), 0);
    action->callback(action);
    EXPECT_EQ(standin::refresh_count(), 1);
    // Pidgin frees what the slot hands it.
    purple_plugin_action_free(action);
    g_list_free(actions);
}

}  // namespace
