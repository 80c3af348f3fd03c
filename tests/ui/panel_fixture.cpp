// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "panel_fixture.h"

#include <algorithm>
#include <cstring>

#include "pidgin_standin.h"

namespace paneltest {
namespace {


// Where GTK+ and its libraries report misuse; nullptr is the default domain.
constexpr const char *WATCHED_DOMAINS[] = {"Gtk", "Gdk", "GLib", "GLib-GObject", "Pango",
                                           "GdkPixbuf", "GModule", nullptr};

// Makes a library warning a failure of the running test without stopping it, so one test can
// report several.
void warning_cb(const char *domain, GLogLevelFlags, const char *message, gpointer) {
    ADD_FAILURE() << (domain ? domain : "(default domain)") << ": " << message;
}

// Shared by the whole file because the preference hooks are plain C functions with no user data to
// carry a recorder. So just one recorder can be in use at a time.
std::vector<std::string> recorded_calls;

// While UI ops are installed, libpurple hands the write to them and stores nothing itself. The
// hook therefore takes the ops out, repeats the write so that the value is stored and callbacks
// run, and puts them back. Left in place, they would make the call recurse without end. The name
// is recorded even when the value stays the same.
void recorded_set_int(const char *name, int value) {
    recorded_calls.push_back(name);
    PurplePrefsUiOps *ops = purple_prefs_get_ui_ops();
    purple_prefs_set_ui_ops(nullptr);
    purple_prefs_set_int(name, value);
    purple_prefs_set_ui_ops(ops);
}

void recorded_set_bool(const char *name, gboolean value) {
    recorded_calls.push_back(name);
    PurplePrefsUiOps *ops = purple_prefs_get_ui_ops();
    purple_prefs_set_ui_ops(nullptr);
    purple_prefs_set_bool(name, value);
    purple_prefs_set_ui_ops(ops);
}

// libpurple keeps the pointer it is given, so this needs static storage. Hooks left null, such as
// the one for strings, let libpurple do its own work.
PurplePrefsUiOps recording_ops = [] {
    PurplePrefsUiOps ops{};
    ops.set_int = recorded_set_int;
    ops.set_bool = recorded_set_bool;
    return ops;
}();

}  // namespace

WriteRecorder::WriteRecorder() {
    // The destructor installs nullptr, not what was there before, so a recorder must start with no
    // ops in place.
    EXPECT_EQ(purple_prefs_get_ui_ops(), nullptr);
    recorded_calls.clear();
    purple_prefs_set_ui_ops(&recording_ops);
}

WriteRecorder::~WriteRecorder() { purple_prefs_set_ui_ops(nullptr); }

// Refers to the shared list: the next recorder empties it, so a caller that needs the names longer
// has to copy them.
const std::vector<std::string> &WriteRecorder::calls() const { return recorded_calls; }

void PanelTest::SetUp() {
    ASSERT_NE(gdk_display_get_default(), nullptr)
        << "the panel tests need a display: could not open DISPLAY="
        << (g_getenv("DISPLAY") ? g_getenv("DISPLAY") : "(unset)") << "; run them under xvfb-run";
    // Installed before the module's own set-up, so warnings raised there count too. The fatal and
    // recursion flags are in the mask because GLib otherwise passes such messages by this handler.
    for (const char *domain : WATCHED_DOMAINS)
        log_handlers_.push_back(g_log_set_handler(
            domain,
            static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL |
                                        G_LOG_FLAG_RECURSION),
            warning_cb, nullptr));
    ModuleTest::SetUp();
    for (int row = 0; row < 3; ++row) {
        // The fixture is both the handle and the data; the handle lets the tear-down drop all six
        // callbacks with one call.
        purple_prefs_connect_callback(this, CRITERION_PREFS[row].criterion, pref_written_cb, this);
        purple_prefs_connect_callback(this, CRITERION_PREFS[row].reverse, pref_written_cb, this);
    }
    clear_counts();
}

void PanelTest::TearDown() {
    // Whatever a test left open: panels' windows and hint dialogs. The list
    // holds no references, and a panel's window takes its combo boxes'
    // popups with it.
    GList *toplevels = gtk_window_list_toplevels();
    // Every entry is referenced before the first is destroyed, since destroying one window can
    // free another further down the list.
    for (GList *entry = toplevels; entry; entry = entry->next) g_object_ref(entry->data);
    for (GList *entry = toplevels; entry; entry = entry->next)
        if (gtk_window_get_window_type(GTK_WINDOW(entry->data)) == GTK_WINDOW_TOPLEVEL)
            gtk_widget_destroy(GTK_WIDGET(entry->data));
    g_list_free_full(toplevels, g_object_unref);
    drain_events();
    // The callbacks hold a pointer to this fixture, so they must go before it does.
    purple_prefs_disconnect_by_handle(this);
    ModuleTest::TearDown();
    // The ids were stored in the order of the domains, so walking both together gives each id its
    // own domain. This comes last so that warnings during the tear-down still fail the test.
    const char *const *domain = WATCHED_DOMAINS;
    for (guint id : log_handlers_) g_log_remove_handler(*domain++, id);
    log_handlers_.clear();
}

void PanelTest::pref_written_cb(const char *name, PurplePrefType, gconstpointer, gpointer data) {
    auto *self = static_cast<PanelTest *>(data);
    self->writes_++;
    self->written_.push_back(name);
}

void PanelTest::clear_counts() {
    writes_ = 0;
    written_.clear();
    standin::reset_counters();
}

// Asks for the panel through the plugin's UI descriptor, as the host does, and builds a new one on
// each call. The caller puts it into a container.
GtkWidget *PanelTest::build_frame() {
    PurplePlugin *plugin = testenv::module();
    if (!plugin || !plugin->info || !plugin->info->ui_info) {
        ADD_FAILURE() << "the module offers no UI descriptor";
        return nullptr;
    }
    auto *ui = static_cast<PidginPluginUiInfo *>(plugin->info->ui_info);
    if (!ui->get_config_frame) {
        ADD_FAILURE() << "the UI descriptor has no get_config_frame";
        return nullptr;
    }
    return ui->get_config_frame(plugin);
}

Panel PanelTest::open_panel() {
    Panel panel;
    panel.box = build_frame();
    if (!panel.box) return panel;
    panel.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(panel.window), panel.box);
    gtk_widget_show_all(panel.window);
    drain_events();

    GList *children = gtk_container_get_children(GTK_CONTAINER(panel.box));
    // Any other number of children leaves heading and table null, which the check below reports.
    // The window stays set in that case, so the panel can still be closed.
    if (g_list_length(children) == 2) {
        panel.heading = GTK_WIDGET(children->data);
        panel.table = GTK_WIDGET(children->next->data);
    }
    g_list_free(children);
    if (!panel.table || !GTK_IS_TABLE(panel.table)) {
        ADD_FAILURE() << "the panel is not a heading and a table";
        return panel;
    }
    for (guint row = 0; row < panel.rows.size(); ++row)
        panel.rows[row] = widget_helpers::criterion_cells(panel.table, row);
    return panel;
}

void PanelTest::close_panel(Panel &panel) {
    if (panel.window) gtk_widget_destroy(panel.window);
    // Clears the caller's copy too, as its widget pointers are dead once the window is destroyed.
    panel = Panel{};
    drain_events();
}

void PanelTest::store_prefs(std::array<int, 3> sorts, std::array<gboolean, 3> reverses) {
    for (int row = 0; row < 3; ++row) {
        purple_prefs_set_int(CRITERION_PREFS[row].criterion, sorts[row]);
        purple_prefs_set_bool(CRITERION_PREFS[row].reverse, reverses[row]);
    }
    // Storing triggers the write callbacks as well; cleared here, the counters show only what
    // happens afterwards.
    clear_counts();
}

int active_value(GtkWidget *combo) {
    GtkTreeIter iter;
    if (!gtk_combo_box_get_active_iter(GTK_COMBO_BOX(combo), &iter)) return -1;
    int value = -1;
    // Column 1 of the model holds the criterion's value. The last -1 ends the column list and has
    // nothing to do with the -1 returned when no row is active.
    gtk_tree_model_get(gtk_combo_box_get_model(GTK_COMBO_BOX(combo)), &iter, 1, &value, -1);
    return value;
}

void choose(GtkWidget *combo, const char *label) {
    if (tree_helpers::choose_label(GTK_COMBO_BOX(combo), label))
        drain_events();
    else
        ADD_FAILURE() << "no row labelled " << label;
}

// Reads the widget's own flag, which says nothing of whether its parents are shown. A null widget
// counts as not visible.
bool visible(GtkWidget *widget) { return widget && gtk_widget_get_visible(widget); }

std::array<bool, 3> info_visible(const Panel &panel) {
    return {visible(panel.rows[0].info), visible(panel.rows[1].info), visible(panel.rows[2].info)};
}

// Walks the ranges of equal attributes in the label's layout and joins neighbouring bold ones, so
// a bold stretch split by another attribute is still one run. "go A or B" with both letters bold
// gives "A" and "B".
std::vector<std::string> bold_runs(GtkWidget *label) {
    std::vector<std::string> runs;
    PangoLayout *layout = gtk_label_get_layout(GTK_LABEL(label));
    PangoAttrList *attrs = pango_layout_get_attributes(layout);
    if (!attrs) return runs;
    const std::string text = pango_layout_get_text(layout);
    std::string run;
    PangoAttrIterator *iter = pango_attr_list_get_iterator(attrs);
    do {
        gint start = 0, end = 0;
        pango_attr_iterator_range(iter, &start, &end);
        // Offsets are in bytes, and the last range may end at G_MAXINT; in a text of 7 bytes, a
        // range from 4 on is cut to 4..7.
        std::size_t from = std::min<std::size_t>(start, text.size());
        std::size_t to = std::min<std::size_t>(end, text.size());
        auto *weight = reinterpret_cast<PangoAttrInt *>(pango_attr_iterator_get(iter, PANGO_ATTR_WEIGHT));
        if (weight && weight->value >= PANGO_WEIGHT_BOLD) {
            run += text.substr(from, to - from);
        } else if (!run.empty()) {
            runs.push_back(run);
            run.clear();
        }
    } while (pango_attr_iterator_next(iter));
    pango_attr_iterator_destroy(iter);
    // A run that reaches into the last range has no lighter one after it to close it.
    if (!run.empty()) runs.push_back(run);
    return runs;
}

std::vector<GtkWidget *> message_dialogs() {
    std::vector<GtkWidget *> dialogs;
    GList *toplevels = gtk_window_list_toplevels();
    // Covers every toplevel of the process, whichever panel opened it. The pointers carry no
    // reference and are good only while the dialogs live.
    for (GList *entry = toplevels; entry; entry = entry->next)
        if (GTK_IS_MESSAGE_DIALOG(entry->data)) dialogs.push_back(GTK_WIDGET(entry->data));
    g_list_free(toplevels);
    return dialogs;
}

}  // namespace paneltest
