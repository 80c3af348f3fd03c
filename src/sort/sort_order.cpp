// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "sort/sort_order.h"

#include <cstdint>

#include "sort/criteria.h"

namespace orvane {

bool is_contact_or_chat(PurpleBlistNode *node) noexcept {
    if (!node) return false;
    PurpleBlistNodeType kind = purple_blist_node_get_type(node);
    return kind == PURPLE_BLIST_CONTACT_NODE || kind == PURPLE_BLIST_CHAT_NODE;
}

SortOrder read_sort_order() noexcept {
    SortOrder order{};
    // The position in CRITERION_PREFS is the precedence: goes_before consults slot 0 first, and a
    // criterion and its reverse flag share one index.
    for (std::size_t i = 0; i < std::size(CRITERION_PREFS); ++i) {
        order.reverses[i] = purple_prefs_get_bool(CRITERION_PREFS[i].reverse);
        order.criteria[i] = purple_prefs_get_int(CRITERION_PREFS[i].criterion);
    }
    return order;
}

bool lower_address(PurpleBlistNode *node, PurpleBlistNode *other) noexcept {
    // Compared as integers because `<` on pointers to unrelated objects has no specified result. A
    // node is not lower than itself, so equal nodes give false.
    return reinterpret_cast<std::uintptr_t>(node) < reinterpret_cast<std::uintptr_t>(other);
}

bool goes_before(const SortOrder &order, PurpleBlistNode *node, PurpleBlistNode *other) noexcept {
    for (std::size_t i = 0; i < std::size(order.criteria); ++i) {
        int verdict = compare_nodes(order.criteria[i], order.reverses[i], node, other);
        // Verdicts of 0, then -1, give true without computing the third.
        if (verdict != 0) return verdict < 0;
    }
    return lower_address(node, other);
}

bool module_goes_before(PurpleBlistNode *a, PurpleBlistNode *b, gconstpointer order) noexcept {
    // The cast is unchecked: `order` must point to a SortOrder that outlives the sort.
    return goes_before(*static_cast<const SortOrder *>(order), a, b);
}

}  // namespace orvane
