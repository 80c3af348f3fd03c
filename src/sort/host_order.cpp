// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "sort/host_order.h"

#include "sort/criteria.h"
#include "sort/sort_order.h"

namespace orvane {
namespace {

bool is_contact(PurpleBlistNode *node) {
    return node && purple_blist_node_get_type(node) == PURPLE_BLIST_CONTACT_NODE;
}

// The host's last two steps: the name, then the lower address.
bool by_name_then_address(PurpleBlistNode *a, PurpleBlistNode *b) {
    // A null name is legal here: purple_utf8_strcasecmp puts it before any text and calls two
    // nulls equal, which leaves the address to decide.
    int names = purple_utf8_strcasecmp(display_name_of(a), display_name_of(b));
    return names != 0 ? names < 0 : lower_address(a, b);
}

// Null for a contact without buddies; purple_presence_compare accepts that and ranks a missing
// presence last.
PurplePresence *priority_presence(PurpleBlistNode *contact) {
    PurpleBuddy *buddy = purple_contact_get_priority_buddy(PURPLE_CONTACT(contact));
    return buddy ? purple_buddy_get_presence(buddy) : nullptr;
}

// Sums over the buddies directly under the contact, so one without buddies scores 0.
int activity_of(PurpleBlistNode *contact) {
    int score = 0;
    for (PurpleBlistNode *child = contact->child; child; child = child->next) {
        if (purple_blist_node_get_type(child) != PURPLE_BLIST_BUDDY_NODE) continue;
        PurpleBuddy *buddy = PURPLE_BUDDY(child);
        score += purple_log_get_activity_score(PURPLE_LOG_IM, buddy->name, buddy->account);
    }
    return score;
}

}  // namespace

bool alphabetical_goes_before(PurpleBlistNode *a, PurpleBlistNode *b, gconstpointer) noexcept {
    // Two nameless rows answer false both ways, so the stable sort in order_nodes keeps them as
    // they stood.
    if (!display_name_of(b)) return false;
    return by_name_then_address(a, b);
}

bool status_goes_before(PurpleBlistNode *a, PurpleBlistNode *b, gconstpointer) noexcept {
    // Testing `a` first matters: two chats give false both ways, a tie that keeps their order,
    // whereas testing `b` first would put each before the other.
    if (!is_contact(a)) return false;
    if (!is_contact(b)) return true;
    int presences = purple_presence_compare(priority_presence(a), priority_presence(b));
    return presences != 0 ? presences < 0 : by_name_then_address(a, b);
}

bool log_activity_goes_before(PurpleBlistNode *a, PurpleBlistNode *b, gconstpointer) noexcept {
    if (!is_contact(a)) return false;
    if (!is_contact(b)) return true;
    int mine = activity_of(a), theirs = activity_of(b);
    // Greater goes first, unlike the presence verdict: 30 against 10 gives true.
    return mine != theirs ? mine > theirs : by_name_then_address(a, b);
}

}  // namespace orvane
