// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "ui/settings_panel.h"

#include <iterator>
#include <memory>

#include "i18n.h"
#include "plugin/sort_method.h"
#include "prefs.h"
#include "raii.h"
#include "sort/criteria.h"

namespace orvane {
namespace {

// Columns of the criterion model.
constexpr int COLUMN_LABEL = 0;
constexpr int COLUMN_VALUE = 1;

// One criterion row of the panel: its label and the table row it starts on.
// Its preferences are the same row of CRITERION_PREFS.
struct PanelRow {
    const char *label;  // msgid
    guint top;
};
constexpr PanelRow PANEL_ROWS[] = {
    // TRANSLATORS: The label of the settings panel's first sort criterion, left of its
    // list of criteria: the list is sorted by this one first.
    {N_("First:"), 0},
    // TRANSLATORS: The label of the second sort criterion: it decides among contacts that
    // the first one leaves equal.
    {N_("Second:"), 2},
    // TRANSLATORS: The label of the third and last sort criterion.
    {N_("Last:"), 4},
};
static_assert(std::size(PANEL_ROWS) == std::size(CRITERION_PREFS));

// The info buttons of the panel built last, row by row. Each one is a weak
// pointer: the host destroys a panel without telling the module, and the
// reference then drops to null instead of outliving its button.
GtkWidget *info_buttons[std::size(PANEL_ROWS)] = {};

struct ObjectUnref {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};
// The module's own reference to the model, dropped once the combo boxes
// hold theirs.
using OwnedStore = std::unique_ptr<GtkListStore, ObjectUnref>;

// GTK+ takes every handler as a GCallback.
template <typename Function>
GCallback as_callback(Function *function) noexcept {
    return reinterpret_cast<GCallback>(function);
}

void update_info_buttons(GtkWidget * = nullptr, gpointer = nullptr) noexcept {
    for (std::size_t row = 0; row < std::size(info_buttons); ++row) {
        bool account = purple_prefs_get_int(CRITERION_PREFS[row].criterion) == CRITERION_ACCOUNT;
        // Null once its panel is gone. Read anew for each row: showing a
        // hidden button runs this once more from inside.
        GtkWidget *button = info_buttons[row];
        if (!button) continue;
        if (account)
            gtk_widget_show(button);
        else
            gtk_widget_hide(button);
    }
}

void criterion_changed_cb(GtkComboBox *combo, gpointer pref) noexcept {
    GtkTreeIter iter;
    if (!gtk_combo_box_get_active_iter(combo, &iter)) return;
    int value = CRITERION_NONE;
    gtk_tree_model_get(gtk_combo_box_get_model(combo), &iter, COLUMN_VALUE, &value, -1);
    // The write re-sorts the list through the module's subscription, and
    // must come first so that the buttons follow the new value.
    restore_pref_type(static_cast<const char *>(pref), PURPLE_PREF_INT);
    purple_prefs_set_int(static_cast<const char *>(pref), value);
    update_info_buttons();
}

void reverse_toggled_cb(GtkToggleButton *button, gpointer pref) noexcept {
    restore_pref_type(static_cast<const char *>(pref), PURPLE_PREF_BOOLEAN);
    purple_prefs_set_bool(static_cast<const char *>(pref), gtk_toggle_button_get_active(button));
}

void show_account_order_info(GtkButton *, gpointer) noexcept {
    GtkWidget *dialog = gtk_message_dialog_new_with_markup(
        nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, nullptr);
    gtk_window_set_title(GTK_WINDOW(dialog), tr("Orvane"));
    raii::OwnedText primary = raii::take(pidgin_make_pretty_arrows(
        // TRANSLATORS: The hint window of the "Account" criterion, in Pango markup. Name
        // the window and the menu item as Pidgin's own catalogue does; keep the bold tags
        // and each "->", which is shown as an arrow between menu levels.
        tr("You can reorder the accounts using drag and drop in the <b>Accounts</b> window at "
           "<b>Accounts->Manage Accounts</b>.")));
    gtk_message_dialog_set_markup(GTK_MESSAGE_DIALOG(dialog), primary.get());
    // Not escaped: its bold tags are meant as markup.
    raii::OwnedText secondary = raii::take(pidgin_make_pretty_arrows(
        // TRANSLATORS: The second text of the hint window, in Pango markup: the module's
        // action in Pidgin's Tools menu, named as Pidgin names "Tools" and as this catalogue
        // names the module and "Refresh Buddy List". Keep the bold tags and each "->".
        tr("Please note that the plugin won't recognize this change so that you have to use "
           "<b>Tools->Orvane->Refresh Buddy List</b> to refresh the buddy list.")));
    gtk_message_dialog_format_secondary_markup(GTK_MESSAGE_DIALOG(dialog), "%s", secondary.get());
    // Any response, closing the window as well, ends the dialog; nothing of
    // the module keeps it.
    g_signal_connect_data(dialog, "response", as_callback(gtk_widget_destroy), dialog, nullptr,
                          G_CONNECT_SWAPPED);
    gtk_widget_show_all(dialog);
}

OwnedStore new_criterion_model() {
    OwnedStore model(gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_INT));
    for (const CriterionLabel &criterion : CRITERIA_IN_PANEL_ORDER) {
        GtkTreeIter iter;
        gtk_list_store_append(model.get(), &iter);
        gtk_list_store_set(model.get(), &iter, COLUMN_LABEL, tr(criterion.label.data()), COLUMN_VALUE,
                           static_cast<int>(criterion.value), -1);
    }
    return model;
}

// The panel's border, on every side.
constexpr guint PANEL_BORDER = 12;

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

GtkWidget *new_heading() {
    GtkWidget *heading = gtk_label_new(nullptr);
    // Escaped, so that a translation shows markup characters as they are.
    raii::OwnedText markup = raii::take(g_markup_printf_escaped(
        "<span weight=\"bold\">%s</span>",
        // TRANSLATORS: The bold heading of the settings panel in Tools->Plugins->Configure.
        // Plain text: write "&" and "<" as they are. The panel is narrow; a short wording fits.
        tr("Choose your way to sort the Buddy List:")));
    gtk_label_set_markup(GTK_LABEL(heading), markup.get());
    gtk_label_set_line_wrap(GTK_LABEL(heading), TRUE);
    g_signal_connect_data(heading, "style-set", as_callback(heading_style_set_cb), nullptr, nullptr,
                          GConnectFlags(0));
    return heading;
}

GtkWidget *new_row_label(const char *msgid) {
    GtkWidget *label = gtk_label_new(tr(msgid));
    gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
    return label;
}

// The combo box on its stored criterion, connected only once it holds it so
// that building the panel writes nothing.
GtkWidget *new_criterion_combo(GtkTreeModel *model, const char *pref) {
    GtkWidget *combo = gtk_combo_box_new_with_model(model);
    GtkCellRenderer *renderer = gtk_cell_renderer_text_new();
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), renderer, FALSE);
    gtk_cell_layout_set_attributes(GTK_CELL_LAYOUT(combo), renderer, "text", COLUMN_LABEL, nullptr);
    GtkTreeIter iter;
    // A value no row carries leaves the box empty until the user chooses.
    if (find_criterion_row(model, purple_prefs_get_int(pref), &iter))
        gtk_combo_box_set_active_iter(GTK_COMBO_BOX(combo), &iter);
    g_signal_connect_data(combo, "changed", as_callback(criterion_changed_cb), host::text(pref),
                          nullptr, GConnectFlags(0));
    return combo;
}

GtkWidget *new_reverse_check(const char *pref) {
    // TRANSLATORS: A check button below each criterion of the settings panel: sorts by that
    // one criterion in the opposite order (Z to A, offline first, ...). All three rows
    // share this text, so give it no access key ("_"): one key for three buttons only
    // moves the focus among them.
    GtkWidget *check = gtk_check_button_new_with_mnemonic(tr("Reverse"));
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), purple_prefs_get_bool(pref));
    g_signal_connect_data(check, "toggled", as_callback(reverse_toggled_cb), host::text(pref), nullptr,
                          GConnectFlags(0));
    return check;
}

// An icon alone says nothing to a screen reader or to a user who hovers it:
// the button is named for what its hint explains.
GtkWidget *new_info_button() {
    GtkWidget *button = gtk_button_new();
    gtk_button_set_image(GTK_BUTTON(button), gtk_image_new_from_stock(GTK_STOCK_INFO, GTK_ICON_SIZE_MENU));
    // TRANSLATORS: The tooltip and the name read by screen readers of the info button
    // beside a criterion set to "Account"; it opens the hint on the order of the accounts.
    const char *purpose = tr("How to change the order of the accounts");
    gtk_widget_set_tooltip_text(button, purpose);
    atk_object_set_name(gtk_widget_get_accessible(button), purpose);
    return button;
}

void remember_info_button(std::size_t row, GtkWidget *button) {
    GtkWidget *&slot = info_buttons[row];
    // The earlier panel's button may outlive this build; its going must not
    // clear the slot that now holds this one.
    if (slot) g_object_remove_weak_pointer(G_OBJECT(slot), reinterpret_cast<gpointer *>(&slot));
    slot = button;
    g_object_add_weak_pointer(G_OBJECT(button), reinterpret_cast<gpointer *>(&slot));
}

}  // namespace

gboolean find_criterion_row(GtkTreeModel *model, int value, GtkTreeIter *iter) noexcept {
    if (!model || !iter || !gtk_tree_model_get_iter_first(model, iter)) return FALSE;
    do {
        int row_value = CRITERION_NONE;
        gtk_tree_model_get(model, iter, COLUMN_VALUE, &row_value, -1);
        if (row_value == value) return TRUE;
    } while (gtk_tree_model_iter_next(model, iter));
    return FALSE;
}

GtkWidget *get_config_frame(PurplePlugin *) noexcept {
    OwnedStore store = new_criterion_model();
    GtkTreeModel *model = GTK_TREE_MODEL(store.get());

    GtkWidget *box = gtk_vbox_new(FALSE, 18);
    gtk_container_set_border_width(GTK_CONTAINER(box), PANEL_BORDER);
    gtk_container_add(GTK_CONTAINER(box), new_heading());

    GtkWidget *table = gtk_table_new(3, 2, FALSE);
    gtk_table_set_row_spacings(GTK_TABLE(table), 5);
    gtk_table_set_col_spacings(GTK_TABLE(table), 5);
    gtk_container_add(GTK_CONTAINER(box), table);

    for (std::size_t row = 0; row < std::size(PANEL_ROWS); ++row) {
        const guint top = PANEL_ROWS[row].top;
        const CriterionPrefs &prefs = CRITERION_PREFS[row];
        GtkTable *cells = GTK_TABLE(table);
        GtkWidget *label = new_row_label(PANEL_ROWS[row].label);
        GtkWidget *combo = new_criterion_combo(model, prefs.criterion);
        // The label names its combo box for assistive technology ("First:
        // Name") and hands it the focus.
        gtk_label_set_mnemonic_widget(GTK_LABEL(label), combo);
        gtk_table_attach_defaults(cells, label, 0, 1, top, top + 1);
        gtk_table_attach_defaults(cells, combo, 1, 2, top, top + 1);
        gtk_table_attach_defaults(cells, new_reverse_check(prefs.reverse), 1, 2, top + 1, top + 2);
        GtkWidget *info = new_info_button();
        gtk_table_attach_defaults(cells, info, 2, 3, top, top + 1);
        g_signal_connect_data(info, "clicked", as_callback(show_account_order_info), nullptr, nullptr,
                              GConnectFlags(0));
        // The host shows everything; the fix-up then hides the buttons of
        // rows that are not Account. The table shows its children
        // last-attached first, so the run from the First row's button
        // comes after the others are shown, but only when that button was
        // hidden: if the host shows the panel again while First is Account,
        // the other rows' buttons must run it themselves.
        g_signal_connect_data(info, "show", as_callback(update_info_buttons), nullptr, nullptr,
                              GConnectFlags(0));
        remember_info_button(row, info);
    }
    return box;
}

}  // namespace orvane
