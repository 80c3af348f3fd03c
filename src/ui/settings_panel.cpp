// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "ui/settings_panel.h"

#include <iterator>
#include <memory>

#include "i18n.h"
#include "ui/callback.h"
#include "ui/panel_heading.h"
#include "plugin/preferences.h"
#include "keys.h"
#include "raii.h"
#include "ui/labels.h"
#include "ui/texts.h"

namespace orvane {
namespace {

// Columns of the criterion model.
constexpr int COLUMN_LABEL = 0;
constexpr int COLUMN_VALUE = 1;

// The table row each criterion row starts on: two table rows each, its
// label, combo box and info button on the first, its check button below.
// Its label is the same row of ROW_LABELS, its preferences that of
// CRITERION_PREFS.
constexpr guint top_of(std::size_t row) { return static_cast<guint>(2 * row); }
// Label, combo box and info button side by side.
constexpr guint TABLE_COLUMNS = 3;
constexpr guint TABLE_ROWS = top_of(ROW_COUNT);

static_assert(ROW_COUNT == std::size(CRITERION_PREFS));

// The info buttons of the panel built last, row by row. Each one is a weak
// pointer: the host destroys a panel without telling the module, and the
// reference then drops to null instead of outliving its button.
GtkWidget *info_buttons[ROW_COUNT] = {};

struct ObjectUnref {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};
// The module's own reference to the model, dropped once the combo boxes
// hold theirs.
using OwnedStore = std::unique_ptr<GtkListStore, ObjectUnref>;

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
    gtk_window_set_title(GTK_WINDOW(dialog), tr(HINT_TITLE));
    raii::OwnedText primary = raii::take(pidgin_make_pretty_arrows(tr(HINT_PRIMARY)));
    gtk_message_dialog_set_markup(GTK_MESSAGE_DIALOG(dialog), primary.get());
    // Not escaped: its bold tags are meant as markup.
    raii::OwnedText secondary = raii::take(pidgin_make_pretty_arrows(tr(HINT_SECONDARY)));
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

GtkWidget *new_row_label(const char *msgid) {
    GtkWidget *label = gtk_label_new(tr(msgid));
    gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
    return label;
}

// Puts `iter` on the first row of the criterion model whose value column
// holds `value`. FALSE for a value no row carries, an empty or null model,
// or a null iterator; a miss leaves the iterator on no row.
gboolean find_criterion_row(GtkTreeModel *model, int value, GtkTreeIter *iter) noexcept {
    if (!model || !iter || !gtk_tree_model_get_iter_first(model, iter)) return FALSE;
    do {
        int row_value = CRITERION_NONE;
        gtk_tree_model_get(model, iter, COLUMN_VALUE, &row_value, -1);
        if (row_value == value) return TRUE;
    } while (gtk_tree_model_iter_next(model, iter));
    return FALSE;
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
    GtkWidget *check = gtk_check_button_new_with_mnemonic(tr(REVERSE_LABEL));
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
    const char *purpose = tr(INFO_PURPOSE);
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

GtkWidget *get_config_frame(PurplePlugin *) noexcept {
    OwnedStore store = new_criterion_model();
    GtkTreeModel *model = GTK_TREE_MODEL(store.get());

    GtkWidget *box = gtk_vbox_new(FALSE, 18);
    gtk_container_set_border_width(GTK_CONTAINER(box), PANEL_BORDER);
    gtk_container_add(GTK_CONTAINER(box), new_panel_heading());

    GtkWidget *table = gtk_table_new(TABLE_ROWS, TABLE_COLUMNS, FALSE);
    gtk_table_set_row_spacings(GTK_TABLE(table), 5);
    gtk_table_set_col_spacings(GTK_TABLE(table), 5);
    gtk_container_add(GTK_CONTAINER(box), table);

    for (std::size_t row = 0; row < ROW_COUNT; ++row) {
        const guint top = top_of(row);
        const CriterionPrefs &prefs = CRITERION_PREFS[row];
        GtkTable *cells = GTK_TABLE(table);
        GtkWidget *label = new_row_label(ROW_LABELS[row]);
        GtkWidget *combo = new_criterion_combo(model, prefs.criterion);
        // The label names its combo box for assistive technology ("First:
        // Name"); its text has no access key, so no key is taken from the
        // host's dialog.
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
