// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The whole-order check: the rows of a group against the order the user's
// three criteria and the address tie-break define, for the sorting tests
// and the randomized ones.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host.h"

namespace spine {

// Whether `a` goes before `b` by three criteria (criterion numbers) and
// their reverse flags, the lower address first where all three tie: the
// order the placement must give.
bool goes_before(const std::array<int, 3> &criteria, const std::array<gboolean, 3> &reverses,
                 PurpleBlistNode *a, PurpleBlistNode *b);

// The contacts and chats of the group that the host shows (those with an
// account that is connected), in the group's own order.
std::vector<PurpleBlistNode *> shown_children(PurpleGroup *group);

// The same sorted by the three criterion preferences as they are now, the
// lower address first where all three tie.
std::vector<PurpleBlistNode *> expected_order(PurpleGroup *group);

// Every group's rows hold exactly the nodes the host shows, each once, in
// the expected order; a group with nothing to show has no row.
testing::AssertionResult every_group_in_order();

}  // namespace spine
