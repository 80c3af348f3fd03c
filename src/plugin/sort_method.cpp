// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "plugin/sort_method.h"

#include <cstring>

#include "i18n.h"
#include "keys.h"
#include "sort/placement.h"
#include "sort/preorder.h"

namespace orvane {

namespace {

constexpr char NO_SORTING_ID[] = "none";

bool is_module_id(const char *id) { return purple_utf8_strcasecmp(id, SORT_METHOD_ID) == 0; }

// The first registered method whose id `same` finds equal to `id`, or null.
PidginBlistSortMethod *find_method(const char *id, int (*same)(const char *, const char *)) {
    for (GList *entry = pidgin_blist_get_sort_methods(); entry; entry = entry->next) {
        auto *method = static_cast<PidginBlistSortMethod *>(entry->data);
        if (method && method->id && id && same(method->id, id) == 0) return method;
    }
    return nullptr;
}

// The id under which the host offers the method remembered as `id` right
// now, or null. The host looks ids up letter for letter, so the remembered
// text in another letter case is given back as the host spells it.
const char *registered_id(const char *id) {
    PidginBlistSortMethod *method = find_method(id, purple_utf8_strcasecmp);
    return method ? method->id : nullptr;
}

// The method the host switches to for `id`: it looks ids up letter for
// letter, and keeps the method it has for an id it does not know (null).
PidginBlistSortMethod *method_named(const char *id) {
    return find_method(id, [](const char *a, const char *b) { return std::strcmp(a, b); });
}

// Pidgin connects its own callback on the key when it builds its window:
// for a module enabled later it runs before this one, and the module's first
// placement in it has pre-ordered the rows; for a module loaded at start-up
// it runs after this one, and the rows are pre-ordered here. A switch the
// host makes while it has no window places nothing, and is noted here alone.
void sort_type_changed_cb(const char *, PurplePrefType, gconstpointer value, gpointer) noexcept {
    PidginBlistSortMethod *method = method_named(static_cast<const char *>(value));
    if (!method) return;
    if (std::strcmp(method->id, SORT_METHOD_ID) == 0)
        note_method_entered();
    else
        note_method_left();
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
    // The host's re-placement at the switch starts with the module's first
    // placement, which puts the rows into the module's order.
    note_method_left();
    purple_prefs_set_string(HOST_PREF_SORT_TYPE, SORT_METHOD_ID);
    if (unchanged) purple_prefs_trigger_callback(HOST_PREF_SORT_TYPE);
    pidgin_blist_update_sort_methods();
}

void follow_sort_type(PurplePlugin *plugin) noexcept {
    purple_prefs_connect_callback(plugin, HOST_PREF_SORT_TYPE, sort_type_changed_cb, nullptr);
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

}  // namespace orvane
