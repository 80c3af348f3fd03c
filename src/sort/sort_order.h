// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The user's order of a group's rows: three criteria, each maybe reversed,
// the lower address breaking a tie.
#pragma once

#include <iterator>

#include "host.h"
#include "keys.h"

namespace orvane {

// The nodes a sort method orders: contacts and chats. The host places
// every other kind (groups, and the buddies under an expanded contact) the
// unsorted way, and a missing node is of no kind.
bool is_contact_or_chat(PurpleBlistNode *node) noexcept;

// Whether node `a` goes before node `b` in some order, given that order's
// data: the one relation every sort of rows is written in.
using GoesBefore = bool (*)(PurpleBlistNode *a, PurpleBlistNode *b, gconstpointer data);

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

// goes_before as a GoesBefore, its data a SortOrder.
bool module_goes_before(PurpleBlistNode *a, PurpleBlistNode *b, gconstpointer order) noexcept;

}  // namespace orvane
