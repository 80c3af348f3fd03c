// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "ui/panel_heading.h"

#include <memory>

#include "i18n.h"
#include "raii.h"
#include "ui/callback.h"
#include "ui/texts.h"

namespace orvane {
namespace {

// What a frame around a scrolled area takes from its width.
int frame_width(GtkWidget *widget, GtkShadowType shadow) {
    return shadow == GTK_SHADOW_NONE ? 0 : 2 * gtk_widget_get_style(widget)->xthickness;
}

// The host's scrollable around the panel: Pidgin 2.x packs a module's
// panel into a viewport inside a scrolled window of a fixed size request
// (400 x 400 px in its plug-in dialog), each with a frame. Null when the
// panel is shown some other way.
GtkScrolledWindow *host_scrollable(GtkWidget *heading) {
    GtkWidget *panel = gtk_widget_get_parent(heading);
    GtkWidget *viewport = panel ? gtk_widget_get_parent(panel) : nullptr;
    GtkWidget *scrolled = viewport ? gtk_widget_get_parent(viewport) : nullptr;
    return GTK_IS_VIEWPORT(viewport) && GTK_IS_SCROLLED_WINDOW(scrolled) ? GTK_SCROLLED_WINDOW(scrolled) : nullptr;
}

// The width the host's scrollable leaves for the heading, less the
// vertical scrollbar while that shows (a tall panel: a large font, a
// heading of many lines); -1 when there is no such scrollable.
int heading_room(GtkWidget *heading) {
    GtkScrolledWindow *scrolled = host_scrollable(heading);
    if (!scrolled) return -1;
    GtkWidget *panel = gtk_widget_get_parent(heading);
    GtkWidget *viewport = gtk_widget_get_parent(panel);
    gint width = -1;
    gtk_widget_get_size_request(GTK_WIDGET(scrolled), &width, nullptr);
    if (width <= 0) return -1;
    width -= frame_width(GTK_WIDGET(scrolled), gtk_scrolled_window_get_shadow_type(scrolled));
    width -= frame_width(viewport, gtk_viewport_get_shadow_type(GTK_VIEWPORT(viewport)));
    width -= 2 * static_cast<int>(gtk_container_get_border_width(GTK_CONTAINER(panel)));
    GtkWidget *bar = gtk_scrolled_window_get_vscrollbar(scrolled);
    if (bar && gtk_widget_get_visible(bar)) {
        GtkRequisition asked;
        gtk_widget_size_request(bar, &asked);
        gint spacing = 0;
        gtk_widget_style_get(GTK_WIDGET(scrolled), "scrollbar-spacing", &spacing, nullptr);
        width -= asked.width + spacing;
    }
    return width > 0 ? width : -1;
}

// The heading's lines and widest line at a wrap width (-1: one line).
struct Wrapped {
    int lines, width;
};
Wrapped wrap_at(PangoLayout *layout, int width) {
    pango_layout_set_width(layout, width < 0 ? -1 : width * PANGO_SCALE);
    int pixels = 0;
    pango_layout_get_pixel_size(layout, &pixels, nullptr);
    return {pango_layout_get_line_count(layout), pixels};
}

struct LayoutUnref {
    void operator()(PangoLayout *layout) const noexcept { g_object_unref(layout); }
};

// A long heading would widen the panel past the host's dialog and bring a
// horizontal scrollbar. It wraps instead, but only where it does not fit:
// GTK+ 2 wraps a label without a width request at the width of a sample
// English sentence, which is itself wider than the dialog. The lines are
// evened out (the narrowest width that needs no more of them), as GTK+
// does for a wrapping label of its own.
void fit_heading(GtkWidget *heading) noexcept {
    const int room = heading_room(heading);
    std::unique_ptr<PangoLayout, LayoutUnref> layout(gtk_widget_create_pango_layout(heading, nullptr));
    pango_layout_set_markup(layout.get(), gtk_label_get_label(GTK_LABEL(heading)), -1);
    int width = -1;
    if (room > 0 && wrap_at(layout.get(), -1).width > room) {
        const int lines = wrap_at(layout.get(), room).lines;
        int narrow = 1, wide = room;  // `wide` needs no more lines, `narrow` more
        while (wide - narrow > 1) {
            const int middle = (narrow + wide) / 2;
            (wrap_at(layout.get(), middle).lines > lines ? narrow : wide) = middle;
        }
        width = wide;
    }
    gint asked = -1;
    gtk_widget_get_size_request(heading, &asked, nullptr);
    if (asked != width) gtk_widget_set_size_request(heading, width, -1);
}

void refit_heading_cb(GtkWidget *heading, GtkWidget *) noexcept { fit_heading(heading); }

// The heading takes on its final style, that is its font, once the host
// has put the panel into its dialog, and again should the theme change.
// The scrollable's vertical scrollbar comes and goes as the panel's height
// changes; the heading follows it for as long as the heading lives.
void heading_style_set_cb(GtkWidget *heading, GtkStyle *, gpointer) noexcept {
    GtkScrolledWindow *scrolled = host_scrollable(heading);
    GtkWidget *bar = scrolled ? gtk_scrolled_window_get_vscrollbar(scrolled) : nullptr;
    constexpr char WATCHED[] = "orvane-watched-scrollbar";
    if (bar && g_object_get_data(G_OBJECT(heading), WATCHED) != bar) {
        for (const char *signal : {"show", "hide"})
            g_signal_connect_object(bar, signal, as_callback(refit_heading_cb), heading, G_CONNECT_SWAPPED);
        g_object_set_data(G_OBJECT(heading), WATCHED, bar);
    }
    fit_heading(heading);
}

}  // namespace

GtkWidget *new_panel_heading() noexcept {
    GtkWidget *heading = gtk_label_new(nullptr);
    // Escaped, so that a translation shows markup characters as they are.
    raii::OwnedText markup = raii::take(g_markup_printf_escaped(
"<span weight=\"bold\">%s</span>", tr(PANEL_HEADING)));
    gtk_label_set_markup(GTK_LABEL(heading), markup.get());
    gtk_label_set_line_wrap(GTK_LABEL(heading), TRUE);
    g_signal_connect_data(heading, "style-set", as_callback(heading_style_set_cb), nullptr, nullptr,
                          GConnectFlags(0));
    return heading;
}

}  // namespace orvane
