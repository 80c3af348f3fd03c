// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The user's order of a group's rows: three criteria, each maybe reversed,
// the lower address breaking a tie.
#pragma once

#include <iterator>

#include "host.h"
#include "prefs.h"

namespace orvane {

// The criteria and reverse flags as the preferences hold them when read.
struct SortOrder {
    int criteria[std::size(CRITERION_PREFS)];
    gboolean reverses[std::size(CRITERION_PREFS)];
};

SortOrder read_sort_order() noexcept;

// Whether `node` goes before `other`: the first of the three verdicts that
// is not zero decides, the lower address breaks a tie.
bool goes_before(const SortOrder &order, PurpleBlistNode *node, PurpleBlistNode *other) noexcept;

}  // namespace orvane
