// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The user's order of a group's rows: three criteria, each maybe reversed,
// the lower address breaking a tie.
#pragma once

#include <iterator>

#include "host.h"
#include "keys.h"

namespace orvane {

// The criteria and reverse flags as the preferences hold them when read.
struct SortOrder {
    int criteria[std::size(CRITERION_PREFS)];
    gboolean reverses[std::size(CRITERION_PREFS)];
};

SortOrder read_sort_order() noexcept;

// The identity tie-break of two nodes on which no criterion decides: the
// lower address first, whatever the reverse flags say.
bool lower_address(PurpleBlistNode *node, PurpleBlistNode *other) noexcept;

// Whether `node` goes before `other` in `order`: the first criterion whose
// verdict is not zero decides, the lower address breaks a tie. It stops at
// the deciding verdict; the pre-order sorts with it, and it answers as the
// placement's own rule of one row does.
bool goes_before(const SortOrder &order, PurpleBlistNode *node, PurpleBlistNode *other) noexcept;

}  // namespace orvane
