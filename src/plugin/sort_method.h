// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The module's sort method in the host's registry, and the switch of the
// host's active method to it and back.
#pragma once

#include "host.h"

namespace orvane {

// The plug-in as the host passed it at load: owner of the module's signal
// connections and preference subscriptions, which the host drops at unload.
extern PurplePlugin *plugin_handle;

void register_sort_method();
// Makes the module's method the active one, remembering the previous one,
// and re-sorts whenever a criterion preference changes.
void activate_sort_method();
// Gives the list back to the remembered method and withdraws the module's.
void deactivate_sort_method();

// A criterion key that a hand-edited profile gave another type takes no
// write. Before the user's choice is written, the key is made again with the
// type the module declares (an integer criterion or a boolean reverse flag)
// and the module's subscription. Merely reading such a key changes nothing.
void restore_pref_type(const char *key, PurplePrefType type);

void sort_pref_changed_cb(const char *name, PurplePrefType type, gconstpointer value,
                          gpointer data) noexcept;

}  // namespace orvane
