// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// What the settings panel, the priority submenu and the tooltip call the
// criteria and the levels: one table each, so that a label and its value
// live on one line.
#pragma once

#include <iterator>
#include <string_view>

#include "i18n.h"
#include "sort/criteria.h"

namespace orvane {

struct CriterionLabel {
    SortCriterion value;
    std::string_view label;  // untranslated msgid, NUL-terminated
};

// Every criterion with its label, in the settings panel's order.
inline constexpr CriterionLabel CRITERIA_IN_PANEL_ORDER[] = {
    // TRANSLATORS: A sort criterion in the settings panel: this row does not sort.
    {CRITERION_NONE, N_("(Nothing)")},
    // TRANSLATORS: A sort criterion: the total size of the conversation logs with a contact or chat.
    {CRITERION_LOG_SIZE, N_("Log Size")},
    // TRANSLATORS: A sort criterion: the name shown in the buddy list.
    {CRITERION_NAME, N_("Name")},
    // TRANSLATORS: A sort criterion: the last word of the name shown in the buddy list (the surname).
    {CRITERION_LAST_NAME, N_("Last Name")},
    // TRANSLATORS: A sort criterion: whether a buddy is online or offline. Use Pidgin's own words for online and offline.
    {CRITERION_ONLINE, N_("Online/Offline")},
    // TRANSLATORS: A sort criterion: since when a buddy has been online or, while it is offline, when it was last seen.
    {CRITERION_ONLINE_TIME, N_("On-/Offline Time")},
    // TRANSLATORS: A sort criterion: the priority level the user gives a contact, buddy or chat with "Set Priority".
    {CRITERION_PRIORITY, N_("Priority")},
    // TRANSLATORS: A sort criterion: the chat network (XMPP, IRC, ...) of a buddy.
    {CRITERION_PROTOCOL, N_("Protocol")},
    // TRANSLATORS: A sort criterion: the user's account a buddy belongs to, in the order of Pidgin's Accounts window.
    {CRITERION_ACCOUNT, N_("Account")},
    // TRANSLATORS: A sort criterion: the buddy's status (Available, Away, ...).
    {CRITERION_STATUS, N_("Status")},
};
// A criterion the panel does not list could never be chosen.
static_assert(std::size(CRITERIA_IN_PANEL_ORDER) == CRITERION_COUNT);

// The msgid of a criterion's label; null for a value that names none.
constexpr const char *criterion_label(int value) {
    for (const CriterionLabel &entry : CRITERIA_IN_PANEL_ORDER)
        if (entry.value == value) return entry.label.data();
    return nullptr;
}

struct PriorityLabel {
    PriorityLevel level;
    std::string_view label;  // untranslated msgid, NUL-terminated
};

// The five levels, highest first: the order of the "Set Priority" submenu.
inline constexpr PriorityLabel PRIORITY_LEVELS[] = {
    // TRANSLATORS: The highest of the five priority levels of a contact, buddy or chat:
    // an entry of the "Set Priority" submenu and the level named in a tooltip.
    {PRIORITY_VERY_HIGH, N_("Very High")},
    // TRANSLATORS: The second highest of the five priority levels of a contact, buddy or chat:
    // an entry of the "Set Priority" submenu and the level named in a tooltip.
    {PRIORITY_HIGH, N_("High")},
    // TRANSLATORS: The middle (default) of the five priority levels of a contact, buddy or chat:
    // an entry of the "Set Priority" submenu and the level named in a tooltip.
    {PRIORITY_NORMAL, N_("Normal")},
    // TRANSLATORS: The second lowest of the five priority levels of a contact, buddy or chat:
    // an entry of the "Set Priority" submenu and the level named in a tooltip.
    {PRIORITY_LOW, N_("Low")},
    // TRANSLATORS: The lowest of the five priority levels of a contact, buddy or chat:
    // an entry of the "Set Priority" submenu and the level named in a tooltip.
    {PRIORITY_VERY_LOW, N_("Very Low")},
};

// The msgid of a level's name; null for a value that names no level.
constexpr const char *priority_label(int level) {
    for (const PriorityLabel &entry : PRIORITY_LEVELS)
        if (entry.level == level) return entry.label.data();
    return nullptr;
}

}  // namespace orvane
