// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Our stand-in for the Pidgin side of the host, for in-process tests: the
// sort-method registry, the buddy-list window record with a real tree store
// and (with a display) its Buddies -> Sort Buddies menu of radio items,
// reached through pidgin_blist_get_default_gtk_blist() and sort_menu.h as in
// Pidgin, and placement the way Pidgin does it (only contacts and chats reach the
// active method, the existing row is passed when there is one, the node's
// row reference and NODE_COLUMN are set from the out row, a refresh
// re-places every row without clearing the store). The end-to-end suite
// checks it against the real Pidgin.
#pragma once

#include <string>
#include <vector>

#include "host.h"

namespace standin {

// Sets up the registry with the host's built-in methods, the window record
// and the buddy-list UI operations. Called once, before the core starts.
void install();

// Registers Pidgin's own signals; once the core has started.
void register_signals();

// Declares the /pidgin preferences the module reads, as Pidgin does.
void declare_host_prefs();

// What Pidgin does once its own methods are registered, after the saved
// modules have loaded: switches to the stored "/pidgin/blist/sort_type",
// or to "none" when no method of that id is registered and none is active.
void apply_sort_type();

// The host's placement without sorting ("none"), for a method that another
// module offers in a test.
void place_unsorted(PurpleBlistNode *node, PurpleBuddyList *list, GtkTreeIter parent,
                    GtkTreeIter *current, GtkTreeIter *out);

// The id of the method the host is using now ("" before any).
std::string active_method();
// Set when the active method was unregistered: the real host would call
// freed memory at its next placement.
bool active_method_withdrawn();

int refresh_count();
// The host's switches of its active method (each re-places every row).
int method_switch_count();
// The row moves that changed an order while a refresh was placing rows.
int moves_in_refreshes();
// The module's own calls of pidgin_blist_update_sort_methods; the rebuilds
// the registry makes by itself at each registration are not counted.
int update_sort_methods_count();
void reset_counters();

// The nodes in the rows under a group's row, in the store's order; empty
// when the group has no row.
std::vector<PurpleBlistNode *> rows_of(PurpleGroup *group);
// The top-level rows' nodes (groups), in the store's order.
std::vector<PurpleBlistNode *> group_rows();
// Every row of the store, at any depth.
int row_count();

// Places one node the way Pidgin does on an update.
void update(PurpleBlistNode *node);

// The window record's tree store, and a node's row in it (false when the
// node has none).
GtkTreeStore *tree_store();
bool iter_of(PurpleBlistNode *node, GtkTreeIter *iter);
// A group's row, made (empty) when the group has none yet.
GtkTreeIter group_row(PurpleGroup *group);
// What Pidgin does with the out row after a sort method returns: points
// the node's row reference at it and stores the node in NODE_COLUMN.
void store_row(PurpleBlistNode *node, GtkTreeIter *iter);

// Drops every row and forgets every node's row, as a freshly built window.
void clear_store();

// Takes the window record away (and puts it back), for the host faults the
// module must survive.
void detach_window();
void attach_window();

// Connects the host's own callback on "/pidgin/blist/sort_type" again, so
// that it comes after the module's, and says "gtkblist-created", as when
// Pidgin builds its window while the module is loaded (at start-up).
void connect_sort_type_again();

// Whether Pidgin shows the node: a contact or chat while one of its
// accounts is connected, a group while it shows something.
bool is_shown(PurpleBlistNode *node);

// The handle Pidgin's own signals ("drawing-tooltip") are registered on.
void *blist_handle();

}  // namespace standin
