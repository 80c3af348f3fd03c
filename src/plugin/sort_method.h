// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The module's sort method in the host's registry, and the switch of the
// host's active method to it and back.
#pragma once

#include "host.h"

namespace orvane {

void register_sort_method();
// Makes the module's method the active one, remembering the previous one.
// The rows are put into the module's order first, so that the host's
// re-placement of every row at the switch moves none.
void activate_sort_method();
// Gives the list back to the remembered method and withdraws the module's.
void deactivate_sort_method();

}  // namespace orvane
