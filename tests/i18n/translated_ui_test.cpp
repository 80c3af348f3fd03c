// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The module in German, as a user who installed its catalogues into the user
// folder sees it: the settings panel, its account-order hint, the priority
// submenu and tooltip line, and the plug-in action. The test profile is
// seeded with the build's German catalogue in <user dir>/locale and the
// process runs in a German locale (de_DE.UTF-8, compiled by the build); the
// expected texts are read from that catalogue's file, not from gettext.
#include <algorithm>
#include <clocale>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host.h"
#include "mo_file.h"
#include "node_menu.h"
#include "keys.h"
#include "purple_env.h"
#include "ui/labels.h"
#include "ui/texts.h"
#include "test_locales.h"
#include "widget_helpers.h"

namespace i18ntest {
namespace {

// Parsed once per process. A missing or unreadable catalogue gives an empty map, which
// GermanModule::SetUp checks for before any test relies on it.
const std::map<std::string, std::string> &german() {
    static const auto catalogue = read_mo(catalogue_path(ORVANE_STAGED_LOCALEDIR, "de"));
    return catalogue;
}
// A text the catalogue lacks fails the test without ending it: the caller gets the untranslated
// text back and goes on, so one run reports every missing text.
std::string de(const std::string &msgid) {
    auto it = german().find(msgid);
    EXPECT_NE(it, german().end()) << "the German catalogue lacks \"" << msgid << '"';
    return it == german().end() ? msgid : it->second;
}

// Visits the widget itself before its children, depth first. The list of children is a copy the
// caller frees, while the widgets in it stay with their container.
void for_each_widget(GtkWidget *widget, const std::function<void(GtkWidget *)> &visit) {
    visit(widget);
    if (!GTK_IS_CONTAINER(widget)) return;
    GList *children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList *entry = children; entry; entry = entry->next) for_each_widget(GTK_WIDGET(entry->data), visit);
    g_list_free(children);
}

// Reads column 0 of the combo's rows from first to last, so the result can be compared for order
// as well as content. The model hands out a copy of each string, hence the g_free.
std::vector<std::string> model_labels(GtkWidget *combo) {
    std::vector<std::string> labels;
    GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    GtkTreeIter iter;
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &iter); ok; ok = gtk_tree_model_iter_next(model, &iter)) {
        gchar *label = nullptr;
        gtk_tree_model_get(model, &iter, 0, &label, -1);
        labels.emplace_back(label ? label : "");
        g_free(label);
    }
    return labels;
}

using widget_helpers::pretty_arrows;

// Both preconditions come before the module's own set-up, because a fatal failure in SetUp keeps
// the test body from running: with no catalogue or another locale, the comparisons below would say
// nothing about German.
class GermanModule : public testenv::ModuleTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(german().empty()) << "no German catalogue in " << ORVANE_STAGED_LOCALEDIR;
        // The language is the locale's: glibc 2.41 ignores LANGUAGE under
        // C.UTF-8, so a test that leaned on it would run in English there.
        const char *messages = std::setlocale(LC_MESSAGES, nullptr);
        ASSERT_EQ(std::string(messages ? messages : ""), test_locale_of("de"));
        testenv::ModuleTest::SetUp();
    }
};

TEST_F(GermanModule, DescriptorAndActionAreGerman) {
    PurplePlugin *plugin = testenv::module();
    EXPECT_EQ(std::string(plugin->info->summary),
              de("This Plugin allows you to sort your buddy list more flexible than pidgin does."));
    // The list and the actions in it belong to the caller, so each action is freed before the list
    // that points to it.
    GList *actions = plugin->info->actions(plugin, nullptr);
    ASSERT_NE(actions, nullptr);
    auto *refresh = static_cast<PurplePluginAction *>(actions->data);
    EXPECT_EQ(std::string(refresh->label), de("Refresh Buddy List"));
    for (GList *entry = actions; entry; entry = entry->next)
        purple_plugin_action_free(static_cast<PurplePluginAction *>(entry->data));
    g_list_free(actions);
}

class GermanPanel : public GermanModule {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once, so without a display neither the German checks nor
        // the module's set-up run.
        if (!gdk_display_get_default()) GTEST_SKIP() << "the panel needs a display (make test runs Xvfb)";
        GermanModule::SetUp();
    }

    // The panel as the host builds it, in a window of its own, with Account
    // as the first criterion so that an info button is there.
    GtkWidget *open_panel() {
        // Set before the panel is built, since the button is looked for right after. A test that
        // wants other rows changed sets their preferences before calling this.
        purple_prefs_set_int(orvane::PREF_SORT1, orvane::CRITERION_ACCOUNT);
        GtkWidget *frame = nullptr;
        window_ = testenv::show_panel(&frame);
        return frame;
    }
    void TearDown() override {
        // Dialogs and window go before the base class takes down the module they came from. The
        // window is null when a test never opened the panel.
        for (GtkWidget *dialog : dialogs_) gtk_widget_destroy(dialog);
        if (window_) gtk_widget_destroy(window_);
        GermanModule::TearDown();
    }
    GtkWidget *window_ = nullptr;
    std::vector<GtkWidget *> dialogs_;
};

TEST_F(GermanPanel, EveryTextIsGerman) {
    GtkWidget *frame = open_panel();
    std::vector<std::string> labels, checks;
    std::vector<std::vector<std::string>> combos;
    // One walk sorts the widgets into three lists; the lambda tests each type on its own.
    for_each_widget(frame, [&](GtkWidget *widget) {
        if (GTK_IS_LABEL(widget)) labels.emplace_back(gtk_label_get_text(GTK_LABEL(widget)));
        if (GTK_IS_CHECK_BUTTON(widget)) checks.emplace_back(gtk_button_get_label(GTK_BUTTON(widget)));
        if (GTK_IS_COMBO_BOX(widget)) combos.push_back(model_labels(widget));
    });
    using orvane::ROW_LABELS;
    // Only presence is checked here, as the panel may hold further labels. The check buttons and
    // combos below are compared exactly, in number and in text.
    for (const char *msgid : {orvane::PANEL_HEADING, ROW_LABELS[0], ROW_LABELS[1], ROW_LABELS[2]})
        EXPECT_NE(std::find(labels.begin(), labels.end(), de(msgid)), labels.end())
            << "no label \"" << de(msgid) << "\" for \"" << msgid << '"';
    EXPECT_EQ(checks, std::vector<std::string>(3, de(orvane::REVERSE_LABEL)));
    std::vector<std::string> criteria;
    for (const orvane::CriterionLabel &criterion : orvane::CRITERIA_IN_PANEL_ORDER)
        criteria.push_back(de(std::string(criterion.label)));
    // Fatal, and needed for the loop after it: with no combos at all, that loop would pass without
    // comparing anything.
    ASSERT_EQ(combos.size(), 3u);
    for (const auto &combo : combos) EXPECT_EQ(combo, criteria);
}

TEST_F(GermanPanel, AccountHintIsGermanWithPrettyArrows) {
    GtkWidget *frame = open_panel();
    GtkWidget *info = nullptr;
    for_each_widget(frame, [&](GtkWidget *widget) {
        // A check button is a toggle button and so a button too, which is why toggle buttons are
        // ruled out. Of the plain buttons left, the first visible one in the walk is taken.
        if (!info && GTK_IS_BUTTON(widget) && !GTK_IS_TOGGLE_BUTTON(widget) && gtk_widget_get_visible(widget))
            info = widget;
    });
    ASSERT_NE(info, nullptr) << "no info button beside Account";
    // The toplevels before and after the click are compared by pointer, so only a message dialog
    // that the click opened is taken, and not one that was already there.
    GList *before = gtk_window_list_toplevels();
    gtk_button_clicked(GTK_BUTTON(info));
    GList *after = gtk_window_list_toplevels();
    for (GList *entry = after; entry; entry = entry->next)
        if (GTK_IS_MESSAGE_DIALOG(entry->data) && !g_list_find(before, entry->data))
            dialogs_.push_back(GTK_WIDGET(entry->data));
    g_list_free(before);
    g_list_free(after);
    ASSERT_EQ(dialogs_.size(), 1u);
    std::vector<std::string> texts;
    for_each_widget(dialogs_[0], [&](GtkWidget *widget) {
        // The label as it was set, not the displayed text that gtk_label_get_text returns for the
        // panel above.
        if (GTK_IS_LABEL(widget)) texts.emplace_back(gtk_label_get_label(GTK_LABEL(widget)));
    });
    EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(dialogs_[0])), de("Orvane"));
    // The catalogue is searched with the untouched text and the arrows are changed only in the
    // translation found. The other way round, the lookup would miss.
    for (const char *msgid : {ACCOUNTS_HINT, REFRESH_HINT})
        EXPECT_NE(std::find(texts.begin(), texts.end(), pretty_arrows(de(msgid))), texts.end())
            << "the hint lacks \"" << pretty_arrows(de(msgid)) << '"';
}

// The info button has no text of its own: its tooltip and the name screen
// readers read are all a user learns of it before clicking, in every row.
TEST_F(GermanPanel, InfoButtonTooltipAndNameAreGerman) {
    // These two are set first because open_panel sets the first row and builds the panel at once;
    // together all three rows then sort by account.
    purple_prefs_set_int(orvane::PREF_SORT2, orvane::CRITERION_ACCOUNT);
    purple_prefs_set_int(orvane::PREF_SORT3, orvane::CRITERION_ACCOUNT);
    GtkWidget *frame = open_panel();
    const std::string purpose = de("How to change the order of the accounts");
    // Guards the comparisons below: were the translation the same as the English text, an
    // untranslated tooltip would pass them.
    EXPECT_NE(purpose, "How to change the order of the accounts");
    int seen = 0;
    for_each_widget(frame, [&](GtkWidget *widget) {
        if (!GTK_IS_BUTTON(widget) || GTK_IS_TOGGLE_BUTTON(widget) || !gtk_widget_get_visible(widget)) return;
        ++seen;
        // The tooltip is a copy to free, whereas the accessible name below belongs to its object.
        // A missing one of either reads as an empty string and fails the comparison.
        gchar *tooltip = gtk_widget_get_tooltip_text(widget);
        EXPECT_EQ(std::string(tooltip ? tooltip : ""), purpose);
        g_free(tooltip);
        const char *name = atk_object_get_name(gtk_widget_get_accessible(widget));
        EXPECT_EQ(std::string(name ? name : ""), purpose);
    });
    // The checks sit inside the walk, so without this count a panel with no info button would
    // pass.
    EXPECT_EQ(seen, 3) << "an info button beside each row set to Account";
}

TEST_F(GermanModule, PriorityMenuAndTooltipAreGerman) {
    purple_prefs_set_int(orvane::PREF_SORT2, orvane::CRITERION_PRIORITY);
    PurpleAccount *account = testenv::add_account("de@test");
    PurpleContact *contact = testenv::add_contact(testenv::add_group("Freunde"), account, {"anna"});
    PurpleBlistNode *buddy = PURPLE_BLIST_NODE(testenv::first_buddy(contact));

    GList *menu = purple_blist_node_get_extended_menu(buddy);
    PurpleMenuAction *submenu = nullptr;
    for (GList *entry = menu; entry; entry = entry->next) {
        auto *action = static_cast<PurpleMenuAction *>(entry->data);
        // The menu can hold null entries, which the host draws as separators, so the entry is
        // tested before its label.
        if (action && action->label && action->label == de(orvane::PRIORITY_SUBMENU)) submenu = action;
    }
    // Not fatal, so that the menu is still freed below when the entry is missing.
    EXPECT_NE(submenu, nullptr) << "no \"" << de(orvane::PRIORITY_SUBMENU) << "\" entry";
    if (submenu) {
        std::vector<std::string> levels, expected;
        for (GList *child = submenu->children; child; child = child->next)
            levels.emplace_back(static_cast<PurpleMenuAction *>(child->data)->label);
        for (const orvane::PriorityLabel &level : orvane::PRIORITY_LEVELS)
            expected.push_back(de(std::string(level.label)));
        // Compares the whole list, so a missing, extra or misplaced level fails as well as an
        // untranslated one.
        EXPECT_EQ(levels, expected);
    }
    // The submenu belongs to this menu and must not be used from here on; its labels were copied
    // into strings above.
    node_menu::free_menu(menu);

    purple_blist_node_set_int(buddy, "orvane_method_priority", orvane::PRIORITY_VERY_HIGH);
    GString *text = g_string_new("");
    // The text starts empty and the module's handler appends to it, so the comparison below covers
    // everything added, line breaks included.
    purple_signal_emit(pidgin_blist_get_handle(), "drawing-tooltip", buddy, text, TRUE);
    // The translated line is itself the format, filled with the translated level name, so its
    // placeholder has to survive translation.
    gchar *line = g_strdup_printf(de(orvane::PRIORITY_TOOLTIP_LINE).c_str(), de("Very High").c_str());
    EXPECT_EQ(std::string(text->str), line);
    g_free(line);
    g_string_free(text, TRUE);
}

}  // namespace
}  // namespace i18ntest
