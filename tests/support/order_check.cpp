// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "order_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>
#include <string>

#include "pidgin_standin.h"
#include "prefs.h"
#include "sort/criteria.h"

namespace spine {
namespace {

// The order of the criterion preferences as they are now.
bool before_by_prefs(PurpleBlistNode *a, PurpleBlistNode *b) {
    // Reads all six preferences again for each comparison, so they must not change while a sort is
    // running.
    std::array<int, 3> criteria{};
    std::array<gboolean, 3> reverses{};
    for (std::size_t i = 0; i < criteria.size(); ++i) {
        criteria[i] = purple_prefs_get_int(orvane::CRITERION_PREFS[i].criterion);
        reverses[i] = purple_prefs_get_bool(orvane::CRITERION_PREFS[i].reverse);
    }
    return goes_before(criteria, reverses, a, b);
}

// The address is printed beside the name because nodes can share a name, and because the address
// decides ties.
std::string describe(PurpleBlistNode *node) {
    if (!node) return "(no node)";
    const char *name = nullptr;
    if (PURPLE_BLIST_NODE_IS_CONTACT(node))
        name = purple_contact_get_alias(PURPLE_CONTACT(node));
    else if (PURPLE_BLIST_NODE_IS_CHAT(node))
        name = purple_chat_get_name(PURPLE_CHAT(node));
    std::ostringstream out;
    out << (name ? name : "?") << "@" << static_cast<const void *>(node);
    return out.str();
}

std::string describe(const std::vector<PurpleBlistNode *> &nodes) {
    std::string text = "[";
    for (PurpleBlistNode *node : nodes) text += " " + describe(node);
    return text + " ]";
}

}  // namespace

// The first criterion with a non-zero verdict decides, and a negative one puts a first. Verdicts
// 0, -1, 1 give true: the second decides and the third is not computed.
bool goes_before(const std::array<int, 3> &criteria, const std::array<gboolean, 3> &reverses,
                 PurpleBlistNode *a, PurpleBlistNode *b) {
    for (std::size_t i = 0; i < criteria.size(); ++i) {
        int verdict = orvane::compare_nodes(criteria[i], reverses[i], a, b);
        if (verdict != 0) return verdict < 0;
    }
    // Two different nodes never tie here, so std::sort, which is not stable, still has one
    // possible result for them. A node compared with itself gives false, as std::sort requires.
    // The integer casts give unrelated pointers a defined order.
    return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
}

// Takes the direct children only, in the buddy list's own order; the buddies inside a contact are
// not visited.
std::vector<PurpleBlistNode *> shown_children(PurpleGroup *group) {
    std::vector<PurpleBlistNode *> nodes;
    for (PurpleBlistNode *node = PURPLE_BLIST_NODE(group)->child; node; node = node->next)
        if (standin::is_shown(node)) nodes.push_back(node);
    return nodes;
}

std::vector<PurpleBlistNode *> expected_order(PurpleGroup *group) {
    std::vector<PurpleBlistNode *> nodes = shown_children(group);
    std::sort(nodes.begin(), nodes.end(), before_by_prefs);
    return nodes;
}

// Stops at the first group that differs and names it, with both orders in the message.
testing::AssertionResult every_group_in_order() {
    size_t rows = 0;
    for (PurpleBlistNode *group = purple_blist_get_root(); group; group = group->next) {
        std::vector<PurpleBlistNode *> expected = expected_order(PURPLE_GROUP(group));
        std::vector<PurpleBlistNode *> actual = standin::rows_of(PURPLE_GROUP(group));
        const char *name = purple_group_get_name(PURPLE_GROUP(group));
        if (actual != expected)
            return testing::AssertionFailure() << "group " << name << ": rows " << describe(actual)
                                               << ", expected " << describe(expected);
        GtkTreeIter iter;
        // An empty group passes the comparison above with two empty lists, so a row left behind
        // for it shows up only here.
        bool has_row = standin::iter_of(group, &iter);
        if (has_row != !expected.empty())
            return testing::AssertionFailure() << "group " << name
                                               << (has_row ? " has a row" : " has no row");
        // A group's own row counts too: groups showing 40, 6 and 1 nodes make 41 + 7 + 2 = 50
        // rows, and a group showing nothing adds none.
        rows += expected.size() + (has_row ? 1 : 0);
    }
    // The loop sees only groups that are in the buddy list. The total also catches surplus rows
    // elsewhere in the store.
    if (standin::row_count() != static_cast<int>(rows))
        return testing::AssertionFailure() << standin::row_count() << " rows in the store, "
                                           << rows << " expected";
    return testing::AssertionSuccess();
}

}  // namespace spine
