// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "ui/priority_menu.h"

#include "i18n.h"
#include "keys.h"
#include "plugin/sort_method.h"
#include "ui/labels.h"
#include "ui/texts.h"

namespace orvane {
namespace {

// Read anew at every call: the user may change the criteria at any time.
bool priority_in_use() {
    for (const CriterionPrefs &prefs : CRITERION_PREFS)
        if (purple_prefs_get_int(prefs.criterion) == CRITERION_PRIORITY) return true;
    return false;
}

// Contacts, buddies and chats carry a level; groups and anything else do not.
bool takes_priority(PurpleBlistNode *node) {
    if (!node) return false;
    switch (purple_blist_node_get_type(node)) {
    case PURPLE_BLIST_CONTACT_NODE:
    case PURPLE_BLIST_BUDDY_NODE:
    case PURPLE_BLIST_CHAT_NODE: return true;
    default: return false;
    }
}

int stored_level(PurpleBlistNode *node) {
    return purple_blist_node_get_int(node, NODE_PRIORITY_SETTING);
}

// A level entry's callback, called by the host with the menu's node and the
// entry's data (the level).
void set_priority_cb(PurpleBlistNode *node, gpointer level) noexcept {
    int value = GPOINTER_TO_INT(level);
    // Only the five levels are ever written.
    if (!node || !priority_label(value)) return;
    purple_blist_node_set_int(node, NODE_PRIORITY_SETTING, value);
    resort_buddy_list();
}

// The five level entries, the current one without callback so that it shows
// but cannot be chosen again. A value that names no level leaves all five
// active.
GList *level_actions(int current) {
    if (current == PRIORITY_UNSET) current = PRIORITY_NORMAL;
    GList *actions = nullptr;
    for (const PriorityLabel &level : PRIORITY_LEVELS) {
        PurpleCallback callback = level.level == current ? nullptr : PURPLE_CALLBACK(set_priority_cb);
        actions = g_list_append(actions, purple_menu_action_new(tr(level.label.data()), callback,
                                                                GINT_TO_POINTER(level.level), nullptr));
    }
    return actions;
}

}  // namespace

void build_priority_menu(PurpleBlistNode *node, GList **menu, gpointer) noexcept {
    if (!menu || !takes_priority(node)) return;
    // Nodes the host does not save would lose their level anyway.
    if (purple_blist_node_get_flags(node) & PURPLE_BLIST_NODE_FLAG_NO_SAVE) return;
    if (!priority_in_use()) return;
    GList *levels = level_actions(stored_level(node));
    *menu = g_list_append(*menu, purple_menu_action_new(tr(PRIORITY_SUBMENU), nullptr, nullptr, levels));
}

void append_priority_tooltip(PurpleBlistNode *node, GString *text, gboolean, gpointer) noexcept {
    if (!text || !takes_priority(node) || !priority_in_use()) return;
    int level = stored_level(node);
    if (level == PRIORITY_UNSET || level == PRIORITY_NORMAL) return;
    // A hand-edited value names no level: no line rather than a wrong one.
    const char *name = priority_label(level);
    if (!name) return;
    g_string_append_printf(text, tr(PRIORITY_TOOLTIP_LINE), tr(name));
}

}  // namespace orvane
