// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "plugin/sort_method.h"

#include "i18n.h"
#include "prefs.h"
#include "sort/placement.h"

namespace orvane {

PurplePlugin *plugin_handle = nullptr;

namespace {

constexpr char NO_SORTING_ID[] = "none";

bool is_module_id(const char *id) { return purple_utf8_strcasecmp(id, SORT_METHOD_ID) == 0; }

// The id under which the host offers the method remembered as `id` right
// now, or null. The host looks ids up letter for letter, so the remembered
// text in another letter case is given back as the host spells it.
const char *registered_id(const char *id) {
    for (GList *entry = pidgin_blist_get_sort_methods(); entry; entry = entry->next) {
        auto *method = static_cast<PidginBlistSortMethod *>(entry->data);
        if (method && method->id && purple_utf8_strcasecmp(method->id, id) == 0) return method->id;
    }
    return nullptr;
}

// Any change of a criterion or its reverse flag re-sorts the list.
void subscribe_to_criteria() {
    for (const CriterionPrefs &prefs : CRITERION_PREFS) {
        purple_prefs_connect_callback(plugin_handle, prefs.criterion, sort_pref_changed_cb, nullptr);
        purple_prefs_connect_callback(plugin_handle, prefs.reverse, sort_pref_changed_cb, nullptr);
    }
}

}  // namespace

void register_sort_method() {
    pidgin_blist_sort_method_reg(SORT_METHOD_ID, tr("Orvane"), place_node_sorted);
}

void activate_sort_method() {
    const char *current = purple_prefs_get_string(HOST_PREF_SORT_TYPE);
    if (!is_module_id(current)) purple_prefs_set_string(PREF_OLD_SORT_METHOD, current);
    // The value as it is left from an earlier run raises no change, and the
    // host would go on with the method it has while its menu names ours:
    // have it switch. Another spelling of our id changes, and switches it.
    bool unchanged = g_strcmp0(current, SORT_METHOD_ID) == 0;
    purple_prefs_set_string(HOST_PREF_SORT_TYPE, SORT_METHOD_ID);
    if (unchanged) purple_prefs_trigger_callback(HOST_PREF_SORT_TYPE);
    pidgin_blist_update_sort_methods();
    subscribe_to_criteria();
}

void deactivate_sort_method() {
    if (is_module_id(purple_prefs_get_string(HOST_PREF_SORT_TYPE))) {
        const char *old = purple_prefs_get_string(PREF_OLD_SORT_METHOD);
        // The host keeps its active method when told to switch to an id it
        // does not have; that method is ours and is about to go.
        const char *back = purple_utf8_strcasecmp(old, "") != 0 && !is_module_id(old)
                               ? registered_id(old)
                               : nullptr;
        purple_prefs_set_string(HOST_PREF_SORT_TYPE, back ? back : NO_SORTING_ID);
    }
    pidgin_blist_sort_method_unreg(SORT_METHOD_ID);
}

void restore_pref_type(const char *key, PurplePrefType type) {
    if (purple_prefs_get_type(key) == type) return;
    // libpurple drops a write to a key of another type, so the key is made
    // again. Removing a key leaks the records of its subscriptions; ours are
    // taken off first the proper way and made again afterwards. After
    // unload there are none, and the host would not drop new ones.
    bool subscribed = plugin_handle && purple_plugin_is_loaded(plugin_handle);
    if (subscribed) purple_prefs_disconnect_by_handle(plugin_handle);
    purple_prefs_remove(key);
    if (type == PURPLE_PREF_BOOLEAN)
        purple_prefs_add_bool(key, FALSE);
    else
        purple_prefs_add_int(key, 0);
    if (subscribed) subscribe_to_criteria();
}

void sort_pref_changed_cb(const char *, PurplePrefType, gconstpointer, gpointer) noexcept {
    pidgin_blist_refresh(purple_get_blist());
}

}  // namespace orvane
