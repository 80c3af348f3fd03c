// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The module's settings panel, built through the module's own UI descriptor
// as Pidgin builds it, shown in a real GTK+ window under Xvfb, and taken
// apart into its widgets for inspection.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "host.h"
#include "keys.h"
#include "purple_env.h"
#include "tree_helpers.h"
#include "widget_helpers.h"

namespace paneltest {

// The widgets of one criterion row (First, Second or Last).
using CriterionRow = widget_helpers::CriterionCells;

struct Panel {
    GtkWidget *window = nullptr;  // the stand-in for the host's dialog
    GtkWidget *box = nullptr;     // what get_config_frame returned
    GtkWidget *heading = nullptr;
    GtkWidget *table = nullptr;
    std::array<CriterionRow, 3> rows{};
};

// The six preference keys, criterion then reverse, row by row.
using orvane::CRITERION_PREFS;

// A loaded module, a display, and every GTK+/GLib warning or critical
// counted as a failure. Windows and hint dialogs left open are destroyed at
// the end of each test.
class PanelTest : public testenv::ModuleTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // get_config_frame through plugin->info->ui_info, the box not shown.
    GtkWidget *build_frame();
    // Builds the panel, puts it into a window and shows it all, as the host
    // does, then takes the tree apart.
    Panel open_panel();
    // The host closing its dialog: the panel goes with it.
    void close_panel(Panel &panel);

    // Stores the six preferences (as a hand-edited prefs.xml would hold
    // them), then forgets the refreshes and writes this caused.
    void store_prefs(std::array<int, 3> sorts, std::array<gboolean, 3> reverses = {});

    // Writes seen on the six criterion preferences since the last store.
    int pref_writes() const { return writes_; }
    const std::vector<std::string> &written_keys() const { return written_; }

    void clear_counts();

private:
    static void pref_written_cb(const char *name, PurplePrefType, gconstpointer, gpointer data);
    int writes_ = 0;
    std::vector<std::string> written_;
    std::vector<guint> log_handlers_;
};

// Widgets observed through weak pointers that this object drops again, so
// that nothing writes into a finished test's stack.
template <std::size_t N>
class Watched {
public:
    Watched() = default;
    Watched(const Watched &) = delete;
    Watched &operator=(const Watched &) = delete;
    ~Watched() {
        for (GtkWidget *&widget : widgets_)
            if (widget) g_object_remove_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer *>(&widget));
    }
    bool watch(std::size_t i, GtkWidget *widget) {
        widgets_[i] = widget;
        if (widget) g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer *>(&widgets_[i]));
        return widget != nullptr;
    }
    GtkWidget *operator[](std::size_t i) const { return widgets_[i]; }
    std::size_t size() const { return N; }

private:
    std::array<GtkWidget *, N> widgets_{};
};

// Every call of purple_prefs_set_int and purple_prefs_set_bool while it
// lives, a write of the value already stored included (the preference
// callbacks see only changes). The calls still go to libpurple's own
// preferences: the recorder hooks libpurple's preference UI operations for
// those two and hands each call back.
class WriteRecorder {
public:
    WriteRecorder();
    ~WriteRecorder();
    WriteRecorder(const WriteRecorder &) = delete;
    WriteRecorder &operator=(const WriteRecorder &) = delete;
    const std::vector<std::string> &calls() const;
};

// Shared with the other suites, from tests/support: GTK+ finishing what it
// queued, and the label of a combo box's active row ("" without one).
using widget_helpers::drain_events;
using tree_helpers::active_label;

// The value of a combo box's active row; -1 without one.
int active_value(GtkWidget *combo);
// The user choosing the row with this label, as a click in the popup does.
void choose(GtkWidget *combo, const char *label);

bool visible(GtkWidget *widget);
std::array<bool, 3> info_visible(const Panel &panel);

// The runs of a label's text that its markup sets in bold type, in order.
std::vector<std::string> bold_runs(GtkWidget *label);

// Message dialogs now on screen, in no particular order.
std::vector<GtkWidget *> message_dialogs();

}  // namespace paneltest
