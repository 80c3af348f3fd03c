// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Start-up, load, the settings panel and unload on a hand-edited profile
// (the seed's prefs.xml, named by ORVANE_HOSTILE_PROFILE): the module's keys
// hold wrong types or values it never writes, the host's sort method names
// nothing registered. The module starts and sorts by what it can read, the
// panel shows what it reads, and no stored value of the module changes
// unless the module's design writes it (old_sort_method at load).
//
// What libpurple does with such a profile, as these tests pin down: a key
// read from prefs.xml keeps the type written there; the module's
// purple_prefs_add_int/_bool/_string of the same key leaves it so, without a
// critical; purple_prefs_get_int of a string or boolean key answers 0,
// purple_prefs_get_bool of an integer or string key FALSE,
// purple_prefs_get_string of an integer key NULL (each with a debug line of
// libpurple's own), and purple_prefs_set_* of a key of another type writes
// nothing. A boolean written as 5 or -1 is kept as that integer.
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "pidgin_standin.h"
#include "keys.h"
#include "purple_env.h"
#include "sort/criteria.h"
#include "tree_helpers.h"
#include "widget_helpers.h"

#if !defined(ORVANE_HOSTILE_PROFILE) || !defined(ORVANE_HOSTILE_SUITE)
#error "ORVANE_HOSTILE_PROFILE names the seeded profile, ORVANE_HOSTILE_SUITE its tests"
#endif

namespace {

using namespace orvane;

// A preference as stored: its type and its value in that type.
struct Stored {
    PurplePrefType type;
    std::string value;
    bool operator==(const Stored &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Stored &stored) {
    return out << "type " << stored.type << " value '" << stored.value << "'";
}

Stored stored(const char *key) {
    PurplePrefType type = purple_prefs_get_type(key);
    switch (type) {
    case PURPLE_PREF_INT: return {type, std::to_string(purple_prefs_get_int(key))};
    case PURPLE_PREF_BOOLEAN: return {type, std::to_string(purple_prefs_get_bool(key))};
    case PURPLE_PREF_STRING: {
        const char *text = purple_prefs_get_string(key);
        return {type, text ? text : "(null)"};
    }
    default: return {type, purple_prefs_exists(key) ? "" : "(missing)"};
    }
}

constexpr const char *MODULE_KEYS[] = {PREF_SORT1, PREF_SORT1_REVERSE, PREF_SORT2, PREF_SORT2_REVERSE,
                                       PREF_SORT3, PREF_SORT3_REVERSE, "/plugins/gtk/orvane/sort4"};

// One criterion row of the panel as the user sees it.
struct PanelRow {
    std::string criterion;  // the active row's label, "" for none
    bool reversed;
    bool operator==(const PanelRow &) const = default;
};

std::ostream &operator<<(std::ostream &out, const PanelRow &row) {
    return out << "'" << row.criterion << "'" << (row.reversed ? " reversed" : "");
}

// The three contacts of the list, by their aliases.
constexpr const char *AMY = "Amy Zed", *BOB = "Bob Adams", *CY = "Cy Young";

struct Profile {
    const char *name;
    // As prefs.xml holds them, in the order of MODULE_KEYS.
    std::array<Stored, std::size(MODULE_KEYS)> keys;
    Stored old_sort_method;        // as stored, and still after load
    const char *sort_type;         // as stored
    std::array<const char *, 3> order;  // the rows after a refresh
    std::array<PanelRow, 3> panel;
};

constexpr PurplePrefType INT = PURPLE_PREF_INT, BOOL = PURPLE_PREF_BOOLEAN, STRING = PURPLE_PREF_STRING;
const Stored MISSING{PURPLE_PREF_NONE, "(missing)"};

const Profile PROFILES[] = {
    {"wrong-types",
     {{{STRING, "five"}, {INT, "7"}, {INT, "9"}, {STRING, "yes"}, {BOOL, "1"}, {BOOL, "1"}, {INT, "5"}}},
     {INT, "3"},
     "no-such-method",
     // Only Second is readable: Last Name, its flag (a string) reads FALSE.
     {BOB, CY, AMY},
     {{{"(Nothing)", false}, {"Last Name", false}, {"(Nothing)", true}}}},
    {"out-of-range",
     {{{INT, "-7"}, {BOOL, "5"}, {INT, std::to_string(INT_MAX)}, {BOOL, "0"}, {INT, "1"}, {BOOL, "-1"}, MISSING}},
     {STRING, "ORVANE"},
     "Orvane",
     // First and Second name no criterion; Last is Name, reversed by -1.
     {CY, BOB, AMY},
     {{{"", true}, {"", false}, {"Name", true}}}},
};

const Profile &profile() {
    for (const Profile &p : PROFILES)
        if (std::string(p.name) == ORVANE_HOSTILE_PROFILE) return p;
    ADD_FAILURE() << "no expectations for the profile " << ORVANE_HOSTILE_PROFILE;
    return PROFILES[0];
}

void expect_keys_as_stored(const char *when) {
    SCOPED_TRACE(when);
    const Profile &p = profile();
    for (std::size_t i = 0; i < std::size(MODULE_KEYS); ++i)
        EXPECT_EQ(stored(MODULE_KEYS[i]), p.keys[i]) << MODULE_KEYS[i];
    EXPECT_EQ(stored(PREF_OLD_SORT_METHOD), p.old_sort_method);
}

// --- the panel, built the way the host builds it ---

using tree_helpers::active_label;
using widget_helpers::drain_events;

GtkWidget *find_table(GtkWidget *widget) {
    if (GTK_IS_TABLE(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkWidget *found = nullptr;
    GList *children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList *entry = children; entry && !found; entry = entry->next) found = find_table(GTK_WIDGET(entry->data));
    g_list_free(children);
    return found;
}

std::array<PanelRow, 3> panel_rows(GtkWidget *frame) {
    std::array<PanelRow, 3> rows{};
    GtkWidget *table = find_table(frame);
    if (!table) {
        ADD_FAILURE() << "the panel has no table";
        return rows;
    }
    for (guint row = 0; row < rows.size(); ++row) {
        const widget_helpers::CriterionCells cells = widget_helpers::criterion_cells(table, row);
        rows[row] = {active_label(cells.combo),
                     cells.check && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(cells.check))};
    }
    return rows;
}

// The user choosing a criterion in a row's list; false without such a row.
bool choose_criterion(GtkWidget *combo, int criterion) {
    GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    GtkTreeIter iter;
    bool found = gtk_tree_model_get_iter_first(model, &iter);
    for (int value = -1; found && (gtk_tree_model_get(model, &iter, 1, &value, -1), value != criterion);)
        found = gtk_tree_model_iter_next(model, &iter);
    if (found) gtk_combo_box_set_active_iter(GTK_COMBO_BOX(combo), &iter);
    return found;
}

class HostileProfile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Before the module is there, libpurple has read the hand-edited
        // values as they are written.
        expect_keys_as_stored("read by libpurple");
        EXPECT_STREQ(purple_prefs_get_string(HOST_PREF_SORT_TYPE), profile().sort_type);
        ASSERT_NE(testenv::probe_module(), nullptr);
        expect_keys_as_stored("after the module's start-up");
    }

    void SetUp() override {
        if (!testenv::module() || !purple_plugin_is_loaded(testenv::module())) {
            ASSERT_NE(testenv::load_module(), nullptr);
        }
        if (!group_) build_list();
        standin::reset_counters();
        testenv::reset_errors_logged();
    }

    void TearDown() override { EXPECT_EQ(testenv::errors_logged(), 0); }

    static void build_list() {
        PurpleAccount *account = testenv::add_account("me@hostile", 'a');
        group_ = testenv::add_group("Friends");
        for (const char *alias : {AMY, BOB, CY}) {
            std::string name = std::string(alias).substr(0, std::string(alias).find(' '));
            contacts_.push_back(PURPLE_BLIST_NODE(testenv::add_contact(group_, account, {name.c_str()}, alias)));
        }
    }

    static std::vector<std::string> row_aliases() {
        std::vector<std::string> aliases;
        for (PurpleBlistNode *node : standin::rows_of(group_))
            aliases.push_back(PURPLE_BLIST_NODE_IS_CONTACT(node) ? purple_contact_get_alias(PURPLE_CONTACT(node)) : "?");
        return aliases;
    }

    static inline PurpleGroup *group_ = nullptr;
    static inline std::vector<PurpleBlistNode *> contacts_;
};

// Each profile's tests under a name of their own.
using ORVANE_HOSTILE_SUITE = HostileProfile;

TEST_F(ORVANE_HOSTILE_SUITE, LoadTakesTheSortMethodAndSortsByWhatItCanRead) {
    const Profile &p = profile();
    EXPECT_EQ(standin::active_method(), SORT_METHOD_ID);
    EXPECT_STREQ(purple_prefs_get_string(HOST_PREF_SORT_TYPE), SORT_METHOD_ID);
    pidgin_blist_refresh(purple_get_blist());
    EXPECT_EQ(row_aliases(), std::vector<std::string>(p.order.begin(), p.order.end()));
    EXPECT_EQ(standin::row_count(), 4);
    expect_keys_as_stored("after load and refresh");
}

TEST_F(ORVANE_HOSTILE_SUITE, PanelShowsWhatItReadsAndWritesNothing) {
    if (!gdk_display_get_default()) GTEST_SKIP() << "the panel needs a display";
    const Profile &p = profile();
    ASSERT_NE(testenv::module()->info->ui_info, nullptr);
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening + 1));
        GtkWidget *frame = nullptr;
        GtkWidget *window = testenv::show_panel(&frame);
        ASSERT_NE(frame, nullptr);
        drain_events();
        EXPECT_EQ(panel_rows(frame), p.panel);
        gtk_widget_destroy(window);
        drain_events();
    }
    EXPECT_EQ(standin::refresh_count(), 0) << "opening the panel re-sorted the list";
    expect_keys_as_stored("after the panel opened twice");
}

// The user's choice in the panel takes effect also on a key of the wrong
// type: the key becomes the type the module declares, with the new value,
// the list re-sorts once per choice, and the other keys stay as stored.
TEST_F(ORVANE_HOSTILE_SUITE, PanelChoiceTakesEffectWhateverTheStoredType) {
    if (!gdk_display_get_default()) GTEST_SKIP() << "the panel needs a display";
    GtkWidget *frame = nullptr;
    GtkWidget *window = testenv::show_panel(&frame);
    drain_events();
    GtkWidget *table = find_table(frame);
    ASSERT_NE(table, nullptr);
    const widget_helpers::CriterionCells cells = widget_helpers::criterion_cells(table, 0);
    GtkWidget *first = cells.combo, *first_reverse = cells.check;
    ASSERT_TRUE(first && first_reverse) << "the panel's first row has no combo box and check button";

    // Name alone decides between the three; the stored flag may reverse it.
    auto by_name = [](bool reversed) {
        return reversed ? std::vector<std::string>{CY, BOB, AMY} : std::vector<std::string>{AMY, BOB, CY};
    };
    bool was_reversed = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(first_reverse));
    ASSERT_TRUE(choose_criterion(first, CRITERION_NAME));
    EXPECT_EQ(stored(PREF_SORT1), (Stored{INT, "1"}));
    EXPECT_EQ(standin::refresh_count(), 1);
    EXPECT_EQ(row_aliases(), by_name(was_reversed));

    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(first_reverse), !was_reversed);
    EXPECT_EQ(stored(PREF_SORT1_REVERSE), (Stored{BOOL, std::to_string(!was_reversed)}));
    EXPECT_EQ(standin::refresh_count(), 2);
    EXPECT_EQ(row_aliases(), by_name(!was_reversed));

    const Profile &p = profile();
    for (std::size_t i = 2; i < std::size(MODULE_KEYS); ++i)
        EXPECT_EQ(stored(MODULE_KEYS[i]), p.keys[i]) << MODULE_KEYS[i];
    gtk_widget_destroy(window);
    drain_events();
}

TEST_F(ORVANE_HOSTILE_SUITE, UnloadGivesTheHostADefinedMethod) {
    testenv::unload_module();
    // Neither profile names a host method to go back to: the remembered one
    // is unreadable, not registered or the module's own.
    EXPECT_STREQ(purple_prefs_get_string(HOST_PREF_SORT_TYPE), "none");
    EXPECT_EQ(standin::active_method(), "none");
    EXPECT_FALSE(standin::active_method_withdrawn());
    expect_keys_as_stored("after unload");
    // The host's own method still places every row.
    pidgin_blist_refresh(purple_get_blist());
    EXPECT_EQ(standin::row_count(), 4);
}

// A panel left open after the module is unloaded: a choice there on a key of
// another type makes the key again with its declared type, but the module is
// gone and so is its subscription. Neither that choice nor any later change
// of a criterion re-sorts the list. Built for the profiles that hold such a
// key (the build reads their seed).
#if ORVANE_HOSTILE_CRITERION_NOT_INT
TEST_F(ORVANE_HOSTILE_SUITE, PanelLeftOpenAfterUnloadSortsNothing) {
    if (!gdk_display_get_default()) GTEST_SKIP() << "the panel needs a display";
    guint row = 0;
    while (row < std::size(CRITERION_PREFS) && purple_prefs_get_type(CRITERION_PREFS[row].criterion) == INT) ++row;
    ASSERT_LT(row, std::size(CRITERION_PREFS)) << "the seed of " ORVANE_HOSTILE_PROFILE " has a criterion key of "
                                                  "another type, the profile loaded has none";
    GtkWidget *frame = nullptr;
    GtkWidget *window = testenv::show_panel(&frame);
    drain_events();
    GtkWidget *table = find_table(frame);
    ASSERT_NE(table, nullptr);
    testenv::unload_module();
    standin::reset_counters();

    ASSERT_TRUE(choose_criterion(widget_helpers::criterion_cells(table, row).combo, CRITERION_NAME));
    EXPECT_EQ(stored(CRITERION_PREFS[row].criterion), (Stored{INT, std::to_string(CRITERION_NAME)}));
    // Then a change of every key: Status in each row, each Reverse box flipped.
    for (guint other = 0; other < std::size(CRITERION_PREFS); ++other) {
        widget_helpers::CriterionCells cells = widget_helpers::criterion_cells(table, other);
        ASSERT_TRUE(choose_criterion(cells.combo, CRITERION_STATUS));
        GtkToggleButton *reverse = GTK_TOGGLE_BUTTON(cells.check);
        gtk_toggle_button_set_active(reverse, !gtk_toggle_button_get_active(reverse));
    }
    EXPECT_EQ(standin::refresh_count(), 0) << "the unloaded module re-sorted the list";
    gtk_widget_destroy(window);
    drain_events();
}
#endif

}  // namespace
