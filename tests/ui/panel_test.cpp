// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The panel's widget tree, the state it shows for stored preferences, and
// what each choice writes.
#include <string>

#include "panel_fixture.h"
#include "pidgin_standin.h"
#include "sort/criteria.h"

namespace paneltest {
namespace {

using namespace orvane;

// The order in which every combo box lists the criteria, with the value
// each row stands for.
struct ModelRow {
    const char *label;
    int value;
};
constexpr ModelRow PANEL_ORDER[] = {
    {"(Nothing)", CRITERION_NONE},
    {"Log Size", CRITERION_LOG_SIZE},
    {"Name", CRITERION_NAME},
    {"Last Name", CRITERION_LAST_NAME},
    {"Online/Offline", CRITERION_ONLINE},
    {"On-/Offline Time", CRITERION_ONLINE_TIME},
    {"Priority", CRITERION_PRIORITY},
    {"Protocol", CRITERION_PROTOCOL},
    {"Account", CRITERION_ACCOUNT},
    {"Status", CRITERION_STATUS},
};
constexpr const char *ROW_LABELS[3] = {"First:", "Second:", "Last:"};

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
            EXPECT_EQ(g_list_length(cells), 12u);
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

TEST_F(PanelTest, HeadingShowsInBoldAboveTheTable) {
    Panel panel = open_panel();
    ASSERT_TRUE(GTK_IS_LABEL(panel.heading));
    EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(panel.heading)),
                 "<span weight=\"bold\">Choose your way to sort the Buddy List:</span>");
    EXPECT_TRUE(gtk_label_get_use_markup(GTK_LABEL(panel.heading)));
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(panel.heading)), "Choose your way to sort the Buddy List:");
    EXPECT_EQ(bold_runs(panel.heading), std::vector<std::string>{"Choose your way to sort the Buddy List:"});
    gfloat xalign = 0, yalign = 0;
    gtk_misc_get_alignment(GTK_MISC(panel.heading), &xalign, &yalign);
    EXPECT_FLOAT_EQ(xalign, 0.5f);  // GTK+'s default: none is set
    EXPECT_FLOAT_EQ(yalign, 0.5f);

    const GtkAllocation box = allocation(panel.box), heading = allocation(panel.heading),
                        table = allocation(panel.table);
    EXPECT_LE(bottom(heading), table.y) << "the heading overlaps the table";
    for (const GtkAllocation &inside : {heading, table}) {
        EXPECT_GE(inside.x, box.x);
        EXPECT_GE(inside.y, box.y);
        EXPECT_LE(right(inside), right(box));
        EXPECT_LE(bottom(inside), bottom(box));
    }
}

// The end-to-end driver, like the fixture, finds each row's widgets by the
// cell their top left corner is attached at.
TEST_F(PanelTest, TableCellsHoldTheRowsWidgets) {
    Panel panel = open_panel();
    ASSERT_NE(panel.table, nullptr);
    GList *cells = gtk_container_get_children(GTK_CONTAINER(panel.table));
    EXPECT_EQ(g_list_length(cells), 12u);
    g_list_free(cells);

    for (guint row = 0; row < 3; ++row) {
        SCOPED_TRACE(ROW_LABELS[row]);
        const CriterionRow &widgets = panel.rows[row];
        ASSERT_TRUE(GTK_IS_LABEL(widgets.label));
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(widgets.label)), ROW_LABELS[row]);
        gfloat xalign = -1, yalign = -1;
        gtk_misc_get_alignment(GTK_MISC(widgets.label), &xalign, &yalign);
        EXPECT_FLOAT_EQ(xalign, 0.0f);
        EXPECT_FLOAT_EQ(yalign, 0.5f);

        ASSERT_TRUE(GTK_IS_COMBO_BOX(widgets.combo));
        EXPECT_FALSE(GTK_IS_COMBO_BOX_ENTRY(widgets.combo));
        GList *renderers = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(widgets.combo));
        ASSERT_EQ(g_list_length(renderers), 1u);
        ASSERT_TRUE(GTK_IS_CELL_RENDERER_TEXT(renderers->data));
        // The renderer shows column 0 of the active row, not its value.
        EXPECT_EQ(string_property(renderers->data, "text"), "(Nothing)");
        g_list_free(renderers);

        ASSERT_TRUE(GTK_IS_CHECK_BUTTON(widgets.check));
        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(widgets.check)), "Reverse");
        EXPECT_TRUE(gtk_button_get_use_underline(GTK_BUTTON(widgets.check)));

        ASSERT_EQ(G_OBJECT_TYPE(widgets.info), GTK_TYPE_BUTTON);
        EXPECT_EQ(gtk_button_get_label(GTK_BUTTON(widgets.info)), nullptr);
        GtkWidget *image = gtk_button_get_image(GTK_BUTTON(widgets.info));
        ASSERT_TRUE(GTK_IS_IMAGE(image));
        ASSERT_EQ(gtk_image_get_storage_type(GTK_IMAGE(image)), GTK_IMAGE_STOCK);
        gchar *stock = nullptr;
        gtk_image_get_stock(GTK_IMAGE(image), &stock, nullptr);
        EXPECT_STREQ(stock, GTK_STOCK_INFO);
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
    ASSERT_EQ(gtk_tree_model_iter_n_children(model, nullptr), 10);
    GtkTreeIter iter;
    gtk_tree_model_get_iter_first(model, &iter);
    for (const ModelRow &expected : PANEL_ORDER) {
        gchar *label = nullptr;
        int value = -1;
        gtk_tree_model_get(model, &iter, 0, &label, 1, &value, -1);
        EXPECT_STREQ(label, expected.label);
        EXPECT_EQ(value, expected.value) << expected.label;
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
        std::array<const char *, 3> labels;  // "" for no active row
        std::array<bool, 3> info;
    };
    constexpr int NONE = CRITERION_NONE, ACCOUNT = CRITERION_ACCOUNT;
    const Case cases[] = {
        {"defaults", {NONE, NONE, NONE}, {FALSE, FALSE, FALSE}, {"(Nothing)", "(Nothing)", "(Nothing)"}, {false, false, false}},
        {"First is Account", {ACCOUNT, NONE, NONE}, {FALSE, FALSE, FALSE}, {"Account", "(Nothing)", "(Nothing)"}, {true, false, false}},
        {"only Last is Account", {NONE, NONE, ACCOUNT}, {FALSE, FALSE, FALSE}, {"(Nothing)", "(Nothing)", "Account"}, {false, false, true}},
        {"only Second is Account", {CRITERION_NAME, ACCOUNT, CRITERION_STATUS}, {FALSE, TRUE, FALSE}, {"Name", "Account", "Status"}, {false, true, false}},
        {"all Account", {ACCOUNT, ACCOUNT, ACCOUNT}, {TRUE, TRUE, TRUE}, {"Account", "Account", "Account"}, {true, true, true}},
        {"values far from their rows", {CRITERION_LAST_NAME, CRITERION_LOG_SIZE, CRITERION_STATUS}, {TRUE, FALSE, TRUE}, {"Last Name", "Log Size", "Status"}, {false, false, false}},
        {"Second out of range", {NONE, 12, NONE}, {FALSE, FALSE, FALSE}, {"(Nothing)", "", "(Nothing)"}, {false, false, false}},
        {"out of range around Account", {-1, ACCOUNT, 100}, {FALSE, FALSE, FALSE}, {"", "Account", ""}, {false, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        store_prefs(c.sorts, c.reverses);
        WriteRecorder recorder;
        Panel panel = open_panel();
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(ROW_LABELS[row]);
            EXPECT_EQ(active_label(panel.rows[row].combo), c.labels[row]);
            if (!*c.labels[row]) {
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
        const char *label;  // "" for no active row
    };
    std::vector<Stored> stored;
    for (const ModelRow &row : PANEL_ORDER) stored.push_back({row.value, row.label});
    for (int value : {CRITERION_COUNT, -1, G_MININT, G_MAXINT}) stored.push_back({value, ""});
    for (int row = 0; row < 3; ++row) {
        for (const Stored &s : stored) {
            SCOPED_TRACE(std::string(ROW_LABELS[row]) + " holding " + std::to_string(s.value));
            std::array<int, 3> sorts = {CRITERION_NAME, CRITERION_NAME, CRITERION_NAME};
            sorts[row] = s.value;
            store_prefs(sorts);
            Panel panel = open_panel();
            EXPECT_EQ(active_label(panel.rows[row].combo), s.label);
            EXPECT_EQ(active_value(panel.rows[row].combo), *s.label ? s.value : -1);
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
            for (const ModelRow &choice : PANEL_ORDER) {
                SCOPED_TRACE(choice.label);
                clear_counts();
                choose(panel.rows[row].combo, choice.label);
                EXPECT_EQ(purple_prefs_get_int(CRITERION_PREFS[row].criterion), choice.value);
                EXPECT_EQ(written_keys(), std::vector<std::string>{CRITERION_PREFS[row].criterion});
                EXPECT_EQ(standin::refresh_count(), 1);
                for (int other = 0; other < 3; ++other) {
                    int expected = other == row ? choice.value : background;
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
    choose(panel.rows[1].combo, "Protocol");
    EXPECT_EQ(purple_prefs_get_int(CRITERION_PREFS[1].criterion), CRITERION_PROTOCOL);
    EXPECT_EQ(pref_writes(), 1);
    EXPECT_EQ(active_label(panel.rows[1].combo), "Protocol");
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
