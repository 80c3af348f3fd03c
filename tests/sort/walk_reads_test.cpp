// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The placement's rule of one row, watched from outside the module. This
// executable defines libpurple's preference getters and its getter of a
// node's integer setting itself, passing each call on to libpurple; the
// loaded module binds to the executable's definitions first, so every read
// it makes of its six preferences, and every priority it reads, is logged
// in the order it happens. With Priority as Second and Last criterion, each
// of those two verdicts reads two priorities, so the log shows whether the
// verdicts are computed, and whether the preferences are read, for every
// row that the walk visits.
//
// This test guards the walk's letter on purpose: every row visited, the six
// reads in their order, all three verdicts before the first non-zero one
// decides. A faster walk (one read per placement, a short-circuit) would
// sort the same rows and pass every other test; it stays out because a
// preference changed inside a refresh must take effect at the next row.
// The pre-order, which reads once, is measured beside it (docs/speed.md).
#include <dlfcn.h>

#include <string>
#include <vector>

#include "pidgin_standin.h"
#include "keys.h"
#include "purple_env.h"
#include "sort/criteria.h"

namespace {

using namespace orvane;

bool recording = false;
std::vector<std::string> events;

bool is_criterion_pref(const char *name) {
    for (const CriterionPrefs &prefs : CRITERION_PREFS)
        if (g_strcmp0(name, prefs.criterion) == 0 || g_strcmp0(name, prefs.reverse) == 0) return true;
    return false;
}

template <typename Function>
Function real(const char *name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

gboolean purple_prefs_get_bool(const char *name) {
    static auto next = real<gboolean (*)(const char *)>("purple_prefs_get_bool");
    if (recording && is_criterion_pref(name)) events.emplace_back(name);
    return next(name);
}

int purple_prefs_get_int(const char *name) {
    static auto next = real<int (*)(const char *)>("purple_prefs_get_int");
    if (recording && is_criterion_pref(name)) events.emplace_back(name);
    return next(name);
}

int purple_blist_node_get_int(PurpleBlistNode *node, const char *key) {
    static auto next = real<int (*)(PurpleBlistNode *, const char *)>("purple_blist_node_get_int");
    if (recording && g_strcmp0(key, NODE_PRIORITY_SETTING) == 0) events.emplace_back("priority");
    return next(node, key);
}

}  // extern "C"

namespace {

constexpr int CONTACTS = 12;

class WalkReadsTest : public testenv::ModuleTest {
protected:
    void SetUp() override {
        testenv::ModuleTest::SetUp();
        PurpleAccount *account = testenv::add_account("walk@a", 'a');
        PurpleGroup *group = testenv::add_group("Walk");
        // Added against the order of their names, so that the buddy list's
        // own order is not the sorted one.
        for (int i = CONTACTS - 1; i >= 0; --i) {
            std::string name = "walk-" + std::to_string(10 + i);
            testenv::set_status(testenv::first_buddy(testenv::add_contact(group, account, {name.c_str()})),
                                "available");
        }
        // Name decides every pair of two rows; the two Priority verdicts
        // after it are zero, and computed all the same.
        purple_prefs_set_int(PREF_SORT1, CRITERION_NAME);
        purple_prefs_set_int(PREF_SORT2, CRITERION_PRIORITY);
        purple_prefs_set_int(PREF_SORT3, CRITERION_PRIORITY);
    }
};

// What one row visited logs: the preferences in the order First, Second,
// Last, each reverse flag before its criterion, each criterion's verdict
// (two priorities read under Priority) right after its two reads.
std::vector<std::string> one_row() {
    return {PREF_SORT1_REVERSE, PREF_SORT1,
            PREF_SORT2_REVERSE, PREF_SORT2, "priority", "priority",
            PREF_SORT3_REVERSE, PREF_SORT3, "priority", "priority"};
}

TEST_F(WalkReadsTest, EveryRowVisitedReadsTheSixPreferencesAndComputesAllThreeVerdicts) {
    events.clear();
    recording = true;
    pidgin_blist_refresh(purple_get_blist());
    recording = false;

    // In a sorted group each contact's walk passes the rows before it and
    // its own, and stops at the next one; the last passes every row.
    int visited = CONTACTS;
    for (int position = 0; position < CONTACTS - 1; ++position) visited += position + 2;
    std::vector<std::string> expected;
    for (int row = 0; row < visited; ++row)
        for (const std::string &event : one_row()) expected.push_back(event);
    ASSERT_EQ(events.size(), expected.size()) << "rows visited: " << visited;
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(events[i], expected[i]) << "event " << i << " (row " << i / one_row().size() << ")";
}

}  // namespace
