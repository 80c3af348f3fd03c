// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The driver's commands on a node's extended menu and tooltip, as the host
// builds them through the real signals.
#include <string>

#include "driver.h"
#include "node_menu.h"

namespace driver {
namespace {

using node_menu::free_menu;

// Recurses into submenus, so a "Set Priority" entry holding a current Normal and a selectable High
// gives "Set Priority[!Normal;High]". A null entry, the host's separator, becomes "-".
std::string render_menu(GList *menu) {
    std::string text;
    for (GList *entry = menu; entry; entry = entry->next) {
        auto *action = static_cast<PurpleMenuAction *>(entry->data);
        if (!text.empty()) text += ';';
        if (!action) {
            text += "-";
            continue;
        }
        // A submenu's own entry has no callback either; testing its children keeps it from being
        // marked as unselectable.
        if (!action->callback && !action->children) text += '!';
        text += action->label ? action->label : "";
        if (action->children) text += "[" + render_menu(action->children) + "]";
    }
    return text;
}

// Splits at the first slash: "Set Priority/High" looks for "Set Priority" here, then "High" among
// its children. Without a slash the whole path is the label. The result points into `menu` and is
// valid only as long as that is.
PurpleMenuAction *find_entry(GList *menu, const std::string &path) {
    std::size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (GList *entry = menu; entry; entry = entry->next) {
        auto *action = static_cast<PurpleMenuAction *>(entry->data);
        if (!action || !action->label || head != action->label) continue;
        if (slash == std::string::npos) return action;
        // The first entry with a matching label decides; later ones of the same name are not
        // tried.
        return find_entry(action->children, path.substr(slash + 1));
    }
    return nullptr;
}

Outcome menu_cmd(const e2e::Command &c) {
    PurpleBlistNode *node = node_or_error(c);
    if (!node) return Outcome::Next;
    GList *menu = purple_blist_node_get_extended_menu(node);
    e2e::report({"menu", c.words[1], render_menu(menu)});
    free_menu(menu);
    return Outcome::Next;
}

Outcome choose_cmd(const e2e::Command &c) {
    PurpleBlistNode *node = node_or_error(c);
    if (!node) return Outcome::Next;
    GList *menu = purple_blist_node_get_extended_menu(node);
    PurpleMenuAction *action = find_entry(menu, c.words[2]);
    // The callback must run before free_menu, since the action belongs to the menu.
    if (!action || !action->callback)
        e2e::report_error(c, "no entry to choose: " + c.words[2] + " in " + render_menu(menu));
    else
        reinterpret_cast<void (*)(PurpleBlistNode *, gpointer)>(action->callback)(node, action->data);
    free_menu(menu);
    return Outcome::Next;
}

Outcome tooltip_cmd(const e2e::Command &c) {
    PurpleBlistNode *node = node_or_error(c);
    if (!node) return Outcome::Next;
    GString *text = g_string_new("");
    // Emitted directly, so the text starts empty and holds only what the handlers append.
    purple_signal_emit(pidgin_blist_get_handle(), "drawing-tooltip", node, text, TRUE);
    e2e::report({"tooltip", c.words[1], text->str});
    g_string_free(text, TRUE);
    return Outcome::Next;
}

// Each number counts the command word too: `choose NODE PATH` is 3.
constexpr HostCommand COMMANDS[] = {
    {"menu", 2, menu_cmd},
    {"choose", 3, choose_cmd},
    {"tooltip", 2, tooltip_cmd},
};

}  // namespace

std::span<const HostCommand> menu_commands() { return COMMANDS; }

}  // namespace driver
