// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// A buddy-list node's extended menu (libpurple's "blist-node-extended-menu"
// signal), handled the same way in the in-process tests and the test-only
// modules that run inside the real Pidgin.
#pragma once

#include "host.h"

namespace node_menu {

// Frees a menu and its submenus as the host does once it has built them;
// a null entry is a separator.
inline void free_menu(GList *menu) {
    for (GList *entry = menu; entry; entry = entry->next) {
        auto *action = static_cast<PurpleMenuAction *>(entry->data);
        if (!action) continue;
        free_menu(action->children);
        action->children = nullptr;
        purple_menu_action_free(action);
    }
    g_list_free(menu);
}

}  // namespace node_menu
