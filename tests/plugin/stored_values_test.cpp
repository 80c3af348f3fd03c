// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// What users' prefs.xml and blist.xml hold for the module: the preference
// keys and criterion numbers, the host's sort-type preference and the value
// the module puts there, the node setting and its levels. A release reads
// what earlier ones wrote, so these never change; every other test names
// them by their constants.
#include <gtest/gtest.h>

#include <string>

#include "keys.h"
#include "sort/criteria.h"

namespace {

using namespace orvane;

TEST(StoredValues, AreTheOnesUsersProfilesHold) {
    struct Text {
        const char *name;
        std::string code;
        const char *stored;
    };
    const Text texts[] = {
        {"preference folder", PREF_ROOT, "/plugins/gtk/orvane"},
        {"First", CRITERION_PREFS[0].criterion, "/plugins/gtk/orvane/sort1"},
        {"First reversed", CRITERION_PREFS[0].reverse, "/plugins/gtk/orvane/sort1_reverse"},
        {"Second", CRITERION_PREFS[1].criterion, "/plugins/gtk/orvane/sort2"},
        {"Second reversed", CRITERION_PREFS[1].reverse, "/plugins/gtk/orvane/sort2_reverse"},
        {"Last", CRITERION_PREFS[2].criterion, "/plugins/gtk/orvane/sort3"},
        {"Last reversed", CRITERION_PREFS[2].reverse, "/plugins/gtk/orvane/sort3_reverse"},
        {"method before the module's", PREF_OLD_SORT_METHOD, "/plugins/gtk/orvane/old_sort_method"},
        {"host's sort type", HOST_PREF_SORT_TYPE, "/pidgin/blist/sort_type"},
        {"the module's sort type", SORT_METHOD_ID, "orvane"},
        {"priority node setting", NODE_PRIORITY_SETTING, "orvane_method_priority"},
    };
    for (const Text &t : texts) EXPECT_EQ(t.code, t.stored) << t.name;

    struct Number {
        const char *name;
        int code;
        int stored;
    };
    const Number numbers[] = {
        {"(Nothing)", CRITERION_NONE, 0},
        {"Name", CRITERION_NAME, 1},
        {"Status", CRITERION_STATUS, 2},
        {"Online/Offline", CRITERION_ONLINE, 3},
        {"Protocol", CRITERION_PROTOCOL, 4},
        {"Priority", CRITERION_PRIORITY, 5},
        {"On-/Offline Time", CRITERION_ONLINE_TIME, 6},
        {"Log Size", CRITERION_LOG_SIZE, 7},
        {"Account", CRITERION_ACCOUNT, 8},
        {"Last Name", CRITERION_LAST_NAME, 9},
        {"no level stored", PRIORITY_UNSET, 0},
        {"Very Low", PRIORITY_VERY_LOW, 1},
        {"Low", PRIORITY_LOW, 2},
        {"Normal", PRIORITY_NORMAL, 3},
        {"High", PRIORITY_HIGH, 4},
        {"Very High", PRIORITY_VERY_HIGH, 5},
    };
    for (const Number &n : numbers) EXPECT_EQ(n.code, n.stored) << n.name;
}

}  // namespace
