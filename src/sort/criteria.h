// The sort criteria and the comparison of two buddy-list nodes by one of them.
#pragma once

#include <string_view>

#include "host.h"
#include "i18n.h"

namespace orvane {

// The integers stored in the criterion preferences.
enum SortCriterion : int {
    CRITERION_NONE = 0,
    CRITERION_NAME = 1,
    CRITERION_STATUS = 2,
    CRITERION_ONLINE = 3,
    CRITERION_PROTOCOL = 4,
    CRITERION_PRIORITY = 5,
    CRITERION_ONLINE_TIME = 6,
    CRITERION_LOG_SIZE = 7,
    CRITERION_ACCOUNT = 8,
    CRITERION_LAST_NAME = 9,
};

// The integers kept in a node's priority setting; a node without the setting
// reads as PRIORITY_UNSET, which counts as Normal.
enum PriorityLevel : int {
    PRIORITY_UNSET = 0,
    PRIORITY_VERY_LOW = 1,
    PRIORITY_LOW = 2,
    PRIORITY_NORMAL = 3,
    PRIORITY_HIGH = 4,
    PRIORITY_VERY_HIGH = 5,
};

struct CriterionLabel {
    SortCriterion value;
    std::string_view label;  // untranslated msgid, NUL-terminated
};

// Every criterion with its label, in the settings panel's order.
inline constexpr CriterionLabel CRITERIA_IN_PANEL_ORDER[] = {
    {CRITERION_NONE, N_("(Nothing)")},
    {CRITERION_LOG_SIZE, N_("Log Size")},
    {CRITERION_NAME, N_("Name")},
    {CRITERION_LAST_NAME, N_("Last Name")},
    {CRITERION_ONLINE, N_("Online/Offline")},
    {CRITERION_ONLINE_TIME, N_("On-/Offline Time")},
    {CRITERION_PRIORITY, N_("Priority")},
    {CRITERION_PROTOCOL, N_("Protocol")},
    {CRITERION_ACCOUNT, N_("Account")},
    {CRITERION_STATUS, N_("Status")},
};

struct PriorityLabel {
    PriorityLevel level;
    std::string_view label;  // untranslated msgid, NUL-terminated
};

// The five levels, highest first: the order of the "Set Priority" submenu.
inline constexpr PriorityLabel PRIORITY_LEVELS[] = {
    {PRIORITY_VERY_HIGH, N_("Very High")},
    {PRIORITY_HIGH, N_("High")},
    {PRIORITY_NORMAL, N_("Normal")},
    {PRIORITY_LOW, N_("Low")},
    {PRIORITY_VERY_LOW, N_("Very Low")},
};

// The msgid of a level's name; null for a value that names no level.
constexpr const char *priority_label(int level) {
    for (const PriorityLabel &entry : PRIORITY_LEVELS)
        if (entry.level == level) return entry.label.data();
    return nullptr;
}

// The verdict of one criterion: negative when `node` (being placed) goes
// before `other` (the node of an existing row), positive when after, zero
// when the criterion does not separate them. Any criterion value is
// accepted; values outside 1 to 9 give zero.
int compare_nodes(int criterion, gboolean reverse, PurpleBlistNode *node,
                  PurpleBlistNode *other) noexcept;

}  // namespace orvane
