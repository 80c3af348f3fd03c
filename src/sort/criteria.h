// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The sort criteria and the comparison of two buddy-list nodes by one of them.
#pragma once

#include "host.h"

namespace orvane {

// The integers stored in the criterion preferences.
enum SortCriterion : int {
    CRITERION_NONE = 0,
    CRITERION_NAME = 1,
    CRITERION_STATUS = 2,
    CRITERION_ONLINE = 3,
    CRITERION_PROTOCOL = 4,
    CRITERION_PRIORITY = 5,
    CRITERION_ONLINE_TIME = 6,
    CRITERION_LOG_SIZE = 7,
    CRITERION_ACCOUNT = 8,
    CRITERION_LAST_NAME = 9,
    // Not a criterion: how many there are, the stored values running from 0
    // to one less. A new criterion goes above it. Any other value is no
    // criterion (and a test's first invalid value).
    CRITERION_COUNT
};

// The integers kept in a node's priority setting; a node without the setting
// reads as PRIORITY_UNSET, which counts as Normal.
enum PriorityLevel : int {
    PRIORITY_UNSET = 0,
    PRIORITY_VERY_LOW = 1,
    PRIORITY_LOW = 2,
    PRIORITY_NORMAL = 3,
    PRIORITY_HIGH = 4,
    PRIORITY_VERY_HIGH = 5,
};

// The verdict of one criterion: negative when `node` (being placed) goes
// before `other` (the node of an existing row), positive when after, zero
// when the criterion does not separate them. Any criterion value is
// accepted; values outside 1 to 9 give zero.
int compare_nodes(int criterion, gboolean reverse, PurpleBlistNode *node,
                  PurpleBlistNode *other) noexcept;

// The name a contact or chat is sorted by under Name, as the host names it
// in its list: a contact's alias (its own, else its priority buddy's), a
// chat's alias or name; null for a contact without buddies or alias, a chat
// whose protocol module is not loaded, and any other kind of node.
const char *display_name_of(PurpleBlistNode *node) noexcept;

}  // namespace orvane
