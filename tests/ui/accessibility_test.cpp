// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The panel as assistive technology reads it, through ATK. GTK+ 2's ATK
// implementation is the gail module, which GTK+ loads at start-up when
// GTK_MODULES names it, as an accessible desktop session sets it
// (GTK_MODULES=gail:atk-bridge); this suite's environment does the same.
// Without it every widget answers with an ATK object that knows nothing.
#include <string>
#include <vector>

#include "panel_fixture.h"
#include "i18n.h"
#include "sort/criteria.h"
#include "ui/labels.h"
#include "ui/texts.h"

namespace paneltest {
namespace {

using orvane::CRITERION_ACCOUNT, orvane::CRITERION_NAME, orvane::CRITERION_LAST_NAME, orvane::CRITERION_PRIORITY,
    orvane::CRITERION_STATUS, orvane::ROW_LABELS, orvane::tr;
const std::string INFO_PURPOSE = tr(orvane::INFO_PURPOSE);

// A criterion's label as the panel shows it.
std::string shown(int criterion) { return tr(orvane::criterion_label(criterion)); }

std::string text(const gchar *value) { return value ? value : "(null)"; }

// The widgets whose accessibles a relation of `type` on `widget` points to.
std::vector<GtkWidget *> related(GtkWidget *widget, AtkRelationType type) {
    std::vector<GtkWidget *> targets;
    AtkRelationSet *set = atk_object_ref_relation_set(gtk_widget_get_accessible(widget));
    AtkRelation *relation = set ? atk_relation_set_get_relation_by_type(set, type) : nullptr;
    GPtrArray *objects = relation ? atk_relation_get_target(relation) : nullptr;
    for (guint i = 0; objects && i < objects->len; ++i) {
        auto *object = static_cast<AtkObject *>(g_ptr_array_index(objects, i));
        targets.push_back(GTK_IS_ACCESSIBLE(object) ? gtk_accessible_get_widget(GTK_ACCESSIBLE(object)) : nullptr);
    }
    if (set) g_object_unref(set);
    return targets;
}

class AccessibilityTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // A widget's accessible is a GtkAccessible only when gail made it.
        GtkWidget *probe = gtk_button_new();
        g_object_ref_sink(probe);
        gail_loaded_ = GTK_IS_ACCESSIBLE(gtk_widget_get_accessible(probe));
        gtk_widget_destroy(probe);
        g_object_unref(probe);
        ASSERT_TRUE(gail_loaded_) << "gail is not loaded: run with GTK_MODULES=gail";
    }

private:
    bool gail_loaded_ = false;
};

// The name of an accessible, "(null)" for none.
std::string name_of(GtkWidget *widget) { return text(atk_object_get_name(gtk_widget_get_accessible(widget))); }

// A screen reader announces a combo box by the name of what labels it, then
// its own name, which gail takes from the active row: "First: Account".
// For a stored value the panel does not know the row is empty and the box
// has no name of its own.
TEST_F(AccessibilityTest, EachRowLabelNamesItsComboBox) {
    store_prefs({CRITERION_ACCOUNT, CRITERION_NAME, 42});
    Panel panel = open_panel();
    const std::string names[3] = {shown(CRITERION_ACCOUNT), shown(CRITERION_NAME), "(null)"};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(ROW_LABELS[row]);
        const CriterionRow &w = panel.rows[row];
        EXPECT_EQ(gtk_label_get_mnemonic_widget(GTK_LABEL(w.label)), w.combo);
        EXPECT_EQ(related(w.label, ATK_RELATION_LABEL_FOR), std::vector<GtkWidget *>{w.combo});
        EXPECT_EQ(related(w.combo, ATK_RELATION_LABELLED_BY), std::vector<GtkWidget *>{w.label});
        EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(w.combo)), ATK_ROLE_COMBO_BOX);
        EXPECT_EQ(name_of(w.label), tr(ROW_LABELS[row]));
        EXPECT_EQ(name_of(w.combo), names[row]);
        // The check buttons and info buttons label nothing.
        EXPECT_TRUE(related(w.check, ATK_RELATION_LABELLED_BY).empty());
    }
}

// What the reader announces follows the user's choice.
TEST_F(AccessibilityTest, AComboBoxNameFollowsTheChoice) {
    store_prefs({CRITERION_ACCOUNT, CRITERION_NAME, 42});
    Panel panel = open_panel();
    const std::string choices[3] = {shown(CRITERION_STATUS), shown(CRITERION_LAST_NAME), shown(CRITERION_PRIORITY)};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(ROW_LABELS[row]);
        choose(panel.rows[row].combo, choices[row].c_str());
        EXPECT_EQ(name_of(panel.rows[row].combo), choices[row]);
        EXPECT_EQ(related(panel.rows[row].combo, ATK_RELATION_LABELLED_BY),
                  std::vector<GtkWidget *>{panel.rows[row].label});
    }
}

// The info button shows only an icon: its name and its tooltip (which gail
// reads as its description) say what it is for, in every row and in every
// panel the host builds.
TEST_F(AccessibilityTest, TheInfoButtonSaysWhatItIsFor) {
    store_prefs({CRITERION_ACCOUNT, CRITERION_ACCOUNT, CRITERION_ACCOUNT});
    for (int panel_number = 0; panel_number < 2; ++panel_number) {
        SCOPED_TRACE(panel_number == 0 ? "first panel" : "second panel");
        Panel panel = open_panel();
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(ROW_LABELS[row]);
            GtkWidget *info = panel.rows[row].info;
            ASSERT_TRUE(visible(info));
            AtkObject *accessible = gtk_widget_get_accessible(info);
            EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_PUSH_BUTTON);
            EXPECT_EQ(text(atk_object_get_name(accessible)), INFO_PURPOSE);
            gchar *tooltip = gtk_widget_get_tooltip_text(info);
            EXPECT_EQ(text(tooltip), INFO_PURPOSE);
            g_free(tooltip);
            EXPECT_EQ(text(atk_object_get_description(accessible)), INFO_PURPOSE);
        }
        close_panel(panel);
    }
}

}  // namespace
}  // namespace paneltest
