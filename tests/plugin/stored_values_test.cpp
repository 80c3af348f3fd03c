// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// A profile as a release of the module left it (seed/release): its
// preference keys, criterion numbers, reverse flags, the host's sort type
// and the priority node setting with its levels. A release reads what
// earlier ones wrote, so this format never changes: here it is written out
// as users' files hold it, and the list it describes must sort as it says.
#include <string>
#include <vector>

#include "pidgin_standin.h"
#include "purple_env.h"

namespace {

// The stored format itself, spelt as users' prefs.xml holds it.
constexpr char SORT1[] = "/plugins/gtk/orvane/sort1";
constexpr char SORT1_REVERSE[] = "/plugins/gtk/orvane/sort1_reverse";
constexpr char SORT2[] = "/plugins/gtk/orvane/sort2";
constexpr char SORT2_REVERSE[] = "/plugins/gtk/orvane/sort2_reverse";
constexpr char SORT3[] = "/plugins/gtk/orvane/sort3";
constexpr char SORT3_REVERSE[] = "/plugins/gtk/orvane/sort3_reverse";

class ReleaseProfile : public ::testing::Test {
protected:
    void SetUp() override {
        group_ = purple_find_group("Friends");
        ASSERT_NE(group_, nullptr) << "the seeded blist.xml was not read";
        // Log sizes are looked up and cached from the first sort on.
        const struct {
            const char *account, *protocol, *buddy;
            std::size_t bytes;
        } logs[] = {{"birch@b", "prpl-orvanetest-b", "bob", 300},
                    {"cedar@a", "prpl-orvanetest-a", "cid", 200},
                    {"cedar@a", "prpl-orvanetest-a", "eve", 100},
                    {"cedar@a", "prpl-orvanetest-a", "ann", 10}};
        for (const auto &log : logs) {
            PurpleAccount *account = purple_accounts_find(log.account, log.protocol);
            ASSERT_NE(account, nullptr) << log.account;
            testenv::write_log(account, log.buddy, PURPLE_LOG_IM, log.bytes);
        }
        for (GList *entry = purple_accounts_get_all(); entry; entry = entry->next) {
            auto *account = static_cast<PurpleAccount *>(entry->data);
            testenv::connect_account(account);
        }
        ASSERT_NE(testenv::load_module(), nullptr);
    }
    void TearDown() override { testenv::unload_module(); }

    // The group's contacts as the list shows them, by their aliases.
    std::vector<std::string> shown() const {
        std::vector<std::string> names;
        for (PurpleBlistNode *node : standin::rows_of(group_))
            names.push_back(PURPLE_BLIST_NODE_IS_CONTACT(node) ? purple_contact_get_alias(PURPLE_CONTACT(node)) : "?");
        return names;
    }

    PurpleGroup *group_ = nullptr;
};

// Offline first (Online/Offline reversed), then by priority, then by name
// from Z to A: the stored order comes back at start-up, and the stored
// method before Orvane's at unload.
TEST_F(ReleaseProfile, SortsAsItsStoredCriteriaSay) {
    EXPECT_STREQ(purple_prefs_get_string("/pidgin/blist/sort_type"), "orvane");
    EXPECT_EQ(standin::active_method(), "orvane");
    pidgin_blist_refresh(purple_get_blist());
    EXPECT_EQ(shown(), (std::vector<std::string>{"Eve Xu", "Bob Walker", "Ann Young", "Dee Vance", "Cid Zeta"}));
    // The method stored as the one before Orvane's comes back at unload.
    testenv::unload_module();
    EXPECT_EQ(standin::active_method(), "alphabetical");
}

// Each stored criterion number as First, Name from Z to A breaking ties:
// every number sorts by its own criterion.
TEST_F(ReleaseProfile, EachStoredCriterionNumberSortsByItsCriterion) {
    purple_prefs_set_int(SORT2, 0);
    purple_prefs_set_bool(SORT2_REVERSE, FALSE);
    purple_prefs_set_int(SORT3, 1);
    purple_prefs_set_bool(SORT3_REVERSE, TRUE);
    const struct {
        int stored;
        const char *criterion;
        std::vector<std::string> order;
    } cases[] = {
        {0, "(Nothing)", {"Eve Xu", "Dee Vance", "Cid Zeta", "Bob Walker", "Ann Young"}},
        {1, "Name", {"Ann Young", "Bob Walker", "Cid Zeta", "Dee Vance", "Eve Xu"}},
        // Available, away, offline.
        {2, "Status", {"Dee Vance", "Ann Young", "Cid Zeta", "Eve Xu", "Bob Walker"}},
        {3, "Online/Offline", {"Dee Vance", "Cid Zeta", "Ann Young", "Eve Xu", "Bob Walker"}},
        // prpl-orvanetest-a before -b.
        {4, "Protocol", {"Eve Xu", "Cid Zeta", "Ann Young", "Dee Vance", "Bob Walker"}},
        // 5, 4, none (Normal), 2, 1.
        {5, "Priority", {"Ann Young", "Dee Vance", "Cid Zeta", "Eve Xu", "Bob Walker"}},
        // Login 600, last seen 500 and 400, login 250 and 50.
        {6, "On-/Offline Time", {"Cid Zeta", "Bob Walker", "Eve Xu", "Dee Vance", "Ann Young"}},
        {7, "Log Size", {"Bob Walker", "Cid Zeta", "Eve Xu", "Ann Young", "Dee Vance"}},
        // birch@b, then cedar@a.
        {8, "Account", {"Dee Vance", "Bob Walker", "Eve Xu", "Cid Zeta", "Ann Young"}},
        {9, "Last Name", {"Dee Vance", "Bob Walker", "Eve Xu", "Ann Young", "Cid Zeta"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " (" + c.criterion + ")");
        purple_prefs_set_bool(SORT1_REVERSE, FALSE);
        purple_prefs_set_int(SORT1, c.stored);
        EXPECT_EQ(shown(), c.order);
        // A stored reverse flag turns the criterion's own order round; where
        // the criterion leaves no tie here, the whole list turns.
        if (c.stored == 5 || c.stored == 7) {
            purple_prefs_set_bool(SORT1_REVERSE, TRUE);
            EXPECT_EQ(shown(), std::vector<std::string>(c.order.rbegin(), c.order.rend())) << "reversed";
        }
    }
}

}  // namespace
