// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The whole-order check: the rows of a group against the order the user's
// three criteria and the address tie-break define.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "host.h"

namespace spine {

// The contacts and chats of the group that the host shows (those with an
// account that is connected), sorted by the three criterion preferences as
// they are now, the lower address first where all three tie.
std::vector<PurpleBlistNode *> expected_order(PurpleGroup *group);

// Every group's rows hold exactly the nodes the host shows, each once, in
// the expected order; a group with nothing to show has no row.
testing::AssertionResult every_group_in_order();

}  // namespace spine
