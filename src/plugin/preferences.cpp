// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "plugin/preferences.h"

#include "keys.h"
#include "plugin/sort_method.h"

namespace orvane {
namespace {

// The plug-in that owns the subscriptions, from the load that made them.
PurplePlugin *subscriber = nullptr;

void sort_pref_changed_cb(const char *, PurplePrefType, gconstpointer, gpointer) noexcept {
    resort_buddy_list();
}

void connect_criteria() {
    for (const CriterionPrefs &prefs : CRITERION_PREFS) {
        purple_prefs_connect_callback(subscriber, prefs.criterion, sort_pref_changed_cb, nullptr);
        purple_prefs_connect_callback(subscriber, prefs.reverse, sort_pref_changed_cb, nullptr);
    }
}

}  // namespace

// The folder first: libpurple adds no preference whose parent is missing.
void declare_preferences() noexcept {
    purple_prefs_add_none(PREF_ROOT);
    for (const CriterionPrefs &prefs : CRITERION_PREFS) {
        purple_prefs_add_int(prefs.criterion, 0);
        purple_prefs_add_bool(prefs.reverse, FALSE);
    }
    purple_prefs_add_string(PREF_OLD_SORT_METHOD, "");
}

void subscribe_to_criteria(PurplePlugin *plugin) noexcept {
    subscriber = plugin;
    connect_criteria();
}

void restore_pref_type(const char *key, PurplePrefType type) noexcept {
    if (purple_prefs_get_type(key) == type) return;
    // libpurple drops a write to a key of another type, so the key is made
    // again. Removing a key leaks the records of its subscriptions; ours are
    // taken off first the proper way and made again afterwards. After
    // unload there are none, and the host would not drop new ones.
    bool subscribed = subscriber && purple_plugin_is_loaded(subscriber);
    if (subscribed) purple_prefs_disconnect_by_handle(subscriber);
    purple_prefs_remove(key);
    if (type == PURPLE_PREF_BOOLEAN)
        purple_prefs_add_bool(key, FALSE);
    else
        purple_prefs_add_int(key, 0);
    if (subscribed) connect_criteria();
}

}  // namespace orvane
