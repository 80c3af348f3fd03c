// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "purple_env.h"

#include <glib/gstdio.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pidgin_standin.h"
#include "prefs.h"
#include "sort/criteria.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The leak check ends the process itself when it finds leaks, and once it has run, the sanitizer's
// own check at exit does not run again.
#define ORVANE_LEAK_CHECK() __lsan_do_leak_check()
#else
#define ORVANE_LEAK_CHECK() ((void)0)
#endif

namespace testenv {
namespace {

std::string user_directory;
// Set by load_module() and cleared by unload_module(); probe_module() leaves it alone, so a module
// that was only probed is never seen by module() or show_panel().
PurplePlugin *loaded_module = nullptr;
int module_errors = 0;

// --- a GLib event loop for libpurple, as every GLib UI gives it ---

struct InputClosure {
    PurpleInputFunction function;
    gpointer data;
};

// Turns GLib conditions into libpurple's two flags. A hang-up or error sets both, even on a watch
// that asked for one: G_IO_HUP alone gives READ and WRITE, while G_IO_NVAL alone gives WRITE.
gboolean input_dispatch(GIOChannel *source, GIOCondition condition, gpointer data) {
    auto *closure = static_cast<InputClosure *>(data);
    int condition_out = 0;
    if (condition & (G_IO_IN | G_IO_HUP | G_IO_ERR)) condition_out |= PURPLE_INPUT_READ;
    if (condition & (G_IO_OUT | G_IO_HUP | G_IO_ERR | G_IO_NVAL)) condition_out |= PURPLE_INPUT_WRITE;
    closure->function(closure->data, g_io_channel_unix_get_fd(source),
                      static_cast<PurpleInputCondition>(condition_out));
    // TRUE keeps the watch alive for the next event; it ends when libpurple calls input_remove
    // with its id.
    return TRUE;
}

// The closure belongs to the watch: GLib calls g_free on it when the source is removed, so it must
// come from a GLib allocator and nobody else may free it.
guint input_add(gint fd, PurpleInputCondition condition, PurpleInputFunction function,
                gpointer data) {
    auto *closure = g_new0(InputClosure, 1);
    closure->function = function;
    closure->data = data;
    int glib_condition = 0;
    if (condition & PURPLE_INPUT_READ) glib_condition |= G_IO_IN | G_IO_HUP | G_IO_ERR;
    if (condition & PURPLE_INPUT_WRITE) glib_condition |= G_IO_OUT | G_IO_HUP | G_IO_ERR | G_IO_NVAL;
    GIOChannel *channel = g_io_channel_unix_new(fd);
    guint id = g_io_add_watch_full(channel, G_PRIORITY_DEFAULT,
                                   static_cast<GIOCondition>(glib_condition), input_dispatch,
                                   closure, g_free);
    // The watch holds its own reference to the channel, so ours can go now. Dropping the channel
    // later does not close the descriptor, which stays the protocol's.
    g_io_channel_unref(channel);
    return id;
}

// libpurple keeps the pointer rather than a copy, so this table, like the other two below, has to
// live as long as the core. Operations not set here stay null.
PurpleEventLoopUiOps event_loop = [] {
    PurpleEventLoopUiOps ops{};
    ops.timeout_add = g_timeout_add;
    ops.timeout_remove = g_source_remove;
    ops.input_add = input_add;
    ops.input_remove = g_source_remove;
    ops.timeout_add_seconds = g_timeout_add_seconds;
    return ops;
}();

// Runs inside purple_core_init(), so the host's preferences and the callback on the sort type
// exist before the buddy list is loaded.
void ui_prefs_init() { standin::declare_host_prefs(); }

PurpleCoreUiOps core_ops = [] {
    PurpleCoreUiOps ops{};
    ops.ui_prefs_init = ui_prefs_init;
    return ops;
}();

// The module's one diagnostic goes through purple_debug_error; count it.
void debug_print(PurpleDebugLevel level, const char *category, const char *) {
    // Both conditions must hold: a warning from "orvane" or an error from another category is not
    // counted. The null test comes first because a std::string cannot be built from null.
    if (level == PURPLE_DEBUG_ERROR && category && std::string(category) == "orvane") module_errors++;
}
// libpurple asks this when its own debug switch is off. Answering FALSE would keep messages from
// debug_print(), and module_errors would stay 0.
gboolean debug_enabled(PurpleDebugLevel, const char *) { return TRUE; }

PurpleDebugUiOps debug_ops = [] {
    PurpleDebugUiOps ops{};
    ops.print = debug_print;
    ops.is_enabled = debug_enabled;
    return ops;
}();

void remove_directory(const std::string &path) {
    std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0) g_printerr("could not remove %s\n", path.c_str());
}

// A test binary may start from a seeded profile (prefs.xml, accounts.xml,
// blist.xml, logs/) whose folder ORVANE_TEST_SEED_DIR names.
void seed_user_dir() {
    const char *seed = g_getenv("ORVANE_TEST_SEED_DIR");
    if (!seed || !*seed) return;
    // The trailing "/." copies the folder's contents, hidden files included, into the existing
    // directory instead of nesting the folder in it.
    std::string command = "cp -a '" + std::string(seed) + "/.' '" + user_directory + "/'";
    if (std::system(command.c_str()) != 0) g_printerr("could not seed from %s\n", seed);
}

// One core serves the whole test binary: googletest runs SetUp() before the first test and
// TearDown() after the last. Tests therefore share the core, and clear_world() is what separates
// them.
class CoreEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        gchar *dir = g_dir_make_tmp("orvane-test-XXXXXX", nullptr);
        user_directory = dir;
        g_free(dir);
        // Seeding precedes the core's start because libpurple reads preferences and accounts while
        // it initializes; files copied later would be ignored and could be overwritten.
        seed_user_dir();
        purple_util_set_user_dir(user_directory.c_str());
        purple_debug_set_enabled(FALSE);
        purple_debug_set_ui_ops(&debug_ops);
        purple_core_set_ui_ops(&core_ops);
        purple_eventloop_set_ui_ops(&event_loop);
        purple_plugins_add_search_path(ORVANE_TEST_PROTOCOL_DIR);
        // The buddy-list operations must be in place before purple_blist_new() below, which calls
        // new_list() to make the window record and its tree store.
        standin::install();
        ASSERT_TRUE(purple_core_init("gtk-gaim"));
        standin::register_signals();
        purple_set_blist(purple_blist_new());
        purple_blist_load();
        // While no method is active, place() returns without making a row. This switch also
        // refreshes, which gives the nodes of a seeded list their rows.
        standin::apply_sort_type();
        // libpurple's and our own g_return_if_fail must fail the test.
        g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR));
    }
    void TearDown() override {
        if (loaded_module) unload_module();
        clear_world();
        // Leaks are looked for while every module is still mapped, so that
        // the frames of the module and of the protocols have names; what
        // libpurple still holds is reachable now and freed by its quit.
        ORVANE_LEAK_CHECK();
        purple_core_quit();
        remove_directory(user_directory);
    }
};

// The initializer registers the environment before main() runs. googletest owns the object and
// deletes it, so it must not be deleted through this pointer.
const testing::Environment *const core_environment =
    testing::AddGlobalTestEnvironment(new CoreEnvironment);

PurplePlugin *find_or_probe_module() {
    PurplePlugin *plugin = purple_plugins_find_with_filename(ORVANE_MODULE_PATH);
    return plugin ? plugin : purple_plugin_probe(ORVANE_MODULE_PATH);
}

}  // namespace

const std::string &user_dir() { return user_directory; }

PurplePlugin *probe_module() {
    PurplePlugin *plugin = find_or_probe_module();
    EXPECT_NE(plugin, nullptr) << "could not probe " << ORVANE_MODULE_PATH;
    return plugin;
}

PurplePlugin *load_module() {
    PurplePlugin *plugin = find_or_probe_module();
    EXPECT_NE(plugin, nullptr) << "could not probe " << ORVANE_MODULE_PATH;
    // EXPECT_NE records the failure but carries on, so the null case has to leave here before the
    // plugin is used.
    if (!plugin) return nullptr;
    EXPECT_TRUE(purple_plugin_load(plugin)) << (plugin->error ? plugin->error : "");
    // Recorded even when loading failed; unload_module() asks libpurple whether the plugin is
    // really loaded before it unloads.
    loaded_module = plugin;
    return plugin;
}

void unload_module() {
    if (loaded_module && purple_plugin_is_loaded(loaded_module)) purple_plugin_unload(loaded_module);
    loaded_module = nullptr;
}

PurplePlugin *module() { return loaded_module; }

// Needs a module loaded through load_module(). The window takes the panel over, so destroying the
// returned window destroys the panel too; a null panel gives an empty window.
GtkWidget *show_panel(GtkWidget **panel) {
    auto *ui = static_cast<PidginPluginUiInfo *>(loaded_module->info->ui_info);
    GtkWidget *box = ui->get_config_frame(loaded_module);
    if (panel) *panel = box;
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (box) gtk_container_add(GTK_CONTAINER(window), box);
    gtk_widget_show_all(window);
    return window;
}

PurpleAccount *add_account(const char *name, char protocol, bool connect) {
    // The letter completes the protocol id: 'a' gives "prpl-orvanetest-a".
    std::string protocol_id = std::string("prpl-orvanetest-") + protocol;
    PurpleAccount *account = purple_account_new(name, protocol_id.c_str());
    purple_accounts_add(account);
    if (connect) connect_account(account);
    return account;
}

void connect_account(PurpleAccount *account) {
    // libpurple connects only accounts enabled for the running UI, so enabling comes first and the
    // name must equal the one given to purple_core_init().
    purple_account_set_enabled(account, "gtk-gaim", TRUE);
    purple_account_connect(account);
}

void disconnect_account(PurpleAccount *account) {
    purple_account_set_enabled(account, "gtk-gaim", FALSE);
    // Disabling may already have disconnected the account, and a second disconnect would raise a
    // critical, which is fatal here.
    if (!purple_account_is_disconnected(account)) purple_account_disconnect(account);
}

PurpleGroup *add_group(const char *name) {
    PurpleGroup *group = purple_group_new(name);
    // With no node to insert after, libpurple puts the group at the front: adding "A" and then "B"
    // leaves "B" first.
    purple_blist_add_group(group, nullptr);
    return group;
}

PurpleContact *add_contact(PurpleGroup *group, PurpleAccount *account,
                           std::initializer_list<const char *> buddy_names, const char *alias) {
    PurpleContact *contact = purple_contact_new();
    purple_blist_add_contact(contact, group, nullptr);
    // Each buddy also goes to the front of the contact, so names {"x", "y"} end up as y, x and
    // first_buddy() returns "y".
    for (const char *name : buddy_names) {
        PurpleBuddy *buddy = purple_buddy_new(account, name, nullptr);
        purple_blist_add_buddy(buddy, contact, group, nullptr);
    }
    if (alias) purple_blist_alias_contact(contact, alias);
    return contact;
}

PurpleChat *add_chat(PurpleGroup *group, PurpleAccount *account, const char *room,
                     const char *alias) {
    GHashTable *components = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    // Without a room the component is left out altogether, not stored empty. Key and value are
    // copied because the table frees both, and the chat takes the table over.
    if (room) g_hash_table_insert(components, g_strdup("room"), g_strdup(room));
    PurpleChat *chat = purple_chat_new(account, alias, components);
    purple_blist_add_chat(chat, group, nullptr);
    return chat;
}

void set_status(PurpleBuddy *buddy, const char *status_id, time_t login) {
    PurpleAccount *account = purple_buddy_get_account(buddy);
    // The login time goes in before the status, so it is already there when the status change is
    // reported; 0 leaves it untouched.
    if (login) purple_prpl_got_user_login_time(account, purple_buddy_get_name(buddy), login);
    purple_prpl_got_user_status(account, purple_buddy_get_name(buddy), status_id, nullptr);
}

void write_log(PurpleAccount *account, const char *name, PurpleLogType type, std::size_t bytes,
               int index) {
    gchar *dir = purple_log_get_log_dir(type, name, account);
    ASSERT_NE(dir, nullptr);
    ASSERT_EQ(g_mkdir_with_parents(dir, 0700), 0) << dir;
    // The loggers count only files named by a date-time stamp.
    gchar *file_name = g_strdup_printf("2024-01-%02d.120000+0000UTC.txt", index + 1);
    gchar *path = g_build_filename(dir, file_name, nullptr);
    std::string contents(bytes, 'x');
    EXPECT_TRUE(g_file_set_contents(path, contents.data(), static_cast<gssize>(bytes), nullptr)) << path;
    g_free(path);
    g_free(file_name);
    g_free(dir);
}

PurpleBuddy *first_buddy(PurpleContact *contact) {
    for (PurpleBlistNode *child = PURPLE_BLIST_NODE(contact)->child; child; child = child->next)
        if (PURPLE_BLIST_NODE_IS_BUDDY(child)) return PURPLE_BUDDY(child);
    return nullptr;
}

// Returns the shared core to an empty list, no accounts and default preferences. The window must
// be attached, because clear_store() needs its tree store.
void clear_world() {
    // Removal frees the node, so each round starts again from the root or first child instead of
    // following a next pointer. Children go first: libpurple refuses to remove a group that still
    // has some, and this loop would not end.
    while (PurpleBlistNode *group = purple_blist_get_root()) {
        while (PurpleBlistNode *child = group->child) {
            if (PURPLE_BLIST_NODE_IS_CONTACT(child))
                purple_blist_remove_contact(PURPLE_CONTACT(child));
            else if (PURPLE_BLIST_NODE_IS_CHAT(child))
                purple_blist_remove_chat(PURPLE_CHAT(child));
            else
                purple_blist_remove_buddy(PURPLE_BUDDY(child));
        }
        purple_blist_remove_group(PURPLE_GROUP(group));
    }
    // Deleting an account changes libpurple's own list, so the pointers are copied out before the
    // loop that deletes.
    std::vector<PurpleAccount *> accounts;
    for (GList *entry = purple_accounts_get_all(); entry; entry = entry->next)
        accounts.push_back(static_cast<PurpleAccount *>(entry->data));
    for (PurpleAccount *account : accounts) {
        // libpurple raises a critical for disconnecting an account that is
        // not connected (e.g. one added with connect = false).
        if (!purple_account_is_disconnected(account)) purple_account_disconnect(account);
        purple_accounts_delete(account);
    }
    standin::clear_store();
    for (const orvane::CriterionPrefs &row : orvane::CRITERION_PREFS)
        if (purple_prefs_exists(row.criterion)) purple_prefs_set_int(row.criterion, orvane::CRITERION_NONE);
    for (const orvane::CriterionPrefs &row : orvane::CRITERION_PREFS)
        if (purple_prefs_exists(row.reverse)) purple_prefs_set_bool(row.reverse, FALSE);
    if (purple_prefs_exists(orvane::PREF_OLD_SORT_METHOD)) purple_prefs_set_string(orvane::PREF_OLD_SORT_METHOD, "");
    purple_prefs_set_string(orvane::HOST_PREF_SORT_TYPE, "alphabetical");
    // Comes after the preferences because a changed sort type switches the host's method, which
    // counts as a switch and may move rows.
    standin::reset_counters();
    module_errors = 0;
}

int errors_logged() { return module_errors; }
void reset_errors_logged() { module_errors = 0; }

void ModuleTest::SetUp() {
    clear_world();
    ASSERT_NE(load_module(), nullptr);
    // Loading the module can itself cause refreshes and switches; a test should count only what it
    // does afterwards.
    standin::reset_counters();
}

void ModuleTest::TearDown() {
    // The module goes first, so it does not react to the list being emptied or to the preferences
    // being reset.
    unload_module();
    clear_world();
}

}  // namespace testenv
