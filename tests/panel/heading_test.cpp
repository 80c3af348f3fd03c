// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The heading in the host's scrollable: one line where it fits, wrapped to
// even lines where it does not, never wider than what the scrollable leaves.
// A larger font stands in for a longer translation here; the end-to-end
// suite checks every catalogue language in the real Pidgin.
#include <string>

#include "panel_fixture.h"

namespace paneltest {
namespace {

// As Pidgin 2.x packs a module's panel into its Configure dialog:
// pidgin_make_scrollable(panel, AUTOMATIC, AUTOMATIC, SHADOW_IN, 400, 400),
// a viewport with a frame of its own around the panel (as the end-to-end
// driver reads it off the real dialog).
struct HostDialog {
    GtkWidget *window = nullptr, *scrolled = nullptr, *viewport = nullptr;
};

HostDialog put_in_host_dialog(GtkWidget *panel) {
    HostDialog dialog;
    dialog.scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(dialog.scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(dialog.scrolled), GTK_SHADOW_IN);
    gtk_widget_set_size_request(dialog.scrolled, 400, 400);
    gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(dialog.scrolled), panel);
    dialog.viewport = gtk_bin_get_child(GTK_BIN(dialog.scrolled));
    gtk_viewport_set_shadow_type(GTK_VIEWPORT(dialog.viewport), GTK_SHADOW_IN);
    dialog.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(dialog.window), dialog.scrolled);
    gtk_widget_show_all(dialog.window);
    drain_events();
    return dialog;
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

// What the panel leaves of the viewport's width for the heading.
int room(const HostDialog &dialog, GtkWidget *panel) {
    GtkAdjustment *h = gtk_viewport_get_hadjustment(GTK_VIEWPORT(dialog.viewport));
    return static_cast<int>(gtk_adjustment_get_page_size(h)) -
           2 * static_cast<int>(gtk_container_get_border_width(GTK_CONTAINER(panel)));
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
    EXPECT_EQ(bold_runs(heading), std::vector<std::string>{"Choose your way to sort the Buddy List:"});
    gtk_widget_destroy(dialog.window);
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
