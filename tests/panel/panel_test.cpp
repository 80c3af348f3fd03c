// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The panel's widget tree, the state it shows for stored preferences, and
// what each choice writes.
#include <string>

#include "panel_fixture.h"
#include "pidgin_standin.h"

namespace paneltest {
namespace {

// The order in which every combo box lists the criteria, with the value
// each row stands for.
struct ModelRow {
    const char *label;
    // What the preference stores for the row, which is not the row's position in the list.
    // Choosing by label and then reading the preference is what lets a test tell the two apart.
    int value;
};
// Only "(Nothing)" and Account have a value equal to their zero-based position. Log Size, for one,
// is row 1 with value 7, and Status is row 9 with value 2, so code that stored the row index in
// place of the value would fail on the other eight.
constexpr ModelRow PANEL_ORDER[] = {
    {"(Nothing)", 0}, {"Log Size", 7},         {"Name", 1},     {"Last Name", 9},
    {"Online/Offline", 3}, {"On-/Offline Time", 6}, {"Priority", 5}, {"Protocol", 4},
    {"Account", 8},   {"Status", 2},
};
constexpr int ACCOUNT = 8;
// Indexed like Panel::rows and CRITERION_PREFS: 0 is First, 1 Second, 2 Last. One loop index can
// therefore address the widgets, the preference keys and the trace text together.
constexpr const char *ROW_LABELS[3] = {"First:", "Second:", "Last:"};

// T must be the exact C type of the child property, because the value is written through an
// untyped variadic pointer. Use gboolean and not bool for a flag: gboolean is an int, and writing
// it into a one-byte bool would overrun the variable. The closing nullptr ends the list of names.
template <typename T>
T child_property(GtkWidget *parent, GtkWidget *child, const char *name) {
    T value{};
    gtk_container_child_get(GTK_CONTAINER(parent), child, name, &value, nullptr);
    return value;
}

// The same rule for T holds here as for child_property. Strings go through string_property
// instead, since g_object_get hands out an allocated copy that someone has to free.
template <typename T>
T property(gpointer object, const char *name) {
    T value{};
    g_object_get(object, name, &value, nullptr);
    return value;
}

// Copies the text into a std::string so that the allocated original can be freed here. A null
// property becomes "(null)", which keeps it distinct from an empty string in a failed comparison.
std::string string_property(gpointer object, const char *name) {
    gchar *value = nullptr;
    g_object_get(object, name, &value, nullptr);
    std::string text = value ? value : "(null)";
    g_free(value);
    return text;
}

TEST_F(PanelTest, IsBuiltUnshownAndWritesNothing) {
    // Has to exist before build_frame runs, or writes made while the panel is being built would go
    // unrecorded.
    WriteRecorder recorder;
    GtkWidget *box = build_frame();
    ASSERT_NE(box, nullptr);
    // A new widget carries a floating reference that no container has claimed yet. Sinking it
    // makes this test the owner, so the box stays valid through the checks and through
    // gtk_widget_destroy, until the g_object_unref at the end.
    g_object_ref_sink(box);
    EXPECT_FALSE(gtk_widget_get_visible(box));
    // The returned list belongs to the caller but the widgets in it do not, hence g_list_free on
    // the list alone.
    GList *children = gtk_container_get_children(GTK_CONTAINER(box));
    for (GList *entry = children; entry; entry = entry->next) {
        EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(entry->data)));
        if (GTK_IS_TABLE(entry->data)) {
            GList *cells = gtk_container_get_children(GTK_CONTAINER(entry->data));
            // Three criterion rows of four widgets each: label, combo box, check button and info
            // button.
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

TEST_F(PanelTest, OuterBoxHoldsTheBoldHeadingAndTheTable) {
    Panel panel = open_panel();
    ASSERT_TRUE(GTK_IS_VBOX(panel.box));
    EXPECT_FALSE(gtk_box_get_homogeneous(GTK_BOX(panel.box)));
    EXPECT_EQ(gtk_box_get_spacing(GTK_BOX(panel.box)), 18);
    EXPECT_EQ(gtk_container_get_border_width(GTK_CONTAINER(panel.box)), 12u);
    for (GtkWidget *child : {panel.heading, panel.table}) {
        // gtk_container_add's packing on a box.
        EXPECT_TRUE(child_property<gboolean>(panel.box, child, "expand"));
        EXPECT_TRUE(child_property<gboolean>(panel.box, child, "fill"));
        EXPECT_EQ(child_property<guint>(panel.box, child, "padding"), 0u);
        EXPECT_EQ(child_property<GtkPackType>(panel.box, child, "pack-type"), GTK_PACK_START);
    }

    ASSERT_TRUE(GTK_IS_LABEL(panel.heading));
    // gtk_label_get_label returns the text with its markup, while gtk_label_get_text below returns
    // what is left once the markup is parsed. Checking both, along with use-markup, shows that the
    // span is interpreted and not displayed literally.
    EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(panel.heading)),
                 "<span weight=\"bold\">Choose your way to sort the Buddy List:</span>");
    EXPECT_TRUE(gtk_label_get_use_markup(GTK_LABEL(panel.heading)));
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(panel.heading)), "Choose your way to sort the Buddy List:");
    EXPECT_EQ(bold_runs(panel.heading), std::vector<std::string>{"Choose your way to sort the Buddy List:"});
    gfloat xalign = 0, yalign = 0;
    gtk_misc_get_alignment(GTK_MISC(panel.heading), &xalign, &yalign);
    EXPECT_FLOAT_EQ(xalign, 0.5f);  // GTK+'s default: none is set
    EXPECT_FLOAT_EQ(yalign, 0.5f);

    ASSERT_TRUE(GTK_IS_TABLE(panel.table));
    EXPECT_EQ(property<guint>(panel.table, "n-rows"), 6u);
    EXPECT_EQ(property<guint>(panel.table, "n-columns"), 3u);
    EXPECT_FALSE(gtk_table_get_homogeneous(GTK_TABLE(panel.table)));
    EXPECT_EQ(gtk_table_get_default_row_spacing(GTK_TABLE(panel.table)), 5u);
    EXPECT_EQ(gtk_table_get_default_col_spacing(GTK_TABLE(panel.table)), 5u);
}

TEST_F(PanelTest, TableCellsHoldTheRowsWidgets) {
    Panel panel = open_panel();
    ASSERT_NE(panel.table, nullptr);
    GList *cells = gtk_container_get_children(GTK_CONTAINER(panel.table));
    EXPECT_EQ(g_list_length(cells), 12u);
    g_list_free(cells);

    for (guint row = 0; row < 3; ++row) {
        SCOPED_TRACE(ROW_LABELS[row]);
        const CriterionRow &widgets = panel.rows[row];
        // Each criterion takes two table rows, the check button lying under its combo box. For
        // Last, row is 2 and top is 4, so its check button ends at 6, which matches the table's
        // six rows.
        const guint top = 2 * row;
        struct Cell {
            GtkWidget *widget;
            guint left, right, top, bottom;
        };
        // A cell spans from left to right and from top to bottom, the end being one past the start
        // for a widget of a single cell. For Second, top is 2: the combo box ends at column 2 and
        // row 3, its check button at column 2 and row 4.
        for (const Cell &cell : {Cell{widgets.label, 0, 1, top, top + 1}, Cell{widgets.combo, 1, 2, top, top + 1},
                                 Cell{widgets.check, 1, 2, top + 1, top + 2},
                                 Cell{widgets.info, 2, 3, top, top + 1}}) {
            // Stops the test on a missing widget before the property reads below would be given a
            // null child.
            ASSERT_NE(cell.widget, nullptr) << "nothing at " << cell.left << ", " << cell.top;
            EXPECT_EQ(child_property<guint>(panel.table, cell.widget, "right-attach"), cell.right);
            EXPECT_EQ(child_property<guint>(panel.table, cell.widget, "bottom-attach"), cell.bottom);
            // gtk_table_attach_defaults: expand and fill, no padding.
            const auto both = static_cast<GtkAttachOptions>(GTK_EXPAND | GTK_FILL);
            EXPECT_EQ(child_property<GtkAttachOptions>(panel.table, cell.widget, "x-options"), both);
            EXPECT_EQ(child_property<GtkAttachOptions>(panel.table, cell.widget, "y-options"), both);
            EXPECT_EQ(child_property<guint>(panel.table, cell.widget, "x-padding"), 0u);
            EXPECT_EQ(child_property<guint>(panel.table, cell.widget, "y-padding"), 0u);
        }

        ASSERT_TRUE(GTK_IS_LABEL(widgets.label));
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(widgets.label)), ROW_LABELS[row]);
        // An alignment lies between 0 and 1, so starting at -1 means a value that was never filled
        // in cannot pass as the expected 0.
        gfloat xalign = -1, yalign = -1;
        gtk_misc_get_alignment(GTK_MISC(widgets.label), &xalign, &yalign);
        EXPECT_FLOAT_EQ(xalign, 0.0f);
        EXPECT_FLOAT_EQ(yalign, 0.5f);

        ASSERT_TRUE(GTK_IS_COMBO_BOX(widgets.combo));
        // GtkComboBoxEntry derives from GtkComboBox, so the check above would accept one. This
        // rules out a box the user could type into.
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

        // Compares the exact type, because GTK_IS_BUTTON would also accept subclasses such as a
        // check button.
        ASSERT_EQ(G_OBJECT_TYPE(widgets.info), GTK_TYPE_BUTTON);
        EXPECT_EQ(gtk_button_get_label(GTK_BUTTON(widgets.info)), nullptr);
        GtkWidget *image = gtk_button_get_image(GTK_BUTTON(widgets.info));
        ASSERT_TRUE(GTK_IS_IMAGE(image));
        // gtk_image_get_stock applies only to an image stored as a stock item, so the storage type
        // is settled first. The stock name it returns belongs to the image and must not be freed.
        ASSERT_EQ(gtk_image_get_storage_type(GTK_IMAGE(image)), GTK_IMAGE_STOCK);
        gchar *stock = nullptr;
        GtkIconSize size = GTK_ICON_SIZE_INVALID;
        gtk_image_get_stock(GTK_IMAGE(image), &stock, &size);
        EXPECT_STREQ(stock, GTK_STOCK_INFO);
        EXPECT_EQ(size, GTK_ICON_SIZE_MENU);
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
    // A null parent counts the top-level rows. Asserting the count keeps the walk below in step
    // with the ten entries of PANEL_ORDER, so the iterator is valid at each read.
    ASSERT_EQ(gtk_tree_model_iter_n_children(model, nullptr), 10);
    GtkTreeIter iter;
    gtk_tree_model_get_iter_first(model, &iter);
    for (const ModelRow &expected : PANEL_ORDER) {
        gchar *label = nullptr;
        int value = -1;
        // Column numbers and pointers come in pairs, ended by -1. The string column yields an
        // allocated copy, which is why the label is freed in each round.
        gtk_tree_model_get(model, &iter, 0, &label, 1, &value, -1);
        EXPECT_STREQ(label, expected.label);
        EXPECT_EQ(value, expected.value) << expected.label;
        g_free(label);
        gtk_tree_model_iter_next(model, &iter);
    }

    // Each panel has a model of its own.
    Panel second = open_panel();
    // The first panel is still open here, so its model is alive and the second one cannot merely
    // have been given the same address.
    EXPECT_NE(gtk_combo_box_get_model(GTK_COMBO_BOX(second.rows[0].combo)), model);
}

// The recorder below sees a write that changes nothing, which the
// preference callbacks do not; the write still reaches libpurple.
TEST_F(PanelTest, WriteRecorderSeesWritesOfTheStoredValue) {
    // Sets up two writes without a change: First already holds 3, and Second's reverse is FALSE by
    // the default argument. Only the 5 for Last differs from the stored 0, so of three recorded
    // calls one reaches the preference callbacks and one refresh follows.
    store_prefs({3, 0, 0});
    WriteRecorder recorder;
    purple_prefs_set_int(orvane::PREF_SORT1, 3);
    purple_prefs_set_bool(orvane::PREF_SORT2_REVERSE, FALSE);
    purple_prefs_set_int(orvane::PREF_SORT3, 5);
    EXPECT_EQ(recorder.calls(),
              (std::vector<std::string>{orvane::PREF_SORT1, orvane::PREF_SORT2_REVERSE, orvane::PREF_SORT3}));
    EXPECT_EQ(written_keys(), std::vector<std::string>{orvane::PREF_SORT3});
    EXPECT_EQ(purple_prefs_get_int(orvane::PREF_SORT3), 5);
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
    // In "values far from their rows", 9, 7 and 2 belong to model rows 3, 1 and 9. A panel that
    // took the value for a row index would show Status, Protocol and Name instead. The values 12,
    // -1 and 100 match no model row and must leave the combo box without an active one.
    const Case cases[] = {
        {"defaults", {0, 0, 0}, {FALSE, FALSE, FALSE}, {"(Nothing)", "(Nothing)", "(Nothing)"}, {false, false, false}},
        {"First is Account", {8, 0, 0}, {FALSE, FALSE, FALSE}, {"Account", "(Nothing)", "(Nothing)"}, {true, false, false}},
        {"only Last is Account", {0, 0, 8}, {FALSE, FALSE, FALSE}, {"(Nothing)", "(Nothing)", "Account"}, {false, false, true}},
        {"only Second is Account", {1, 8, 2}, {FALSE, TRUE, FALSE}, {"Name", "Account", "Status"}, {false, true, false}},
        {"all Account", {8, 8, 8}, {TRUE, TRUE, TRUE}, {"Account", "Account", "Account"}, {true, true, true}},
        {"values far from their rows", {9, 7, 2}, {TRUE, FALSE, TRUE}, {"Last Name", "Log Size", "Status"}, {false, false, false}},
        {"Second out of range", {0, 12, 0}, {FALSE, FALSE, FALSE}, {"(Nothing)", "", "(Nothing)"}, {false, false, false}},
        {"out of range around Account", {-1, 8, 100}, {FALSE, FALSE, FALSE}, {"", "Account", ""}, {false, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        store_prefs(c.sorts, c.reverses);
        // Created after store_prefs so that the writes made to set up the case are not counted
        // against the panel.
        WriteRecorder recorder;
        Panel panel = open_panel();
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(ROW_LABELS[row]);
            EXPECT_EQ(active_label(panel.rows[row].combo), c.labels[row]);
            // active_label gives "" when no row is active; asking for the index as well excludes
            // an active row whose label happens to be empty.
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
            // Values outside the list count too: a stored 12 or -1 must still be there afterwards,
            // neither clamped nor reset to 0 by showing the panel.
            EXPECT_EQ(purple_prefs_get_int(CRITERION_PREFS[row].criterion), c.sorts[row]);
            EXPECT_EQ(purple_prefs_get_bool(CRITERION_PREFS[row].reverse), c.reverses[row]);
        }
        close_panel(panel);
    }
}

// Every criterion in every row, against other rows that hold Account and
// others that do not: the row writes the value of the chosen model row,
// re-sorts once, and its info button alone follows the choice.
TEST_F(PanelTest, ChoosingACriterionWritesItsValueAndTogglesOnlyItsButton) {
    // With 0 behind it, only the row under test can show an info button; with Account, the two
    // other buttons must stay visible while this one comes and goes. Together they catch a handler
    // that updates the wrong button or all of them.
    for (int background : {0, ACCOUNT}) {
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(std::string(ROW_LABELS[row]) + (background ? " among Account rows" : " among empty rows"));
            std::array<int, 3> sorts = {background, background, background};
            sorts[row] = 2;  // Status: the last model row, so that every label below is a change
            store_prefs(sorts);
            Panel panel = open_panel();
            for (const ModelRow &choice : PANEL_ORDER) {
                SCOPED_TRACE(choice.label);
                // Counts start afresh for each choice, so exactly one key and one refresh are
                // expected every time, whatever the earlier choices wrote.
                clear_counts();
                choose(panel.rows[row].combo, choice.label);
                EXPECT_EQ(purple_prefs_get_int(CRITERION_PREFS[row].criterion), choice.value);
                EXPECT_EQ(written_keys(), std::vector<std::string>{CRITERION_PREFS[row].criterion});
                EXPECT_EQ(standin::refresh_count(), 1);
                for (int other = 0; other < 3; ++other) {
                    // With Account in the background and Name chosen for Second, the values are 8,
                    // 1, 8: the buttons of First and Last are visible and Second's is hidden.
                    int expected = other == row ? choice.value : background;
                    EXPECT_EQ(visible(panel.rows[other].info), expected == ACCOUNT) << ROW_LABELS[other];
                }
            }
            close_panel(panel);
        }
    }
}

TEST_F(PanelTest, OutOfRangeValueIsReplacedByTheUsersChoice) {
    store_prefs({0, 12, 0});
    Panel panel = open_panel();
    // The stored 12 leaves this combo box without an active row, so the choice starts from none.
    // It must replace 12 with Protocol's value 4 in a single write.
    choose(panel.rows[1].combo, "Protocol");
    EXPECT_EQ(purple_prefs_get_int(CRITERION_PREFS[1].criterion), 4);
    EXPECT_EQ(pref_writes(), 1);
    EXPECT_EQ(active_label(panel.rows[1].combo), "Protocol");
}

TEST_F(PanelTest, ChangeWithoutActiveRowWritesNothing) {
    store_prefs({8, 8, 0});
    Panel panel = open_panel();
    // Emits "changed" with no active row.
    gtk_combo_box_set_active(GTK_COMBO_BOX(panel.rows[0].combo), -1);
    // Lets GTK+ finish anything the change queued, so that a late write or refresh would show up
    // in the checks below.
    drain_events();
    EXPECT_EQ(active_value(panel.rows[0].combo), -1);
    EXPECT_EQ(purple_prefs_get_int(CRITERION_PREFS[0].criterion), ACCOUNT);
    EXPECT_EQ(pref_writes(), 0);
    EXPECT_EQ(standin::refresh_count(), 0);
    // First keeps its info button although its combo box shows nothing, in line with the
    // preference, which still holds Account.
    EXPECT_EQ(info_visible(panel), (std::array<bool, 3>{true, true, false}));
}

// Each click writes the button's new state and re-sorts once, from either
// stored state, in every row, and touches nothing else.
TEST_F(PanelTest, ReverseWritesTheButtonsStateAndResortsEachTime) {
    // Account in Last alone gives the info buttons a mixed pattern, so the check after the clicks
    // would notice a button being shown as well as one being hidden.
    const std::array<int, 3> sorts = {3, 5, 8};
    for (gboolean stored : std::array<gboolean, 2>{FALSE, TRUE}) {
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(std::string(ROW_LABELS[row]) + (stored ? " stored TRUE" : " stored FALSE"));
            std::array<gboolean, 3> reverses = {FALSE, FALSE, FALSE};
            reverses[row] = stored;
            store_prefs(sorts, reverses);
            Panel panel = open_panel();
            // Three clicks cover both directions: from a stored FALSE they give TRUE, FALSE, TRUE,
            // and from a stored TRUE the opposite. A handler that wrote a constant, or toggled a
            // wrongly loaded state, would fail.
            for (gboolean expected : std::array<gboolean, 3>{!stored, stored, !stored}) {
                // The count is not cleared between clicks, so each one is measured against the
                // count just before it.
                int refreshes = standin::refresh_count();
                gtk_button_clicked(GTK_BUTTON(panel.rows[row].check));
                EXPECT_EQ(purple_prefs_get_bool(CRITERION_PREFS[row].reverse), expected);
                EXPECT_EQ(standin::refresh_count(), refreshes + 1);
            }
            // Every click changes the stored value, so the callbacks see the same key three times
            // and no other key.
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
