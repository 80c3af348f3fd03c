// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The module's sort method in the host's registry, and the switch of the
// host's active method to it and back.
#pragma once

#include "host.h"

namespace orvane {

void register_sort_method();
// Makes the module's method the active one, remembering the previous one.
// The host's re-placement of every row at the switch finds the rows in the
// module's order: its first placement through the method puts them there.
void activate_sort_method();
// Follows the host's later switches of method ("/pidgin/blist/sort_type",
// also from its Sort Buddies menu), so that a switch to the module's method
// is pre-ordered and a re-sort under another method is not. The plug-in
// owns the subscription.
void follow_sort_type(PurplePlugin *plugin) noexcept;
// Gives the list back to the remembered method and withdraws the module's.
void deactivate_sort_method();

}  // namespace orvane
