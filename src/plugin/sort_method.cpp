// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "plugin/sort_method.h"

#include "i18n.h"
#include "keys.h"
#include "sort/host_order.h"
#include "sort/placement.h"
#include "sort/preorder.h"
#include "sort/sort_order.h"

namespace orvane {

namespace {

constexpr char NO_SORTING_ID[] = "none";

// Whether the host's active method is the module's and the rows have been
// put into its order since the host switched to it. The host tells a sort
// method nothing when it switches; the module sees the host call its method
// (only the active one is called) and the host's preference change.
bool rows_in_module_order = false;

// Whether the module's callback on the host's preference runs before the
// host's own. Pidgin connects its callback when it builds its window, and
// libpurple calls callbacks in the order they were connected: a module
// loaded before the window exists (at start-up) hears of a switch first; a
// module enabled later hears of it once Pidgin has re-placed every row.
// Pidgin says when it has built its window ("gtkblist-created").
bool module_hears_first = false;

// The orders of the host's own methods that the module can put the rows
// into before the host re-places them; "none" (Manually) builds the rows
// afresh in the buddy list's own order and needs none.
struct HostOrder {
    const char *id;
    GoesBefore goes_before;
};
constexpr HostOrder HOST_ORDERS[] = {
    {"alphabetical", alphabetical_goes_before},
    {"status", status_goes_before},
    {"log_size", log_activity_goes_before},
};

GoesBefore host_order_of(const char *id) {
    for (const HostOrder &order : HOST_ORDERS)
        if (same_method_id(id, order.id)) return order.goes_before;
    return nullptr;
}

bool is_module_id(const char *id) { return same_method_id(id, SORT_METHOD_ID); }

bool module_method_active() { return is_module_id(purple_prefs_get_string(HOST_PREF_SORT_TYPE)); }

// The registered method that `id` names, or null.
PidginBlistSortMethod *registered_method(const char *id) {
    for (GList *entry = pidgin_blist_get_sort_methods(); entry; entry = entry->next) {
        auto *method = static_cast<PidginBlistSortMethod *>(entry->data);
        if (method && same_method_id(method->id, id)) return method;
    }
    return nullptr;
}

// The first placement since the host switched to the module's method (the
// host calls only its active method), or the host's preference naming it,
// puts the rows into the module's order at once; the host's re-placement of
// the rest then moves none.
void enter_module_method() {
    if (rows_in_module_order) return;
    rows_in_module_order = true;
    preorder_module_order();
}

// The host is about to re-place the rows by its method `id`: while they
// stand in the module's order, they are put into that method's first.
void leave_for(const char *id) {
    if (!rows_in_module_order) return;
    rows_in_module_order = false;
    if (GoesBefore goes_before = host_order_of(id)) preorder_rows(goes_before, nullptr);
}

// The method the host calls: the module's placement, after the
// bookkeeping of the host's switches, which the placement itself knows
// nothing of.
void place_cb(PurpleBlistNode *node, PurpleBuddyList *list, GtkTreeIter parent_row, GtkTreeIter *current_row,
              GtkTreeIter *out_row) noexcept {
    if (is_contact_or_chat(node)) enter_module_method();
    place_node_sorted(node, list, parent_row, current_row, out_row);
}

// For a module enabled later Pidgin's callback runs first: the module's
// first placement in it has pre-ordered the rows for a switch to the
// module's method, while a switch away has already cost the host's
// re-placement, and putting the rows into the module's rule of the host's
// order afterwards could only move rows the host has placed. For a module
// loaded at start-up this callback runs first, and the rows are pre-ordered
// here for either. A switch the host makes while it has no window places
// nothing, and is noted here alone.
void sort_type_changed_cb(const char *, PurplePrefType, gconstpointer value, gpointer) noexcept {
    PidginBlistSortMethod *method = registered_method(static_cast<const char *>(value));
    if (!method) return;
    if (is_module_id(method->id))
        enter_module_method();
    else if (module_hears_first)
        leave_for(method->id);
    else
        rows_in_module_order = false;
}

void blist_created_cb(PurpleBuddyList *) noexcept { module_hears_first = true; }

}  // namespace

bool same_method_id(const char *a, const char *b) noexcept {
    return a && b && purple_utf8_strcasecmp(a, b) == 0;
}

void register_sort_method() {
    pidgin_blist_sort_method_reg(SORT_METHOD_ID, tr("Orvane"), place_cb);
}

void activate_sort_method() {
    const char *current = purple_prefs_get_string(HOST_PREF_SORT_TYPE);
    if (!is_module_id(current)) purple_prefs_set_string(PREF_OLD_SORT_METHOD, current);
    // libpurple calls the callbacks only when the text changes, letter for
    // letter: the value as it is left from an earlier run raises none, and
    // the host would go on with the method it has while its menu names
    // ours, so it is told to switch. Another spelling of our id changes.
    bool unchanged = g_strcmp0(current, SORT_METHOD_ID) == 0;
    // The host's re-placement at the switch starts with the module's first
    // placement, which puts the rows into the module's order.
    rows_in_module_order = false;
    purple_prefs_set_string(HOST_PREF_SORT_TYPE, SORT_METHOD_ID);
    if (unchanged) purple_prefs_trigger_callback(HOST_PREF_SORT_TYPE);
    pidgin_blist_update_sort_methods();
}

void follow_sort_type(PurplePlugin *plugin) noexcept {
    module_hears_first = false;
    purple_prefs_connect_callback(plugin, HOST_PREF_SORT_TYPE, sort_type_changed_cb, nullptr);
    purple_signal_connect(pidgin_blist_get_handle(), "gtkblist-created", plugin, PURPLE_CALLBACK(blist_created_cb),
                          nullptr);
}

void deactivate_sort_method() {
    if (module_method_active()) {
        const char *old = purple_prefs_get_string(PREF_OLD_SORT_METHOD);
        // The host keeps its active method when told to switch to an id it
        // does not have; that method is ours and is about to go.
        PidginBlistSortMethod *method = is_module_id(old) ? nullptr : registered_method(old);
        const char *back = method ? method->id : NO_SORTING_ID;
        // Whichever callback on the key runs first, the host's re-placement
        // by the method given back finds the rows in its order.
        rows_in_module_order = true;
        leave_for(back);
        purple_prefs_set_string(HOST_PREF_SORT_TYPE, back);
    }
    pidgin_blist_sort_method_unreg(SORT_METHOD_ID);
}

void resort_buddy_list() noexcept {
    // Under another method the refresh re-places the rows by that method;
    // putting them into the module's order first would only move them
    // twice, or, under "none", leave them moved.
    if (rows_in_module_order && module_method_active()) preorder_module_order();
    pidgin_blist_refresh(purple_get_blist());
}

}  // namespace orvane
