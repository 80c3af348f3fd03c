// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The orders Pidgin's own sort methods give a group's rows, as rules of two
// rows, so that the module can put the rows where the host's re-placement
// by one of them will want them. Pidgin places each row by walking its
// group and stopping at the first row the node goes before; these are the
// rules of that walk, measured in Pidgin 2.14 (tests/e2e: host-orders).
// Where a walk's result depends on where the rows stood (the chats under
// By status and By recent log activity keep their order among themselves)
// the rule keeps it too. The host's re-placement decides every row whatever these
// say: they only save it the row moves.
#pragma once

#include "host.h"

namespace orvane {

// Alphabetically: by the contact's alias or the chat's name, case-blind, the
// lower address on a tie; a row without a name is never gone before.
bool alphabetical_goes_before(PurpleBlistNode *a, PurpleBlistNode *b, gconstpointer) noexcept;

// By status: contacts by their priority buddy's presence as libpurple ranks
// it, then by alias, then by address. Pidgin leaves a chat where it stands
// and puts every contact before the first chat its walk meets, so chats go
// last, in the order they stood.
bool status_goes_before(PurpleBlistNode *a, PurpleBlistNode *b, gconstpointer) noexcept;

// By recent log activity: contacts by the activity score of their buddies'
// logs, greater first, then by alias, then by address. Pidgin leaves a chat
// where it stands and puts every contact before the first chat its walk
// meets, so chats go last, in the order they stood.
bool log_activity_goes_before(PurpleBlistNode *a, PurpleBlistNode *b, gconstpointer) noexcept;

}  // namespace orvane
