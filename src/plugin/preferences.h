// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The module's preferences: their declaration with defaults, the
// subscriptions that re-sort the list when a criterion changes, and the
// repair of a key that a hand-edited profile gave another type.
#pragma once

#include "host.h"

namespace orvane {

// Declares every preference with its default; a value restored from the
// user's stored preferences is kept.
void declare_preferences() noexcept;

// Re-sorts the list whenever a criterion or its reverse flag changes. The
// plug-in owns the subscriptions, so the host drops them at unload.
void subscribe_to_criteria(PurplePlugin *plugin) noexcept;

// A criterion key that a hand-edited profile gave another type takes no
// write. Before the user's choice is written, the key is made again with the
// type the module declares (an integer criterion or a boolean reverse flag)
// and the module's subscription. Merely reading such a key changes nothing.
void restore_pref_type(const char *key, PurplePrefType type) noexcept;

}  // namespace orvane
