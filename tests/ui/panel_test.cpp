// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The panel's widget tree, the state it shows for stored preferences, and
// what each choice writes.
#include <cstring>
#include <iterator>
#include <string>

#include "panel_fixture.h"
#include "pidgin_standin.h"
#include "i18n.h"
#include "sort/criteria.h"
#include "ui/labels.h"
#include "ui/texts.h"

namespace paneltest {
namespace {

using namespace orvane;

// The order in which every combo box lists the criteria; their labels are
// the module's own (ui/labels.h), as the user reads them.
constexpr SortCriterion PANEL_ORDER[] = {
    CRITERION_NONE,   CRITERION_LOG_SIZE, CRITERION_NAME,     CRITERION_LAST_NAME, CRITERION_ONLINE,
    CRITERION_ONLINE_TIME, CRITERION_PRIORITY, CRITERION_PROTOCOL, CRITERION_ACCOUNT, CRITERION_STATUS,
};

// What a combo box shows for a criterion: its translated label.
std::string shown(int criterion) {
    const char *msgid = criterion_label(criterion);
    return msgid ? tr(msgid) : "";
}

std::string string_property(gpointer object, const char *name) {
    gchar *value = nullptr;
    g_object_get(object, name, &value, nullptr);
    std::string text = value ? value : "(null)";
    g_free(value);
    return text;
}

GtkAllocation allocation(GtkWidget *widget) {
    GtkAllocation at{};
    gtk_widget_get_allocation(widget, &at);
    return at;
}

int right(const GtkAllocation &at) { return at.x + at.width; }
int bottom(const GtkAllocation &at) { return at.y + at.height; }

// Each criterion row: its label, combo box, check button and info button.
constexpr guint CELLS = 4 * ROW_COUNT;

TEST_F(PanelTest, IsBuiltUnshownAndWritesNothing) {
    WriteRecorder recorder;
    GtkWidget *box = build_frame();
    ASSERT_NE(box, nullptr);
    g_object_ref_sink(box);
    EXPECT_FALSE(gtk_widget_get_visible(box));
    GList *children = gtk_container_get_children(GTK_CONTAINER(box));
    for (GList *entry = children; entry; entry = entry->next) {
        EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(entry->data)));
        if (GTK_IS_TABLE(entry->data)) {
            GList *cells = gtk_container_get_children(GTK_CONTAINER(entry->data));
            EXPECT_EQ(g_list_length(cells), CELLS);
            for (GList *cell = cells; cell; cell = cell->next)
                EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(cell->data)))
                    << G_OBJECT_TYPE_NAME(cell->data) << " shown by the module";
            g_list_free(cells);
        }
    }
    g_list_free(children);
    EXPECT_EQ(recorder.calls(), std::vector<std::string>{});
    EXPECT_EQ(pref_writes(), 0);
    EXPECT_EQ(standin::refresh_count(), 0);
    gtk_widget_destroy(box);
    g_object_unref(box);
}

// Where a label draws its text, and how wide and high the text is.
GtkAllocation text_at(GtkWidget *label) {
    GtkAllocation at{};
    gtk_label_get_layout_offsets(GTK_LABEL(label), &at.x, &at.y);
    pango_layout_get_pixel_size(gtk_label_get_layout(GTK_LABEL(label)), &at.width, &at.height);
    return at;
}

// Gives the panel more room than it asks for, as a wide host dialog does.
void widen(const Panel &panel, int extra) {
    GtkAllocation wider = allocation(panel.box);
    wider.width += extra;
    gtk_widget_size_allocate(panel.box, &wider);
}

TEST_F(PanelTest, HeadingShowsInBoldCentredAboveTheTable) {
    Panel panel = open_panel();
    ASSERT_TRUE(GTK_IS_LABEL(panel.heading));
    EXPECT_EQ(gtk_label_get_text(GTK_LABEL(panel.heading)), std::string(tr(PANEL_HEADING)));
    EXPECT_EQ(bold_runs(panel.heading), std::vector<std::string>{tr(PANEL_HEADING)});

    const GtkAllocation box = allocation(panel.box), heading = allocation(panel.heading),
                        table = allocation(panel.table);
    EXPECT_LE(bottom(heading), table.y) << "the heading overlaps the table";
    for (const GtkAllocation &inside : {heading, table}) {
        EXPECT_GE(inside.x, box.x);
        EXPECT_GE(inside.y, box.y);
        EXPECT_LE(right(inside), right(box));
        EXPECT_LE(bottom(inside), bottom(box));
    }
    // In a wider dialog the heading stays in the middle of the panel.
    widen(panel, 200);
    const GtkAllocation room = allocation(panel.heading), text = text_at(panel.heading);
    EXPECT_NEAR(text.x - room.x, right(room) - right(text), 1) << "the heading is not centred";
}

// The panel keeps a 12-px margin on every side, as Pidgin's own
// configuration pages do: nothing it shows touches the dialog's frame.
TEST_F(PanelTest, ContentKeepsTwelvePixelsFromEveryEdge) {
    store_prefs({CRITERION_ACCOUNT, CRITERION_ACCOUNT, CRITERION_ACCOUNT});
    Panel panel = open_panel();
    ASSERT_NE(panel.table, nullptr);
    const GtkAllocation box = allocation(panel.box), heading = allocation(panel.heading),
                        table = allocation(panel.table);
    EXPECT_EQ(heading.y - box.y, 12) << "above the heading";
    EXPECT_EQ(bottom(box) - bottom(table), 12) << "below the table";
    for (const GtkAllocation &inside : {heading, table}) {
        EXPECT_EQ(inside.x - box.x, 12) << "left";
        EXPECT_EQ(right(box) - right(inside), 12) << "right";
    }
}

// The texts a combo box shows for its active row, from whatever draws its
// cells.
std::vector<std::string> shown_texts(GtkWidget *combo) {
    std::vector<std::string> texts;
    GList *renderers = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo));
    for (GList *entry = renderers; entry; entry = entry->next)
        if (GTK_IS_CELL_RENDERER_TEXT(entry->data)) {
            gboolean drawn = FALSE;
            g_object_get(entry->data, "visible", &drawn, nullptr);
            if (drawn) texts.push_back(string_property(entry->data, "text"));
        }
    g_list_free(renderers);
    return texts;
}

// The pixels of the icon a GtkImage shows, however it holds it.
GdkPixbuf *shown_icon(GtkWidget *image) {
    GtkImage *icon = GTK_IMAGE(image);
    GtkIconSize size = GTK_ICON_SIZE_INVALID;
    switch (gtk_image_get_storage_type(icon)) {
    case GTK_IMAGE_STOCK: {
        gchar *stock = nullptr;
        gtk_image_get_stock(icon, &stock, &size);
        return gtk_widget_render_icon(image, stock, size, nullptr);
    }
    case GTK_IMAGE_PIXBUF: return GDK_PIXBUF(g_object_ref(gtk_image_get_pixbuf(icon)));
    case GTK_IMAGE_ICON_NAME: {
        const gchar *name = nullptr;
        gtk_image_get_icon_name(icon, &name, &size);
        gint width = 0, height = 0;
        gtk_icon_size_lookup(size, &width, &height);
        return gtk_icon_theme_load_icon(gtk_icon_theme_get_default(), name, width, GtkIconLookupFlags(0), nullptr);
    }
    default: return nullptr;
    }
}

bool same_pixels(GdkPixbuf *a, GdkPixbuf *b) {
    if (!a || !b) return false;
    const int height = gdk_pixbuf_get_height(a), stride = gdk_pixbuf_get_rowstride(a);
    if (gdk_pixbuf_get_width(a) != gdk_pixbuf_get_width(b) || height != gdk_pixbuf_get_height(b) ||
        stride != gdk_pixbuf_get_rowstride(b) || gdk_pixbuf_get_n_channels(a) != gdk_pixbuf_get_n_channels(b))
        return false;
    const int row = gdk_pixbuf_get_width(a) * gdk_pixbuf_get_n_channels(a);
    for (int y = 0; y < height; ++y)
        if (std::memcmp(gdk_pixbuf_get_pixels(a) + y * stride, gdk_pixbuf_get_pixels(b) + y * stride, row)) return false;
    return true;
}

// The image a button shows, wherever GTK+ packs it; null for none.
GtkWidget *image_in(GtkWidget *widget) {
    if (GTK_IS_IMAGE(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkWidget *found = nullptr;
    GList *children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList *entry = children; entry && !found; entry = entry->next) found = image_in(GTK_WIDGET(entry->data));
    g_list_free(children);
    return found;
}

// The labels a widget shows inside it.
std::vector<std::string> texts_in(GtkWidget *widget) {
    std::vector<std::string> texts;
    if (GTK_IS_LABEL(widget) && gtk_widget_get_mapped(widget) && *gtk_label_get_text(GTK_LABEL(widget)))
        texts.push_back(gtk_label_get_text(GTK_LABEL(widget)));
    if (!GTK_IS_CONTAINER(widget)) return texts;
    GList *children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList *entry = children; entry; entry = entry->next)
        for (const std::string &text : texts_in(GTK_WIDGET(entry->data))) texts.push_back(text);
    g_list_free(children);
    return texts;
}

// What each row shows: its label flush left and level with the combo box,
// the combo box the label of its criterion (never the stored number), the
// check button its text, and the info button the theme's info icon at menu
// size and no text.
TEST_F(PanelTest, EachRowShowsItsLabelChoiceReverseAndInfoIcon) {
    store_prefs({CRITERION_ACCOUNT, CRITERION_ACCOUNT, CRITERION_ACCOUNT});
    Panel panel = open_panel();
    ASSERT_NE(panel.table, nullptr);
    widen(panel, 200);
    for (guint row = 0; row < ROW_COUNT; ++row) {
        SCOPED_TRACE(ROW_LABELS[row]);
        const CriterionRow &widgets = panel.rows[row];
        ASSERT_TRUE(widgets.label && widgets.combo && widgets.check && widgets.info);
        EXPECT_EQ(texts_in(widgets.label), std::vector<std::string>{tr(ROW_LABELS[row])});
        const GtkAllocation cell = allocation(widgets.label), text = text_at(widgets.label),
                            combo = allocation(widgets.combo);
        EXPECT_EQ(text.x, cell.x) << "the label is not flush left";
        EXPECT_NEAR(2 * text.y + text.height, 2 * combo.y + combo.height, 2) << "the label is not level with its box";

        EXPECT_EQ(shown_texts(widgets.combo), std::vector<std::string>{shown(CRITERION_ACCOUNT)});
        EXPECT_EQ(texts_in(widgets.check), std::vector<std::string>{tr(REVERSE_LABEL)});

        EXPECT_EQ(texts_in(widgets.info), std::vector<std::string>{});
        GtkWidget *image = image_in(widgets.info);
        ASSERT_NE(image, nullptr) << "the info button shows no icon";
        EXPECT_TRUE(gtk_widget_get_mapped(image));
        GdkPixbuf *icon = shown_icon(image);
        GdkPixbuf *info = gtk_widget_render_icon(image, GTK_STOCK_INFO, GTK_ICON_SIZE_MENU, nullptr);
        EXPECT_TRUE(same_pixels(icon, info)) << "not the info icon at menu size";
        const GtkAllocation drawn = allocation(image), button = allocation(widgets.info);
        EXPECT_GE(drawn.width, gdk_pixbuf_get_width(info));
        EXPECT_GE(drawn.height, gdk_pixbuf_get_height(info));
        EXPECT_TRUE(drawn.x >= button.x && right(drawn) <= right(button) && drawn.y >= button.y &&
                    bottom(drawn) <= bottom(button));
        if (icon) g_object_unref(icon);
        g_object_unref(info);
    }
}

// What the user sees of each row: its label, combo box and info button side
// by side, its "Reverse" box below the combo box and as wide, the rows one
// below the other, every widget given what it asks for; and a panel given
// more room than it asks spreads its table over all of it.
TEST_F(PanelTest, RowsShowSideBySideWithReverseBelowAndSpreadOverTheRoom) {
    store_prefs({CRITERION_ACCOUNT, CRITERION_ACCOUNT, CRITERION_ACCOUNT});
    Panel panel = open_panel();
    ASSERT_NE(panel.table, nullptr);
    const GtkAllocation asked = allocation(panel.box);
    for (int extra : {0, 150}) {
        SCOPED_TRACE(extra ? "more room" : "the room asked for");
        if (extra) {
            GtkAllocation wider = asked;
            wider.width += extra;
            wider.height += extra;
            gtk_widget_size_allocate(panel.box, &wider);
        }
        const GtkAllocation table = allocation(panel.table);
        int previous_bottom = table.y;
        for (guint row = 0; row < 3; ++row) {
            SCOPED_TRACE(ROW_LABELS[row]);
            const CriterionRow &widgets = panel.rows[row];
            ASSERT_TRUE(widgets.label && widgets.combo && widgets.check && widgets.info);
            for (GtkWidget *widget : {widgets.label, widgets.combo, widgets.check, widgets.info}) {
                GtkRequisition wanted{};
                gtk_widget_get_child_requisition(widget, &wanted);
                const GtkAllocation at = allocation(widget);
                EXPECT_GE(at.width, wanted.width) << G_OBJECT_TYPE_NAME(widget);
                EXPECT_GE(at.height, wanted.height) << G_OBJECT_TYPE_NAME(widget);
            }
            const GtkAllocation label = allocation(widgets.label), combo = allocation(widgets.combo),
                                check = allocation(widgets.check), info = allocation(widgets.info);
            EXPECT_LE(right(label), combo.x);
            EXPECT_LE(right(combo), info.x);
            for (const GtkAllocation &beside : {label, info}) {
                EXPECT_EQ(beside.y, combo.y);
                EXPECT_EQ(beside.height, combo.height);
            }
            EXPECT_GE(check.y, bottom(combo));
            EXPECT_EQ(check.x, combo.x);
            EXPECT_EQ(check.width, combo.width);
            EXPECT_GE(label.y, previous_bottom);
            previous_bottom = bottom(check);
            EXPECT_EQ(label.x, table.x);
            EXPECT_EQ(right(info), right(table));
        }
        EXPECT_EQ(previous_bottom, bottom(table));
        if (extra) {
            EXPECT_GE(table.width, asked.width) << "the table does not take the room";
        }
    }
}

TEST_F(PanelTest, EveryComboBoxListsTheCriteriaInPanelOrderFromOneModel) {
    Panel panel = open_panel();
    GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(panel.rows[0].combo));
    ASSERT_TRUE(GTK_IS_LIST_STORE(model));
    EXPECT_EQ(gtk_combo_box_get_model(GTK_COMBO_BOX(panel.rows[1].combo)), model);
    EXPECT_EQ(gtk_combo_box_get_model(GTK_COMBO_BOX(panel.rows[2].combo)), model);
    ASSERT_EQ(gtk_tree_model_get_n_columns(model), 2);
    EXPECT_EQ(gtk_tree_model_get_column_type(model, 0), G_TYPE_STRING);
    EXPECT_EQ(gtk_tree_model_get_column_type(model, 1), G_TYPE_INT);
    // Every criterion, once, in the panel's order: a new one needs its
    // place in PANEL_ORDER.
    EXPECT_EQ(std::size(PANEL_ORDER), std::size_t{CRITERION_COUNT}) << "criteria the panel's order leaves out";
    ASSERT_EQ(gtk_tree_model_iter_n_children(model, nullptr), CRITERION_COUNT);
    GtkTreeIter iter;
    gtk_tree_model_get_iter_first(model, &iter);
    for (SortCriterion expected : PANEL_ORDER) {
        gchar *label = nullptr;
        int value = -1;
        gtk_tree_model_get(model, &iter, 0, &label, 1, &value, -1);
        EXPECT_EQ(label ? label : "", shown(expected));
        EXPECT_EQ(value, expected) << shown(expected);
        g_free(label);
        gtk_tree_model_iter_next(model, &iter);
    }

    // Each panel has a model of its own.
    Panel second = open_panel();
    EXPECT_NE(gtk_combo_box_get_model(GTK_COMBO_BOX(second.rows[0].combo)), model);
}

// The recorder below sees a write that changes nothing, which the
// preference callbacks do not; the write still reaches libpurple.
TEST_F(PanelTest, WriteRecorderSeesWritesOfTheStoredValue) {
    store_prefs({CRITERION_ONLINE, CRITERION_NONE, CRITERION_NONE});
    WriteRecorder recorder;
    purple_prefs_set_int(orvane::PREF_SORT1, CRITERION_ONLINE);
    purple_prefs_set_bool(orvane::PREF_SORT2_REVERSE, FALSE);
    purple_prefs_set_int(orvane::PREF_SORT3, CRITERION_PRIORITY);
    EXPECT_EQ(recorder.calls(),
              (std::vector<std::string>{orvane::PREF_SORT1, orvane::PREF_SORT2_REVERSE, orvane::PREF_SORT3}));
    EXPECT_EQ(written_keys(), std::vector<std::string>{orvane::PREF_SORT3});
    EXPECT_EQ(purple_prefs_get_int(orvane::PREF_SORT3), CRITERION_PRIORITY);
    EXPECT_EQ(standin::refresh_count(), 1);
}

// What the panel shows for what the preferences hold: building and showing
// it writes nothing and re-sorts nothing, whatever they hold.
TEST_F(PanelTest, ShowsTheStoredPreferencesAndWritesNothing) {
    struct Case {
        const char *what;
        std::array<int, 3> sorts;
        std::array<gboolean, 3> reverses;
        std::array<bool, 3> info;
    };
    constexpr int NONE = CRITERION_NONE, ACCOUNT = CRITERION_ACCOUNT;
    const Case cases[] = {
        {"defaults", {NONE, NONE, NONE}, {FALSE, FALSE, FALSE}, {false, false, false}},
        {"First is Account", {ACCOUNT, NONE, NONE}, {FALSE, FALSE, FALSE}, {true, false, false}},
        {"only Last is Account", {NONE, NONE, ACCOUNT}, {FALSE, FALSE, FALSE}, {false, false, true}},
        {"only Second is Account", {CRITERION_NAME, ACCOUNT, CRITERION_STATUS}, {FALSE, TRUE, FALSE}, {false, true, false}},
        {"all Account", {ACCOUNT, ACCOUNT, ACCOUNT}, {TRUE, TRUE, TRUE}, {true, true, true}},
        {"values far from their rows", {CRITERION_LAST_NAME, CRITERION_LOG_SIZE, CRITERION_STATUS}, {TRUE, FALSE, TRUE}, {false, false, false}},
        {"Second out of range", {NONE, 12, NONE}, {FALSE, FALSE, FALSE}, {false, false, false}},
        {"out of range around Account", {-1, ACCOUNT, 100}, {FALSE, FALSE, FALSE}, {false, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        store_prefs(c.sorts, c.reverses);
        WriteRecorder recorder;
        Panel panel = open_panel();
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(ROW_LABELS[row]);
            EXPECT_EQ(active_label(panel.rows[row].combo), shown(c.sorts[row]));
            if (!criterion_label(c.sorts[row])) {
                EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(panel.rows[row].combo)), -1);
            }
            EXPECT_EQ(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(panel.rows[row].check)), c.reverses[row]);
            EXPECT_TRUE(visible(panel.rows[row].label));
            EXPECT_TRUE(visible(panel.rows[row].combo));
            EXPECT_TRUE(visible(panel.rows[row].check));
        }
        EXPECT_EQ(info_visible(panel), c.info);
        // The host may show it all again; the buttons settle the same way.
        gtk_widget_show_all(panel.window);
        EXPECT_EQ(info_visible(panel), c.info);

        EXPECT_EQ(recorder.calls(), std::vector<std::string>{});
        EXPECT_EQ(pref_writes(), 0);
        EXPECT_EQ(standin::refresh_count(), 0);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(purple_prefs_get_int(CRITERION_PREFS[row].criterion), c.sorts[row]);
            EXPECT_EQ(purple_prefs_get_bool(CRITERION_PREFS[row].reverse), c.reverses[row]);
        }
        close_panel(panel);
    }
}

// Each stored criterion, in each row, puts that row's combo box on the one
// model row that carries its value; a value no model row carries, however
// far out, leaves the box without an active row.
TEST_F(PanelTest, EachRowShowsTheModelRowOfItsStoredValue) {
    struct Stored {
        int value;
        std::string label;  // "" for no active row
    };
    std::vector<Stored> stored;
    for (SortCriterion criterion : PANEL_ORDER) stored.push_back({criterion, shown(criterion)});
    for (int value : {static_cast<int>(CRITERION_COUNT), -1, G_MININT, G_MAXINT}) stored.push_back({value, ""});
    for (int row = 0; row < 3; ++row) {
        for (const Stored &s : stored) {
            SCOPED_TRACE(std::string(ROW_LABELS[row]) + " holding " + std::to_string(s.value));
            std::array<int, 3> sorts = {CRITERION_NAME, CRITERION_NAME, CRITERION_NAME};
            sorts[row] = s.value;
            store_prefs(sorts);
            Panel panel = open_panel();
            EXPECT_EQ(active_label(panel.rows[row].combo), s.label);
            EXPECT_EQ(active_value(panel.rows[row].combo), s.label.empty() ? -1 : s.value);
            EXPECT_EQ(pref_writes(), 0);
            close_panel(panel);
        }
    }
}

// Every criterion in every row, against other rows that hold Account and
// others that do not: the row writes the value of the chosen model row,
// re-sorts once, and its info button alone follows the choice.
TEST_F(PanelTest, ChoosingACriterionWritesItsValueAndTogglesOnlyItsButton) {
    for (int background : {CRITERION_NONE, CRITERION_ACCOUNT}) {
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(std::string(ROW_LABELS[row]) + (background ? " among Account rows" : " among empty rows"));
            std::array<int, 3> sorts = {background, background, background};
            sorts[row] = CRITERION_STATUS;  // the last model row, so that every label below is a change
            store_prefs(sorts);
            Panel panel = open_panel();
            for (SortCriterion choice : PANEL_ORDER) {
                SCOPED_TRACE(shown(choice));
                clear_counts();
                choose(panel.rows[row].combo, shown(choice).c_str());
                EXPECT_EQ(purple_prefs_get_int(CRITERION_PREFS[row].criterion), choice);
                EXPECT_EQ(written_keys(), std::vector<std::string>{CRITERION_PREFS[row].criterion});
                EXPECT_EQ(standin::refresh_count(), 1);
                for (int other = 0; other < 3; ++other) {
                    int expected = other == row ? static_cast<int>(choice) : background;
                    EXPECT_EQ(visible(panel.rows[other].info), expected == CRITERION_ACCOUNT) << ROW_LABELS[other];
                }
            }
            close_panel(panel);
        }
    }
}

TEST_F(PanelTest, OutOfRangeValueIsReplacedByTheUsersChoice) {
    store_prefs({CRITERION_NONE, 12, CRITERION_NONE});
    Panel panel = open_panel();
    choose(panel.rows[1].combo, shown(CRITERION_PROTOCOL).c_str());
    EXPECT_EQ(purple_prefs_get_int(CRITERION_PREFS[1].criterion), CRITERION_PROTOCOL);
    EXPECT_EQ(pref_writes(), 1);
    EXPECT_EQ(active_label(panel.rows[1].combo), shown(CRITERION_PROTOCOL));
}

TEST_F(PanelTest, ChangeWithoutActiveRowWritesNothing) {
    store_prefs({CRITERION_ACCOUNT, CRITERION_ACCOUNT, CRITERION_NONE});
    Panel panel = open_panel();
    // Emits "changed" with no active row.
    gtk_combo_box_set_active(GTK_COMBO_BOX(panel.rows[0].combo), -1);
    drain_events();
    EXPECT_EQ(active_value(panel.rows[0].combo), -1);
    EXPECT_EQ(purple_prefs_get_int(CRITERION_PREFS[0].criterion), CRITERION_ACCOUNT);
    EXPECT_EQ(pref_writes(), 0);
    EXPECT_EQ(standin::refresh_count(), 0);
    EXPECT_EQ(info_visible(panel), (std::array<bool, 3>{true, true, false}));
}

// Each click writes the button's new state and re-sorts once, from either
// stored state, in every row, and touches nothing else.
TEST_F(PanelTest, ReverseWritesTheButtonsStateAndResortsEachTime) {
    const std::array<int, 3> sorts = {CRITERION_ONLINE, CRITERION_PRIORITY, CRITERION_ACCOUNT};
    for (gboolean stored : std::array<gboolean, 2>{FALSE, TRUE}) {
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(std::string(ROW_LABELS[row]) + (stored ? " stored TRUE" : " stored FALSE"));
            std::array<gboolean, 3> reverses = {FALSE, FALSE, FALSE};
            reverses[row] = stored;
            store_prefs(sorts, reverses);
            Panel panel = open_panel();
            for (gboolean expected : std::array<gboolean, 3>{!stored, stored, !stored}) {
                int refreshes = standin::refresh_count();
                gtk_button_clicked(GTK_BUTTON(panel.rows[row].check));
                EXPECT_EQ(purple_prefs_get_bool(CRITERION_PREFS[row].reverse), expected);
                EXPECT_EQ(standin::refresh_count(), refreshes + 1);
            }
            EXPECT_EQ(written_keys(), std::vector<std::string>(3, CRITERION_PREFS[row].reverse));
            for (int other = 0; other < 3; ++other) {
                EXPECT_EQ(purple_prefs_get_int(CRITERION_PREFS[other].criterion), sorts[other]);
                if (other != row) {
                    EXPECT_FALSE(purple_prefs_get_bool(CRITERION_PREFS[other].reverse));
                }
            }
            // Reverse has nothing to do with the info buttons.
            EXPECT_EQ(info_visible(panel), (std::array<bool, 3>{false, false, true}));
            close_panel(panel);
        }
    }
}

}  // namespace
}  // namespace paneltest
