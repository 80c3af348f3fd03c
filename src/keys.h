// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The module's identity and preference keys, shared by every part of it.
#pragma once

namespace orvane {

inline constexpr char TEXT_DOMAIN[] = "pidgin-orvane";
inline constexpr char PLUGIN_ID[] = "gtk-mirelo-orvane";
inline constexpr char SORT_METHOD_ID[] = "orvane";

inline constexpr char PREF_ROOT[] = "/plugins/gtk/orvane";
inline constexpr char PREF_SORT1[] = "/plugins/gtk/orvane/sort1";
inline constexpr char PREF_SORT1_REVERSE[] = "/plugins/gtk/orvane/sort1_reverse";
inline constexpr char PREF_SORT2[] = "/plugins/gtk/orvane/sort2";
inline constexpr char PREF_SORT2_REVERSE[] = "/plugins/gtk/orvane/sort2_reverse";
inline constexpr char PREF_SORT3[] = "/plugins/gtk/orvane/sort3";
inline constexpr char PREF_SORT3_REVERSE[] = "/plugins/gtk/orvane/sort3_reverse";
inline constexpr char PREF_OLD_SORT_METHOD[] = "/plugins/gtk/orvane/old_sort_method";

// The host's own preference naming its active sort method.
inline constexpr char HOST_PREF_SORT_TYPE[] = "/pidgin/blist/sort_type";

// The node setting that holds a contact's, buddy's or chat's priority.
inline constexpr char NODE_PRIORITY_SETTING[] = "orvane_method_priority";

// One criterion row of the user's order: the criterion's key and its
// reverse flag's, in the order First, Second, Last.
struct CriterionPrefs {
    const char *criterion;
    const char *reverse;
};
inline constexpr CriterionPrefs CRITERION_PREFS[] = {
    {PREF_SORT1, PREF_SORT1_REVERSE},
    {PREF_SORT2, PREF_SORT2_REVERSE},
    {PREF_SORT3, PREF_SORT3_REVERSE},
};

}  // namespace orvane
