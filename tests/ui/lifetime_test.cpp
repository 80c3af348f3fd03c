// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Panels come and go without the module being told: the host builds one
// each time its dialog opens and destroys it on close. The module's info
// buttons must never be a destroyed panel's. Run under the sanitizers, a
// touch of a freed button is a heap-use-after-free; otherwise GTK+ warns.
#include "panel_fixture.h"
#include "pidgin_standin.h"
#include "sort/criteria.h"

namespace paneltest {
namespace {

using orvane::CRITERION_ACCOUNT, orvane::CRITERION_LAST_NAME, orvane::CRITERION_NAME, orvane::CRITERION_NONE;
using Shown = std::array<bool, 3>;

TEST_F(PanelTest, PreferenceChangesAfterThePanelIsGoneTouchNoWidget) {
    store_prefs({CRITERION_ACCOUNT, CRITERION_NONE, CRITERION_ACCOUNT});
    Panel panel = open_panel();
    close_panel(panel);
    for (int row = 0; row < 3; ++row) {
        purple_prefs_set_int(CRITERION_PREFS[row].criterion, row == 1 ? CRITERION_ACCOUNT : CRITERION_NONE);
        purple_prefs_set_bool(CRITERION_PREFS[row].reverse, TRUE);
    }
    EXPECT_EQ(standin::refresh_count(), 6);
    // The next panel follows the new values.
    Panel next = open_panel();
    EXPECT_EQ(info_visible(next), (Shown{false, true, false}));
}

// The older of two panels goes on working when the newer is destroyed; its
// choices are written, and there are no buttons left to update.
TEST_F(PanelTest, OlderPanelWorksOnAfterTheNewerOneIsDestroyed) {
    Panel older = open_panel();
    Panel newer = open_panel();
    close_panel(newer);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        clear_counts();
        choose(older.rows[row].combo, "Account");
        EXPECT_EQ(purple_prefs_get_int(CRITERION_PREFS[row].criterion), CRITERION_ACCOUNT);
        EXPECT_EQ(standin::refresh_count(), 1);
        gtk_button_clicked(GTK_BUTTON(older.rows[row].check));
        EXPECT_TRUE(purple_prefs_get_bool(CRITERION_PREFS[row].reverse));
    }
    // Only the panel built last has its buttons updated, and that one is gone.
    EXPECT_EQ(info_visible(older), (Shown{false, false, false}));
    // Showing the older panel's First button runs the fix-up, which finds
    // nothing to act on.
    gtk_widget_show(older.rows[0].info);
    drain_events();
    EXPECT_EQ(info_visible(older), (Shown{true, false, false}));
}

// A destroyed older panel must not take the newer panel's buttons with it.
TEST_F(PanelTest, NewerPanelKeepsItsButtonsWhenAnOlderOneIsDestroyed) {
    Panel older = open_panel();
    Panel newer = open_panel();
    close_panel(older);
    Shown expected = {false, false, false};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        choose(newer.rows[row].combo, "Account");
        expected[row] = true;
        EXPECT_EQ(info_visible(newer), expected);
    }
    choose(newer.rows[1].combo, "Name");
    EXPECT_EQ(info_visible(newer), (Shown{true, false, true}));
}

// Two panels alive: a choice in either updates the buttons of the one built
// last.
TEST_F(PanelTest, ChoiceInAnOlderPanelUpdatesTheNewestPanelsButtons) {
    Panel older = open_panel();
    Panel newer = open_panel();
    choose(older.rows[1].combo, "Account");
    EXPECT_EQ(info_visible(newer), (Shown{false, true, false}));
    EXPECT_EQ(info_visible(older), (Shown{false, false, false}));
    choose(newer.rows[2].combo, "Account");
    EXPECT_EQ(info_visible(newer), (Shown{false, true, true}));
}

// Buttons of the live panel destroyed one by one (as the host's container
// does while it tears a panel down): the rest still follow.
TEST_F(PanelTest, DestroyedButtonsOfTheLivePanelAreSkipped) {
    store_prefs({CRITERION_ACCOUNT, CRITERION_ACCOUNT, CRITERION_ACCOUNT});
    Panel panel = open_panel();
    Watched<3> buttons;
    for (std::size_t row = 0; row < 3; ++row) buttons.watch(row, panel.rows[row].info);
    gtk_widget_destroy(panel.rows[1].info);
    ASSERT_EQ(buttons[1], nullptr);
    choose(panel.rows[0].combo, "Name");
    choose(panel.rows[1].combo, "Status");
    EXPECT_FALSE(visible(buttons[0]));
    EXPECT_TRUE(visible(buttons[2]));
    gtk_widget_destroy(panel.rows[2].info);
    choose(panel.rows[2].combo, "Name");
    choose(panel.rows[0].combo, "Account");
    EXPECT_TRUE(visible(buttons[0]));
    EXPECT_EQ(purple_prefs_get_int(CRITERION_PREFS[2].criterion), CRITERION_NAME);
}

// The three combo boxes hold the panel's model; nothing else does, so it
// goes with the panel.
TEST_F(PanelTest, ModelGoesWithItsPanel) {
    Panel panel = open_panel();
    gpointer model = gtk_combo_box_get_model(GTK_COMBO_BOX(panel.rows[0].combo));
    g_object_add_weak_pointer(G_OBJECT(model), &model);
    close_panel(panel);
    EXPECT_EQ(model, nullptr) << "the criterion model outlived its panel";
    if (model) g_object_remove_weak_pointer(G_OBJECT(model), &model);
}

// Unloading the module while its panel and a hint are open writes none of
// its preferences; both can then go, and a reloaded module builds panels
// that work.
TEST_F(PanelTest, UnloadWithPanelAndHintOpen) {
    store_prefs({CRITERION_ACCOUNT, CRITERION_LAST_NAME, CRITERION_NONE}, {TRUE, FALSE, TRUE});
    Panel panel = open_panel();
    gtk_button_clicked(GTK_BUTTON(panel.rows[0].info));
    drain_events();
    ASSERT_EQ(message_dialogs().size(), 1u);
    Watched<1> dialog;
    dialog.watch(0, message_dialogs().front());

    testenv::unload_module();
    EXPECT_EQ(pref_writes(), 0);
    EXPECT_EQ(written_keys(), std::vector<std::string>{});
    gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog[0]), GTK_RESPONSE_OK)));
    drain_events();
    EXPECT_EQ(dialog[0], nullptr);
    close_panel(panel);
    EXPECT_EQ(pref_writes(), 0);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(purple_prefs_get_int(CRITERION_PREFS[row].criterion),
                  (std::array<int, 3>{CRITERION_ACCOUNT, CRITERION_LAST_NAME, CRITERION_NONE})[row]);
        EXPECT_EQ(purple_prefs_get_bool(CRITERION_PREFS[row].reverse), row != 1);
    }

    ASSERT_NE(testenv::load_module(), nullptr);
    Panel again = open_panel();
    EXPECT_EQ(info_visible(again), (Shown{true, false, false}));
    EXPECT_EQ(active_label(again.rows[1].combo), "Last Name");
    choose(again.rows[2].combo, "Account");
    EXPECT_EQ(info_visible(again), (Shown{true, false, true}));
}

}  // namespace
}  // namespace paneltest
