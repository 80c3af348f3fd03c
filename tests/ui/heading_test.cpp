// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The heading in the host's scrollable: one line where it fits, wrapped to
// even lines where it does not, never wider than what the scrollable leaves.
// A larger font stands in for a longer translation here; the end-to-end
// suite checks every catalogue language in the real Pidgin.
#include <string>

#include "i18n.h"
#include "panel_fixture.h"
#include "ui/texts.h"

namespace paneltest {
namespace {

// As Pidgin 2.x packs a module's panel into its Configure dialog:
// pidgin_make_scrollable(panel, AUTOMATIC, AUTOMATIC, SHADOW_IN, 400, 400),
// a viewport with a frame of its own around the panel (as the end-to-end
// driver reads it off the real dialog).
// Here the window holds nothing but the scrollable and follows its size
// request both ways, so that a test can make the dialog narrower or taller.
struct HostDialog {
    GtkWidget *window = nullptr, *scrolled = nullptr, *viewport = nullptr;
};

HostDialog put_in_host_dialog(GtkWidget *panel, int width = 400, int height = 400) {
    HostDialog dialog;
    dialog.scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(dialog.scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(dialog.scrolled), GTK_SHADOW_IN);
    gtk_widget_set_size_request(dialog.scrolled, width, height);
    gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(dialog.scrolled), panel);
    dialog.viewport = gtk_bin_get_child(GTK_BIN(dialog.scrolled));
    gtk_viewport_set_shadow_type(GTK_VIEWPORT(dialog.viewport), GTK_SHADOW_IN);
    dialog.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_resizable(GTK_WINDOW(dialog.window), FALSE);
    gtk_container_add(GTK_CONTAINER(dialog.window), dialog.scrolled);
    gtk_widget_show_all(dialog.window);
    drain_events();
    return dialog;
}

// A new size for the host's scrollable. The window's new size comes back
// from the X server, so this waits for it (at most two seconds); false when
// it does not come.
bool resize(const HostDialog &dialog, int width, int height) {
    gtk_widget_set_size_request(dialog.scrolled, width, height);
    for (gint64 until = g_get_monotonic_time() + 2 * G_USEC_PER_SEC; g_get_monotonic_time() < until;) {
        gdk_display_sync(gdk_display_get_default());
        drain_events();
        GtkAllocation given;
        gtk_widget_get_allocation(dialog.scrolled, &given);
        if (given.width == width && given.height == height) return true;
        g_usleep(2000);
    }
    return false;
}

bool scrollbar_shows(const HostDialog &dialog) {
    GtkWidget *bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(dialog.scrolled));
    return bar && gtk_widget_get_visible(bar);
}

// The first child of the panel.
GtkWidget *heading_of(GtkWidget *panel) {
    GList *children = gtk_container_get_children(GTK_CONTAINER(panel));
    GtkWidget *heading = children ? GTK_WIDGET(children->data) : nullptr;
    g_list_free(children);
    return heading;
}

int lines_of(GtkWidget *label) { return pango_layout_get_line_count(gtk_label_get_layout(GTK_LABEL(label))); }

int width_request(GtkWidget *widget) {
    gint width = -1;
    gtk_widget_get_size_request(widget, &width, nullptr);
    return width;
}

GtkRequisition requisition(GtkWidget *widget) {
    GtkRequisition asked{};
    gtk_widget_get_child_requisition(widget, &asked);
    return asked;
}

// The desktop's font, as the user (or a theme) sets it; put back after.
class HeadingTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        g_object_get(gtk_settings_get_default(), "gtk-font-name", &original_font_, nullptr);
    }
    void TearDown() override {
        set_font(original_font_);
        g_free(original_font_);
        PanelTest::TearDown();
    }
    static void set_font(const char *font) {
        g_object_set(gtk_settings_get_default(), "gtk-font-name", font, nullptr);
        drain_events();
    }

private:
    gchar *original_font_ = nullptr;
};

// What the panel leaves of the viewport's width for the heading, as GTK+
// itself has measured the viewport.
int room(const HostDialog &dialog, GtkWidget *panel) {
    GtkAdjustment *h = gtk_viewport_get_hadjustment(GTK_VIEWPORT(dialog.viewport));
    return static_cast<int>(gtk_adjustment_get_page_size(h)) -
           2 * static_cast<int>(gtk_container_get_border_width(GTK_CONTAINER(panel)));
}

// The heading's width in one line at its present font.
int one_line_width(GtkWidget *heading) {
    PangoLayout *layout = pango_layout_copy(gtk_label_get_layout(GTK_LABEL(heading)));
    pango_layout_set_width(layout, -1);
    int width = 0;
    pango_layout_get_pixel_size(layout, &width, nullptr);
    g_object_unref(layout);
    return width;
}

struct FontCase {
    const char *font;
    int min_lines, max_lines;
};

// The English heading at Pidgin's default font takes about 320 of the 368
// px; at 16 points it needs two lines, at 30 points four or so.
constexpr FontCase FONT_CASES[] = {
    {"Sans 10", 1, 1},
    {"Sans 16", 2, 2},
    {"Sans 30", 3, 5},
    // Back to the small font: one line again, no width kept from before.
    {"Sans 10", 1, 1},
};

TEST_F(HeadingTest, WrapsOnlyWhereItDoesNotFitTheHostsScrollable) {
    set_font("Sans 10");
    GtkWidget *panel = build_frame();
    ASSERT_NE(panel, nullptr);
    HostDialog dialog = put_in_host_dialog(panel);
    GtkWidget *heading = heading_of(panel);
    ASSERT_TRUE(GTK_IS_LABEL(heading));
    EXPECT_TRUE(gtk_label_get_line_wrap(GTK_LABEL(heading)));
    for (const FontCase &c : FONT_CASES) {
        SCOPED_TRACE(c.font);
        set_font(c.font);
        const int lines = lines_of(heading);
        EXPECT_GE(lines, c.min_lines);
        EXPECT_LE(lines, c.max_lines);
        const GtkRequisition asked = requisition(heading);
        EXPECT_LE(asked.width, room(dialog, panel)) << "the heading widens the panel past the viewport";
        GtkAllocation given;
        gtk_widget_get_allocation(heading, &given);
        EXPECT_GE(given.height, asked.height) << "the heading is cut below";
        if (lines == 1) {
            // A heading that fits keeps GTK+'s own sizing.
            EXPECT_EQ(width_request(heading), -1);
            continue;
        }
        // Even lines: one pixel narrower would need another line.
        PangoLayout *layout = gtk_label_get_layout(GTK_LABEL(heading));
        int widest = 0;
        pango_layout_get_pixel_size(layout, &widest, nullptr);
        EXPECT_LE(widest, asked.width);
        PangoLayout *narrower = pango_layout_copy(layout);
        pango_layout_set_width(narrower, (asked.width - 1) * PANGO_SCALE);
        EXPECT_GT(pango_layout_get_line_count(narrower), lines) << "the lines are not evened out";
        g_object_unref(narrower);
    }
    // Its markup stays as it is: bold, the characters escaped.
    EXPECT_EQ(bold_runs(heading), std::vector<std::string>{orvane::tr(orvane::PANEL_HEADING)});
    gtk_widget_destroy(dialog.window);
}

// Heights of the host's scrollable at which the panel needs the vertical
// scrollbar, and at which it has room to spare.
constexpr int SHORT = 60, TALL = 700;

// A heading that is exactly as wide as its room stays one line; one pixel
// less and it wraps within the room. The room is what the host's scrollable
// leaves, its frames, the scrollbar and the scrollbar's spacing taken off,
// and the scrollable is sized from GTK+'s own measure of it.
struct EdgeCase {
    bool scrollbar;
    int less;  // pixels fewer than the heading's one-line width
};
constexpr EdgeCase EDGE_CASES[] = {{false, 0}, {false, 1}, {true, 0}, {true, 1}};

TEST_F(HeadingTest, StaysOneLineInExactlyItsWidthAndWrapsInOnePixelLess) {
    set_font("Sans 10");
    for (const EdgeCase &c : EDGE_CASES) {
        SCOPED_TRACE(std::string(c.scrollbar ? "with" : "without") + " the scrollbar, " + std::to_string(c.less) +
                     " px less");
        const int height = c.scrollbar ? SHORT : TALL;
        // What the scrollable at this height takes from its width, and the
        // heading's one-line width, as this host draws them.
        GtkWidget *probe_panel = build_frame();
        ASSERT_NE(probe_panel, nullptr);
        HostDialog probe = put_in_host_dialog(probe_panel, 400, height);
        ASSERT_EQ(scrollbar_shows(probe), c.scrollbar);
        const int taken = 400 - room(probe, probe_panel);
        const int one_line = one_line_width(heading_of(probe_panel));
        gtk_widget_destroy(probe.window);

        GtkWidget *panel = build_frame();
        ASSERT_NE(panel, nullptr);
        HostDialog dialog = put_in_host_dialog(panel, one_line - c.less + taken, height);
        ASSERT_EQ(scrollbar_shows(dialog), c.scrollbar);
        ASSERT_EQ(room(dialog, panel), one_line - c.less);
        GtkWidget *heading = heading_of(panel);
        if (c.less == 0) {
            EXPECT_EQ(lines_of(heading), 1);
            EXPECT_EQ(width_request(heading), -1);
        } else {
            EXPECT_GT(lines_of(heading), 1);
            EXPECT_LE(requisition(heading).width, room(dialog, panel))
                << "the heading widens the panel past the viewport";
        }
        gtk_widget_destroy(dialog.window);
    }
}

// The user makes the dialog taller until the vertical scrollbar goes, then
// shorter again: the heading takes back the scrollbar's width, and gives it
// up again.
TEST_F(HeadingTest, TakesItsWidthBackWhenTheScrollbarGoes) {
    set_font("Sans 10");
    GtkWidget *probe_panel = build_frame();
    ASSERT_NE(probe_panel, nullptr);
    HostDialog probe = put_in_host_dialog(probe_panel, 400, TALL);
    ASSERT_FALSE(scrollbar_shows(probe));
    const int width = 400 - room(probe, probe_panel) + one_line_width(heading_of(probe_panel));
    gtk_widget_destroy(probe.window);

    GtkWidget *panel = build_frame();
    ASSERT_NE(panel, nullptr);
    HostDialog dialog = put_in_host_dialog(panel, width, SHORT);
    GtkWidget *heading = heading_of(panel);
    for (int height : {SHORT, TALL, SHORT, TALL}) {
        const bool scrollbar = height == SHORT;
        SCOPED_TRACE(scrollbar ? "short" : "tall");
        ASSERT_TRUE(resize(dialog, width, height));
        ASSERT_EQ(scrollbar_shows(dialog), scrollbar);
        if (scrollbar) {
            EXPECT_GT(lines_of(heading), 1);
            EXPECT_LE(requisition(heading).width, room(dialog, panel));
        } else {
            EXPECT_EQ(lines_of(heading), 1) << "the heading wraps for a scrollbar that is gone";
            EXPECT_EQ(width_request(heading), -1);
        }
    }
}

// A host that destroys the panel and keeps its scrollable: the heading's
// handlers on the scrollbar go with the heading, so the scrollbar coming and
// going afterwards touches nothing of it (under the sanitizers a touch is a
// heap-use-after-free, otherwise GTK+ warns).
TEST_F(HeadingTest, ScrollbarOutlivingThePanelCallsNothingOfTheHeading) {
    GtkWidget *panel = build_frame();
    ASSERT_NE(panel, nullptr);
    HostDialog dialog = put_in_host_dialog(panel, 400, SHORT);
    ASSERT_TRUE(scrollbar_shows(dialog));
    GtkWidget *bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(dialog.scrolled));
    Watched<1> heading;
    ASSERT_TRUE(heading.watch(0, heading_of(panel)));
    gtk_widget_destroy(panel);
    drain_events();
    ASSERT_EQ(heading[0], nullptr) << "the heading outlived its panel";
    gtk_widget_hide(bar);
    gtk_widget_show(bar);
    drain_events();
}

// Shown other than in a scrollable, nothing tells the heading a width: it
// gets none from the module, whatever the font.
TEST_F(HeadingTest, OutsideAScrollableTheHeadingGetsNoWidth) {
    set_font("Sans 30");
    Panel panel = open_panel();
    ASSERT_TRUE(GTK_IS_LABEL(panel.heading));
    EXPECT_EQ(width_request(panel.heading), -1);
}

}  // namespace
}  // namespace paneltest
