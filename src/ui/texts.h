// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The texts of the settings panel, its account-order hint and the priority
// submenu and tooltip, beside the criteria's and the levels' (ui/labels.h):
// each msgid once, which the panel, the menu and their tests all translate.
#pragma once

#include <cstddef>

#include "i18n.h"

namespace orvane {

// TRANSLATORS: The bold heading of the settings panel in Tools->Plugins->Configure.
// Plain text: write "&" and "<" as they are. The panel is narrow; a short wording fits.
inline constexpr const char *PANEL_HEADING = N_("Choose your way to sort the Buddy List:");

// The labels of the panel's criterion rows, First, Second, Last.
inline constexpr const char *ROW_LABELS[] = {
    // TRANSLATORS: The label of the settings panel's first sort criterion, left of its
    // list of criteria: the list is sorted by this one first.
    N_("First:"),
    // TRANSLATORS: The label of the second sort criterion: it decides among contacts that
    // the first one leaves equal.
    N_("Second:"),
    // TRANSLATORS: The label of the third and last sort criterion.
    N_("Last:"),
};
inline constexpr std::size_t ROW_COUNT = std::size(ROW_LABELS);

// TRANSLATORS: A check button below each criterion of the settings panel: sorts by that
// one criterion in the opposite order (Z to A, offline first, ...). All three rows
// share this text, so give it no access key ("_"): one key for three buttons only
// moves the focus among them.
inline constexpr const char *REVERSE_LABEL = N_("Reverse");

// TRANSLATORS: The tooltip and the name read by screen readers of the info button
// beside a criterion set to "Account"; it opens the hint on the order of the accounts.
inline constexpr const char *INFO_PURPOSE = N_("How to change the order of the accounts");

// The hint's title: the module's name.
inline constexpr const char *HINT_TITLE = "Orvane";

// Both texts of the hint are Pango markup and pass through the host's
// pidgin_make_pretty_arrows, which draws each "->" as an arrow.
inline constexpr const char *HINT_PRIMARY = N_(
    // TRANSLATORS: The hint window of the "Account" criterion, in Pango markup. Name
    // the window and the menu item as Pidgin's own catalogue does; keep the bold tags
    // and each "->", which is shown as an arrow between menu levels. In a right-to-left
    // language write each as "<-", so that the arrow points along the reading direction.
    "You can reorder the accounts using drag and drop in the <b>Accounts</b> window at "
    "<b>Accounts->Manage Accounts</b>.");
inline constexpr const char *HINT_SECONDARY = N_(
    // TRANSLATORS: The second text of the hint window, in Pango markup: the module's
    // action in Pidgin's Tools menu, named as Pidgin's menu bar shows "Tools" (its
    // "/_Tools" without the access key) and as this catalogue names the module and
    // "Refresh Buddy List". Keep the bold tags and each "->" ("<-" in a right-to-left
    // language, pointing along the reading direction).
    "Please note that the plugin won't recognize this change so that you have to use "
    "<b>Tools->Orvane->Refresh Buddy List</b> to refresh the buddy list.");

// TRANSLATORS: A submenu of a contact's, buddy's or chat's context menu in the buddy
// list that holds the five priority levels.
inline constexpr const char *PRIORITY_SUBMENU = N_("Set Priority");

// TRANSLATORS: A line of a buddy's tooltip, in Pango markup: the line break and the
// bold tags stay; %s is the name of the priority level ("High"). Write the colon as
// Pidgin's other tooltip lines do.
inline constexpr const char *PRIORITY_TOOLTIP_LINE = N_("\n<b>Priority</b>: %s");

}  // namespace orvane
