// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The account-order hint that an info button opens.
#include <algorithm>
#include <functional>
#include <string>

#include "panel_fixture.h"
#include "pidgin_standin.h"
#include "i18n.h"
#include "sort/criteria.h"
#include "ui/texts.h"

namespace paneltest {
namespace {

using widget_helpers::pretty_arrows;

// The dialog a click on the button opens; fails unless exactly one opens.
GtkWidget *click_for_dialog(GtkWidget *button) {
    // Taken before the click, so that dialogs still open from earlier clicks do not count as new;
    // the fourth click of the test below finds three of them already there.
    std::vector<GtkWidget *> before = message_dialogs();
    gtk_button_clicked(GTK_BUTTON(button));
    drain_events();
    std::vector<GtkWidget *> opened;
    for (GtkWidget *dialog : message_dialogs())
        if (std::find(before.begin(), before.end(), dialog) == before.end()) opened.push_back(dialog);
    EXPECT_EQ(opened.size(), 1u) << "dialogs opened by one click";
    // The count check does not end the test, so a click that opens nothing gives null here and the
    // caller has to check for it.
    return opened.empty() ? nullptr : opened.front();
}

// The primary and secondary labels of a message dialog.
std::vector<GtkWidget *> message_labels(GtkWidget *dialog) {
    std::vector<GtkWidget *> labels;
    GtkWidget *area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
    // The children come in packing order, primary text first; the hint test relies on that when it
    // pairs labels with messages by index. Freeing the list leaves the labels themselves alone.
    GList *children = gtk_container_get_children(GTK_CONTAINER(area));
    for (GList *entry = children; entry; entry = entry->next)
        if (GTK_IS_LABEL(entry->data)) labels.push_back(GTK_WIDGET(entry->data));
    g_list_free(children);
    return labels;
}

// The window manager's close button: a delete event on the window.
void close_window(GtkWidget *dialog) {
    GdkEvent *event = gdk_event_new(GDK_DELETE);
    // gdk_event_free() drops a reference on the event's window. Without one taken here it would
    // drop the dialog's own.
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(dialog)));
    event->any.send_event = TRUE;
    // Goes through GTK+'s normal dispatch, so GtkDialog itself turns the event into a delete
    // response, as it does for a real close button.
    gtk_main_do_event(event);
    gdk_event_free(event);
}

TEST_F(PanelTest, HintTellsWhereAccountsAreReorderedWithArrowsAndBold) {
    // The check below means something only if the host converts arrows.
    ASSERT_EQ(pretty_arrows("->").find("->"), std::string::npos);
    // Only the first row sorts by account, so its info button is the one to click. Storing also
    // clears the counters, so the zero checks at the end cover just opening the panel and the
    // hint.
    store_prefs({orvane::CRITERION_ACCOUNT, orvane::CRITERION_NONE, orvane::CRITERION_NONE});
    Panel panel = open_panel();
    GtkWidget *dialog = click_for_dialog(panel.rows[0].info);
    ASSERT_NE(dialog, nullptr);

    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), orvane::tr(orvane::HINT_TITLE));
    // Starts at a type other than the expected one, so that a property that was not read cannot
    // pass for INFO.
    GtkMessageType type = GTK_MESSAGE_OTHER;
    g_object_get(dialog, "message-type", &type, nullptr);
    EXPECT_EQ(type, GTK_MESSAGE_INFO);
    EXPECT_TRUE(visible(dialog));
    EXPECT_FALSE(gtk_window_get_modal(GTK_WINDOW(dialog)));
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), nullptr);
    EXPECT_NE(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK), nullptr);
    GList *buttons = gtk_container_get_children(GTK_CONTAINER(gtk_dialog_get_action_area(GTK_DIALOG(dialog))));
    EXPECT_EQ(g_list_length(buttons), 1u);
    g_list_free(buttons);

    std::vector<GtkWidget *> labels = message_labels(dialog);
    ASSERT_EQ(labels.size(), 2u);
    // What the user reads: the text without its tags, each "->" an arrow,
    // and in bold what the tags enclose.
    const char *const messages[] = {orvane::HINT_PRIMARY, orvane::HINT_SECONDARY};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "primary" : "secondary");
        const std::string markup = orvane::tr(messages[i]);
        std::string plain;
        std::vector<std::string> bold;
        // Splits the catalogue text at its bold tags. For "a <b>b</b> c" the tag is found at 2 and
        // its end at 6: "b" goes to both lists, and reading goes on at 10, which leaves "a b c" as
        // the plain text. Other markup is not understood here and would stay in the plain text.
        for (std::size_t at = 0; at < markup.size();) {
            if (markup.compare(at, 3, "<b>") == 0) {
                const std::size_t end = markup.find("</b>", at);
                ASSERT_NE(end, std::string::npos);
                bold.push_back(pretty_arrows(markup.substr(at + 3, end - at - 3)));
                plain += markup.substr(at + 3, end - at - 3);
                at = end + 4;
            } else {
                plain += markup[at++];
            }
        }
        // With no bold part in the message, the comparison of bold runs below would pass for a
        // label without any bold text.
        ASSERT_FALSE(bold.empty());
        GtkLabel *label = GTK_LABEL(labels[i]);
        EXPECT_TRUE(visible(labels[i]));
        EXPECT_EQ(gtk_label_get_text(label), pretty_arrows(plain));
        EXPECT_EQ(std::string(gtk_label_get_text(label)).find("->"), std::string::npos);
        // Compares what Pango lays out, not the label's markup string, so the tags must have taken
        // effect and enclose just these words.
        EXPECT_EQ(bold_runs(labels[i]), bold);
    }
    EXPECT_EQ(pref_writes(), 0);
    EXPECT_EQ(standin::refresh_count(), 0);
}

// Every click opens one more dialog; each goes on its own first response,
// however the user gives it, and leaves the others and the panel alone.
TEST_F(PanelTest, EachClickOpensAnIndependentDialogThatGoesOnItsResponse) {
    // All three rows sort by account, so that every row has its info button to click.
    store_prefs({orvane::CRITERION_ACCOUNT, orvane::CRITERION_ACCOUNT, orvane::CRITERION_ACCOUNT});
    Panel panel = open_panel();
    struct Ending {
        const char *how;
        std::function<void(GtkWidget *)> end;
    };
    // Paired by index with the sources below: ending i is applied to the dialog that source i
    // opened. Emitting "close" is what GtkDialog's key binding for Escape does.
    const Ending endings[] = {
        {"OK button",
         [](GtkWidget *d) { gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(d), GTK_RESPONSE_OK))); }},
        {"window closed", close_window},
        {"Escape", [](GtkWidget *d) { g_signal_emit_by_name(d, "close"); }},
        {"OK button on a second dialog of the same row",
         [](GtkWidget *d) { gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(d), GTK_RESPONSE_OK))); }},
    };
    // The first row comes twice, so two dialogs of one button are open together and the first must
    // go without the second.
    GtkWidget *const sources[] = {panel.rows[0].info, panel.rows[1].info, panel.rows[2].info, panel.rows[0].info};
    // Each watched pointer turns null when its dialog is destroyed, so the loop below can test for
    // that without touching freed memory.
    Watched<4> dialogs;
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
        ASSERT_TRUE(dialogs.watch(i, click_for_dialog(sources[i])));
    }
    EXPECT_EQ(message_dialogs().size(), 4u);

    for (std::size_t i = 0; i < dialogs.size(); ++i) {
        SCOPED_TRACE(endings[i].how);
        endings[i].end(dialogs[i]);
        drain_events();
        EXPECT_EQ(dialogs[i], nullptr) << "still there after its response";
        for (std::size_t later = i + 1; later < dialogs.size(); ++later) EXPECT_TRUE(visible(dialogs[later]));
        // With four dialogs, three are left after the first ending and none after the last.
        EXPECT_EQ(message_dialogs().size(), dialogs.size() - i - 1);
    }
    EXPECT_EQ(info_visible(panel), (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(pref_writes(), 0);
}

}  // namespace
}  // namespace paneltest
