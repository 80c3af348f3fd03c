// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The module's texts where the host shows them, as a catalogue in the user
// folder gives them (tests/i18n/user-de.po, texts no catalogue of the install
// prefix has): its sort method's entry in Buddies -> Sort Buddies, and the
// settings panel's heading, whose translation holds markup characters, and
// the title of the account hint. The profile is seeded with that catalogue in
// <user dir>/locale/de and the process runs in a German locale; the expected
// texts are read from the catalogue's file, not from gettext.
#include <clocale>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host.h"
#include "mo_file.h"
#include "keys.h"
#include "purple_env.h"
#include "sort/criteria.h"
#include "sort_menu.h"
#include "test_locales.h"
#include "widget_helpers.h"

namespace i18ntest {
namespace {

const std::map<std::string, std::string> &user_catalogue() {
    static const auto catalogue = read_mo(ORVANE_TEST_USER_CATALOGUE);
    return catalogue;
}
std::string user_text(const std::string &msgid) {
    auto it = user_catalogue().find(msgid);
    EXPECT_NE(it, user_catalogue().end()) << "the user catalogue lacks \"" << msgid << '"';
    return it == user_catalogue().end() ? msgid : it->second;
}

constexpr const char *HEADING = orvane::PANEL_HEADING;

using AttrIterator = std::unique_ptr<PangoAttrIterator, decltype(&pango_attr_iterator_destroy)>;

// Whether every character of the label's text is drawn bold: each run of
// its layout's attributes up to the text's end has a bold weight.
bool all_bold(GtkLabel *label) {
    PangoAttrList *attributes = pango_layout_get_attributes(gtk_label_get_layout(label));
    if (!attributes) return false;
    const int length = static_cast<int>(std::strlen(gtk_label_get_text(label)));
    AttrIterator runs(pango_attr_list_get_iterator(attributes), pango_attr_iterator_destroy);
    do {
        int start = 0, end = 0;
        pango_attr_iterator_range(runs.get(), &start, &end);
        if (start >= length) break;
        auto *weight = reinterpret_cast<PangoAttrInt *>(pango_attr_iterator_get(runs.get(), PANGO_ATTR_WEIGHT));
        if (!weight || weight->value < PANGO_WEIGHT_BOLD) return false;
    } while (pango_attr_iterator_next(runs.get()));
    return true;
}

class UserCatalogue : public testenv::ModuleTest {
protected:
    void SetUp() override {
        if (!gdk_display_get_default()) GTEST_SKIP() << "menus and panels need a display (make test runs Xvfb)";
        ASSERT_FALSE(user_catalogue().empty()) << ORVANE_TEST_USER_CATALOGUE;
        const char *messages = std::setlocale(LC_MESSAGES, nullptr);
        ASSERT_EQ(std::string(messages ? messages : ""), test_locale_of("de"));
        testenv::ModuleTest::SetUp();
    }
    void TearDown() override {
        if (window_) gtk_widget_destroy(window_);
        testenv::ModuleTest::TearDown();
    }
    GtkWidget *window_ = nullptr;
};

// The host labels each entry with the name the method was registered under.
TEST_F(UserCatalogue, SortBuddiesNamesTheMethodAsTheCatalogueDoes) {
    const std::string name = user_text("Orvane");
    ASSERT_NE(name, "Orvane") << "the catalogue must translate the name for this to tell";
    std::vector<sort_menu::Entry> entries = sort_menu::entries(pidgin_blist_get_default_gtk_blist());
    ASSERT_FALSE(entries.empty()) << "no Sort Buddies menu";
    EXPECT_EQ(entries.back(), (sort_menu::Entry{name, true})) << "the module's entry, checked";
}

// A translation is plain text: "&" and "<" in it are shown, not read as
// markup, and the heading stays bold.
TEST_F(UserCatalogue, HeadingShowsMarkupCharactersAsTheyAre) {
    const std::string heading_text = user_text(HEADING);
    ASSERT_NE(heading_text.find('&'), std::string::npos);
    ASSERT_NE(heading_text.find('<'), std::string::npos);
    GtkWidget *panel = nullptr;
    window_ = testenv::show_panel(&panel);

    GList *children = gtk_container_get_children(GTK_CONTAINER(panel));
    GtkWidget *heading = children ? GTK_WIDGET(children->data) : nullptr;
    g_list_free(children);
    ASSERT_TRUE(heading && GTK_IS_LABEL(heading)) << "the panel starts with its heading";
    EXPECT_EQ(gtk_label_get_text(GTK_LABEL(heading)), heading_text);
    EXPECT_TRUE(gtk_label_get_use_markup(GTK_LABEL(heading)));
    EXPECT_TRUE(all_bold(GTK_LABEL(heading))) << gtk_label_get_label(GTK_LABEL(heading));
}

// The account hint's window is titled with the module's name, as this
// catalogue gives it.
TEST_F(UserCatalogue, AccountHintIsTitledWithTheTranslatedName) {
    const std::string name = user_text("Orvane");
    ASSERT_NE(name, "Orvane") << "the catalogue must translate the name for this to tell";
    purple_prefs_set_int(orvane::PREF_SORT1, orvane::CRITERION_ACCOUNT);
    GtkWidget *panel = nullptr;
    window_ = testenv::show_panel(&panel);
    GList *children = gtk_container_get_children(GTK_CONTAINER(panel));
    GtkWidget *table = g_list_length(children) == 2 ? GTK_WIDGET(children->next->data) : nullptr;
    g_list_free(children);
    ASSERT_TRUE(table && GTK_IS_TABLE(table)) << "the panel is a heading and a table";
    GtkWidget *info = widget_helpers::table_cell(table, 2, 0);
    ASSERT_TRUE(info && GTK_IS_BUTTON(info)) << "First's info button";
    gtk_button_clicked(GTK_BUTTON(info));
    widget_helpers::drain_events();

    std::vector<std::string> titles;
    GList *windows = gtk_window_list_toplevels();
    for (GList *entry = windows; entry; entry = entry->next) {
        if (!GTK_IS_MESSAGE_DIALOG(entry->data)) continue;
        const char *title = gtk_window_get_title(GTK_WINDOW(entry->data));
        titles.emplace_back(title ? title : "");
        gtk_widget_destroy(GTK_WIDGET(entry->data));
    }
    g_list_free(windows);
    EXPECT_EQ(titles, std::vector<std::string>{name});
}

}  // namespace
}  // namespace i18ntest
