// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The module's sort method in the host's registry, the switch of the host's
// active method to it and back, and what the module knows of the host's
// active method: the one place that reads "/pidgin/blist/sort_type".
#pragma once

#include "host.h"

namespace orvane {

// The one answer to "do these two texts name the same sort method?": a
// missing text names none; otherwise case-blind, as the module judges the
// ids it stores and restores (a profile edited by hand may spell "Orvane").
// The host looks ids up letter for letter; where it does not know a
// spelling it keeps its method, and a pre-order made for the wrong method
// then costs moves, never the order: the host's placement decides the rows.
bool same_method_id(const char *a, const char *b) noexcept;

void register_sort_method();
// Makes the module's method the active one, remembering the previous one.
// The host's re-placement of every row at the switch finds the rows in the
// module's order: its first placement through the method puts them there.
void activate_sort_method();
// Follows the host's later switches of method ("/pidgin/blist/sort_type",
// also from its Sort Buddies menu), so that a switch to the module's method
// or away from it to one of the host's is pre-ordered where the module
// hears of it first, and a re-sort under another method is not. The
// plug-in owns the subscription.
void follow_sort_type(PurplePlugin *plugin) noexcept;
// Gives the list back to the remembered method, in that method's order,
// and withdraws the module's.
void deactivate_sort_method();

// A re-sort the module asks for: one refresh of the whole list, whose
// placement decides every row. While the module's method is the active one
// the rows are pre-ordered first; under another method the refresh alone
// re-places them by that method.
void resort_buddy_list() noexcept;

}  // namespace orvane
