// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "pidgin_standin.h"
#include "tree_helpers.h"

#include <gtest/gtest.h>
#include <libintl.h>

#include <cstring>

#include "sort_menu.h"

namespace standin {
namespace {

GList *methods = nullptr;                  // of PidginBlistSortMethod*
PidginBlistSortMethod *active = nullptr;   // what the host calls
std::string active_id;
bool withdrawn = false;
int refreshes = 0;
int updates_of_methods = 0;
int method_switches = 0;
int refresh_depth = 0;           // inside pidgin_blist_refresh
int moves_within_refreshes = 0;  // order-changing row moves made there
PidginBuddyList *window = nullptr;
PidginBuddyList *detached = nullptr;
int blist_handle_storage;

GtkTreeStore *store() { return window ? window->treemodel : nullptr; }

host::NodeUi *ui_of(PurpleBlistNode *node) { return static_cast<host::NodeUi *>(node->ui_data); }

bool row_of(PurpleBlistNode *node, GtkTreeIter *iter) {
    host::NodeUi *ui = ui_of(node);
    if (!ui || !ui->row || !gtk_tree_row_reference_valid(ui->row)) return false;
    GtkTreePath *path = gtk_tree_row_reference_get_path(ui->row);
    bool found = gtk_tree_model_get_iter(GTK_TREE_MODEL(store()), iter, path);
    gtk_tree_path_free(path);
    return found;
}

void forget_row(PurpleBlistNode *node) {
    host::NodeUi *ui = ui_of(node);
    if (ui && ui->row) {
        gtk_tree_row_reference_free(ui->row);
        ui->row = nullptr;
    }
}

void remember_row(PurpleBlistNode *node, GtkTreeIter *iter) {
    forget_row(node);
    GtkTreePath *path = gtk_tree_model_get_path(GTK_TREE_MODEL(store()), iter);
    ui_of(node)->row = gtk_tree_row_reference_new(GTK_TREE_MODEL(store()), path);
    gtk_tree_path_free(path);
    gtk_tree_store_set(store(), iter, NODE_COLUMN, node, -1);
}

void remove_row(PurpleBlistNode *node) {
    GtkTreeIter iter;
    if (ui_of(node) && row_of(node, &iter)) gtk_tree_store_remove(store(), &iter);
    forget_row(node);
    for (PurpleBlistNode *child = node->child; child; child = child->next) forget_row(child);
}

// The host's method without sorting: after the previous sibling's row.
void sort_none(PurpleBlistNode *node, PurpleBuddyList *, GtkTreeIter parent, GtkTreeIter *cur,
               GtkTreeIter *out) {
    if (cur) {
        *out = *cur;
        return;
    }
    GtkTreeIter anchor;
    for (PurpleBlistNode *sibling = node->prev; sibling; sibling = sibling->prev)
        if (row_of(sibling, &anchor)) {
            gtk_tree_store_insert_after(store(), out, &parent, &anchor);
            return;
        }
    gtk_tree_store_insert_after(store(), out, &parent, nullptr);
}

// Pidgin's own sorting methods, as the real host's rows show them
// (tests/e2e: host-orders): each walks the group and puts the node before
// the first row it goes before, or last. Written apart from the module's
// rules of them on purpose: these are the host the module is tested on.
bool is_contact(PurpleBlistNode *node) { return node && PURPLE_BLIST_NODE_IS_CONTACT(node); }

const char *host_name(PurpleBlistNode *node) {
    if (is_contact(node)) return purple_contact_get_alias(PURPLE_CONTACT(node));
    if (node && PURPLE_BLIST_NODE_IS_CHAT(node)) return purple_chat_get_name(PURPLE_CHAT(node));
    return nullptr;
}

// Name, then address: the last two steps of each host method.
bool before_by_name(PurpleBlistNode *node, PurpleBlistNode *row) {
    int cmp = purple_utf8_strcasecmp(host_name(node), host_name(row));
    return cmp < 0 || (cmp == 0 && node < row);
}

int activity_score(PurpleBlistNode *contact) {
    int score = 0;
    for (PurpleBlistNode *child = contact->child; child; child = child->next)
        score += purple_log_get_activity_score(PURPLE_LOG_IM, PURPLE_BUDDY(child)->name,
                                               PURPLE_BUDDY(child)->account);
    return score;
}

PurplePresence *presence(PurpleBlistNode *contact) {
    PurpleBuddy *buddy = purple_contact_get_priority_buddy(PURPLE_CONTACT(contact));
    return buddy ? purple_buddy_get_presence(buddy) : nullptr;
}

void host_walk(PurpleBlistNode *node, GtkTreeIter parent, GtkTreeIter *cur, GtkTreeIter *out,
               bool (*goes_before)(PurpleBlistNode *node, PurpleBlistNode *row)) {
    GtkTreeModel *model = GTK_TREE_MODEL(store());
    GtkTreeIter row;
    if (!gtk_tree_model_iter_children(model, &row, &parent)) {
        gtk_tree_store_insert(store(), out, &parent, 0);
        return;
    }
    do {
        gpointer row_node = nullptr;
        gtk_tree_model_get(model, &row, NODE_COLUMN, &row_node, -1);
        if (!goes_before(node, static_cast<PurpleBlistNode *>(row_node))) continue;
        if (cur) {
            gtk_tree_store_move_before(store(), cur, &row);
            *out = *cur;
        } else {
            gtk_tree_store_insert_before(store(), out, &parent, &row);
        }
        return;
    } while (gtk_tree_model_iter_next(model, &row));
    if (cur) {
        gtk_tree_store_move_before(store(), cur, nullptr);
        *out = *cur;
    } else {
        gtk_tree_store_append(store(), out, &parent);
    }
}

// Only contacts and chats reach a method here (see place()).
void sort_alphabetical(PurpleBlistNode *node, PurpleBuddyList *, GtkTreeIter parent, GtkTreeIter *cur,
                       GtkTreeIter *out) {
    host_walk(node, parent, cur, out,
              [](PurpleBlistNode *n, PurpleBlistNode *row) { return host_name(row) && before_by_name(n, row); });
}

// By status and By recent log activity leave a chat where it stands, and
// put a contact before the first chat they meet.
bool chat_stays(PurpleBlistNode *node, GtkTreeIter parent, GtkTreeIter *cur, GtkTreeIter *out) {
    if (is_contact(node)) return false;
    if (cur)
        *out = *cur;
    else
        gtk_tree_store_append(store(), out, &parent);
    return true;
}

void sort_status(PurpleBlistNode *node, PurpleBuddyList *, GtkTreeIter parent, GtkTreeIter *cur,
                 GtkTreeIter *out) {
    if (chat_stays(node, parent, cur, out)) return;
    host_walk(node, parent, cur, out, [](PurpleBlistNode *n, PurpleBlistNode *row) {
        if (!is_contact(row)) return true;
        int cmp = purple_presence_compare(presence(n), presence(row));
        return cmp < 0 || (cmp == 0 && before_by_name(n, row));
    });
}

void sort_log_activity(PurpleBlistNode *node, PurpleBuddyList *, GtkTreeIter parent, GtkTreeIter *cur,
                       GtkTreeIter *out) {
    if (cur && gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store()), &parent) == 1) {
        *out = *cur;
        return;
    }
    if (chat_stays(node, parent, cur, out)) return;
    host_walk(node, parent, cur, out, [](PurpleBlistNode *n, PurpleBlistNode *row) {
        if (!is_contact(row)) return true;
        int mine = activity_score(n), theirs = activity_score(row);
        return mine > theirs || (mine == theirs && before_by_name(n, row));
    });
}

bool account_connected(PurpleAccount *account) {
    return account && purple_account_is_connected(account);
}

// Pidgin shows a contact or chat only while one of its accounts is
// connected, and a group only while it shows something.
bool shown(PurpleBlistNode *node) {
    switch (purple_blist_node_get_type(node)) {
    case PURPLE_BLIST_CONTACT_NODE:
        for (PurpleBlistNode *child = node->child; child; child = child->next)
            if (PURPLE_BLIST_NODE_IS_BUDDY(child) && account_connected(PURPLE_BUDDY(child)->account))
                return true;
        return false;
    case PURPLE_BLIST_CHAT_NODE:
        return account_connected(PURPLE_CHAT(node)->account);
    case PURPLE_BLIST_GROUP_NODE:
        for (PurpleBlistNode *child = node->child; child; child = child->next)
            if (shown(child)) return true;
        return false;
    default:
        return false;
    }
}

void place_group(PurpleBlistNode *group) {
    GtkTreeIter iter;
    if (row_of(group, &iter)) return;
    GtkTreeIter anchor;
    bool anchored = false;
    for (PurpleBlistNode *sibling = group->prev; sibling && !anchored; sibling = sibling->prev)
        anchored = row_of(sibling, &anchor);
    gtk_tree_store_insert_after(store(), &iter, nullptr, anchored ? &anchor : nullptr);
    remember_row(group, &iter);
}

// One placement of a contact or chat through the active method.
void place(PurpleBlistNode *node) {
    EXPECT_FALSE(withdrawn) << "the host would call a withdrawn sort method here";
    if (withdrawn || !active) return;
    // A contact moved to another group was removed from the window first,
    // record and all; like Pidgin, its next update gives it a new record.
    if (!node->ui_data) node->ui_data = g_new0(host::NodeUi, 1);
    place_group(node->parent);
    GtkTreeIter group_iter, cur, out;
    row_of(node->parent, &group_iter);
    bool has_row = row_of(node, &cur);
    active->func(node, purple_get_blist(), group_iter, has_row ? &cur : nullptr, &out);
    remember_row(node, &out);
}

void new_node(PurpleBlistNode *node);

void update_node(PurpleBlistNode *node) {
    if (!window || !node) return;
    // libpurple moves a node by removing it from the UI (which frees the UI
    // record) and updating it again; Pidgin makes a fresh record then.
    new_node(node);
    if (node->parent) new_node(node->parent);
    switch (purple_blist_node_get_type(node)) {
    case PURPLE_BLIST_BUDDY_NODE:
        update_node(node->parent);
        return;
    case PURPLE_BLIST_CONTACT_NODE:
    case PURPLE_BLIST_CHAT_NODE:
        if (shown(node))
            place(node);
        else
            remove_row(node);
        if (node->parent && !shown(node->parent)) remove_row(node->parent);
        return;
    case PURPLE_BLIST_GROUP_NODE:
        if (!shown(node)) remove_row(node);
        return;
    default:
        return;
    }
}

void new_node(PurpleBlistNode *node) {
    if (!node->ui_data) node->ui_data = g_new0(host::NodeUi, 1);
}

void ui_update(PurpleBuddyList *, PurpleBlistNode *node) { update_node(node); }

void ui_remove(PurpleBuddyList *, PurpleBlistNode *node) {
    if (!node->ui_data) return;
    if (window) remove_row(node);
    forget_row(node);
    g_free(node->ui_data);
    node->ui_data = nullptr;
    if (node->parent && window && !shown(node->parent)) remove_row(node->parent);
}

void new_list(PurpleBuddyList *list);

PurpleBlistUiOps blist_ops = [] {
    PurpleBlistUiOps ops{};
    ops.new_list = new_list;
    ops.new_node = new_node;
    ops.update = ui_update;
    ops.remove = ui_remove;
    return ops;
}();

// The window's menu bar, of which only Buddies -> Sort Buddies is made; its
// entries come from update_sort_menu(). Widgets need a display: without one
// there is no menu, as in a host whose window has no item factory.
GtkItemFactory *new_menu_bar() {
    if (!gdk_display_get_default()) return nullptr;
    GtkItemFactoryEntry branches[] = {
        {host::text("/_Buddies"), nullptr, nullptr, 0, host::text("<Branch>"), nullptr},
        {host::text("/Buddies/_Sort Buddies"), nullptr, nullptr, 0, host::text("<Branch>"), nullptr},
    };
    GtkItemFactory *factory = gtk_item_factory_new(GTK_TYPE_MENU_BAR, "<PurpleMain>", nullptr);
    gtk_item_factory_create_items(factory, G_N_ELEMENTS(branches), branches, nullptr);
    return factory;
}

void count_move_cb(GtkTreeModel *model, GtkTreePath *, GtkTreeIter *parent, gpointer new_order, gpointer) {
    if (refresh_depth > 0 && tree_helpers::changes_order(model, parent, new_order)) ++moves_within_refreshes;
}

// Like Pidgin, the window record is made when the core makes the list.
void new_list(PurpleBuddyList *list) {
    window = g_new0(PidginBuddyList, 1);
    GType types[BLIST_COLUMNS];
    for (GType &type : types) type = G_TYPE_POINTER;
    window->treemodel = gtk_tree_store_newv(BLIST_COLUMNS, types);
    g_signal_connect(window->treemodel, "rows-reordered", G_CALLBACK(count_move_cb), nullptr);
    window->ift = new_menu_bar();
    list->ui_data = window;
}

// A radio item of the menu switches the host's method when it becomes the
// checked one; Pidgin does it through the preference.
void sort_item_toggled(GtkCheckMenuItem *item, gpointer id) {
    if (gtk_check_menu_item_get_active(item))
        purple_prefs_set_string("/pidgin/blist/sort_type", static_cast<const char *>(id));
}

void free_item_id(gpointer id, GClosure *) { g_free(id); }

// Buddies -> Sort Buddies rebuilt as Pidgin 2.14 does (measured in the real
// host): one radio item per registered method in registration order,
// labelled with the name it was registered under; the item of the method
// that "/pidgin/blist/sort_type" names right now is checked, and when none
// is, the group's first item keeps the check GTK+ gives it. Only the
// registry's changes and an explicit update rebuild it; the preference's
// later changes do not.
void update_sort_menu() {
    GtkWidget *menu = sort_menu::widget(window);
    if (!menu) return;
    GList *old_items = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList *entry = old_items; entry; entry = entry->next) gtk_widget_destroy(GTK_WIDGET(entry->data));
    g_list_free(old_items);
    const char *current = purple_prefs_get_string("/pidgin/blist/sort_type");
    GSList *group = nullptr;
    GtkWidget *checked = nullptr;
    for (GList *entry = methods; entry; entry = entry->next) {
        auto *method = static_cast<PidginBlistSortMethod *>(entry->data);
        GtkWidget *item = gtk_radio_menu_item_new_with_label(group, method->name);
        group = gtk_radio_menu_item_get_group(GTK_RADIO_MENU_ITEM(item));
        if (current && std::strcmp(current, method->id) == 0) checked = item;
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        // The item keeps its own copy: it may outlive the method's record.
        g_signal_connect_data(item, "toggled", G_CALLBACK(sort_item_toggled), g_strdup(method->id), free_item_id,
                              GConnectFlags(0));
        gtk_widget_show(item);
    }
    if (checked) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(checked), TRUE);
}

void sort_type_changed_cb(const char *, PurplePrefType, gconstpointer value, gpointer) {
    pidgin_blist_sort_method_set(static_cast<const char *>(value));
}

}  // namespace

void install() {
    purple_blist_set_ui_ops(&blist_ops);
    // Pidgin registers its own methods under names from its own catalogue
    // (in German the registry and the menu say "Manuell", ...).
    bind_textdomain_codeset("pidgin", "UTF-8");
    pidgin_blist_sort_method_reg("none", g_dgettext("pidgin", "Manually"), sort_none);
    pidgin_blist_sort_method_reg("alphabetical", g_dgettext("pidgin", "Alphabetically"), sort_alphabetical);
    pidgin_blist_sort_method_reg("status", g_dgettext("pidgin", "By status"), sort_status);
    pidgin_blist_sort_method_reg("log_size", g_dgettext("pidgin", "By recent log activity"), sort_log_activity);
}

void register_signals() {
    purple_signal_register(&blist_handle_storage, "gtkblist-created", purple_marshal_VOID__POINTER, nullptr, 1,
                           purple_value_new(PURPLE_TYPE_SUBTYPE, PURPLE_SUBTYPE_BLIST));
    purple_signal_register(&blist_handle_storage, "drawing-tooltip",
                           purple_marshal_VOID__POINTER_POINTER_UINT, nullptr, 3,
                           purple_value_new(PURPLE_TYPE_SUBTYPE, PURPLE_SUBTYPE_BLIST_NODE),
                           purple_value_new_outgoing(PURPLE_TYPE_BOXED, "GString *"),
                           purple_value_new(PURPLE_TYPE_BOOLEAN));
}

void declare_host_prefs() {
    purple_prefs_add_none("/plugins/gtk");
    purple_prefs_add_none("/pidgin");
    purple_prefs_add_none("/pidgin/blist");
    purple_prefs_add_string("/pidgin/blist/sort_type", "alphabetical");
    purple_prefs_add_bool("/pidgin/blist/show_offline_buddies", TRUE);
    purple_prefs_add_bool("/pidgin/blist/show_empty_groups", FALSE);
    purple_prefs_connect_callback(&blist_handle_storage, "/pidgin/blist/sort_type",
                                  sort_type_changed_cb, nullptr);
}

std::string active_method() { return active_id; }
bool active_method_withdrawn() { return withdrawn; }
int refresh_count() { return refreshes; }
int update_sort_methods_count() { return updates_of_methods; }
int method_switch_count() { return method_switches; }
int moves_in_refreshes() { return moves_within_refreshes; }
void reset_counters() { refreshes = updates_of_methods = method_switches = moves_within_refreshes = 0; }

void connect_sort_type_again() {
    purple_prefs_disconnect_by_handle(&blist_handle_storage);
    purple_prefs_connect_callback(&blist_handle_storage, "/pidgin/blist/sort_type", sort_type_changed_cb, nullptr);
    purple_signal_emit(&blist_handle_storage, "gtkblist-created", purple_get_blist());
}

std::vector<PurpleBlistNode *> rows_of(PurpleGroup *group) {
    std::vector<PurpleBlistNode *> nodes;
    GtkTreeIter parent, child;
    if (!row_of(PURPLE_BLIST_NODE(group), &parent)) return nodes;
    GtkTreeModel *model = GTK_TREE_MODEL(store());
    for (bool more = gtk_tree_model_iter_children(model, &child, &parent); more;
         more = gtk_tree_model_iter_next(model, &child)) {
        gpointer node = nullptr;
        gtk_tree_model_get(model, &child, NODE_COLUMN, &node, -1);
        nodes.push_back(static_cast<PurpleBlistNode *>(node));
    }
    return nodes;
}

std::vector<PurpleBlistNode *> group_rows() {
    std::vector<PurpleBlistNode *> nodes;
    GtkTreeModel *model = GTK_TREE_MODEL(store());
    GtkTreeIter iter;
    for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
         more = gtk_tree_model_iter_next(model, &iter)) {
        gpointer node = nullptr;
        gtk_tree_model_get(model, &iter, NODE_COLUMN, &node, -1);
        nodes.push_back(static_cast<PurpleBlistNode *>(node));
    }
    return nodes;
}

int row_count() { return tree_helpers::count_rows(GTK_TREE_MODEL(store()), nullptr); }

void update(PurpleBlistNode *node) { update_node(node); }

void place_unsorted(PurpleBlistNode *node, PurpleBuddyList *list, GtkTreeIter parent,
                    GtkTreeIter *current, GtkTreeIter *out) {
    sort_none(node, list, parent, current, out);
}

GtkTreeStore *tree_store() { return store(); }

bool iter_of(PurpleBlistNode *node, GtkTreeIter *iter) { return node && row_of(node, iter); }

GtkTreeIter group_row(PurpleGroup *group) {
    place_group(PURPLE_BLIST_NODE(group));
    GtkTreeIter iter;
    row_of(PURPLE_BLIST_NODE(group), &iter);
    return iter;
}

void store_row(PurpleBlistNode *node, GtkTreeIter *iter) { remember_row(node, iter); }

void apply_sort_type() {
    pidgin_blist_sort_method_set(purple_prefs_get_string("/pidgin/blist/sort_type"));
}

void clear_store() {
    for (PurpleBlistNode *node = purple_blist_get_root(); node;
         node = purple_blist_node_next(node, TRUE))
        forget_row(node);
    gtk_tree_store_clear(store());
}

void detach_window() {
    detached = window;
    window = nullptr;
    purple_blist_set_ui_data(nullptr);
}

void attach_window() {
    if (detached) window = detached;
    detached = nullptr;
    purple_blist_set_ui_data(window);
}

void *blist_handle() { return &blist_handle_storage; }

bool is_shown(PurpleBlistNode *node) { return shown(node); }

}  // namespace standin

// The Pidgin functions the module calls, as the pidgin executable exports
// them.
extern "C" {

void pidgin_blist_sort_method_reg(const char *id, const char *name, pidgin_blist_sort_function func) {
    auto *method = g_new0(PidginBlistSortMethod, 1);
    method->id = g_strdup(id);
    method->name = g_strdup(name);
    method->func = func;
    standin::methods = g_list_append(standin::methods, method);
    standin::update_sort_menu();
}

void pidgin_blist_sort_method_unreg(const char *id) {
    for (GList *entry = standin::methods; entry; entry = entry->next) {
        auto *method = static_cast<PidginBlistSortMethod *>(entry->data);
        if (std::strcmp(method->id, id) != 0) continue;
        // Like Pidgin, the active method is not reset when it goes.
        if (method == standin::active) standin::withdrawn = true;
        standin::methods = g_list_delete_link(standin::methods, entry);
        g_free(method->id);
        g_free(method->name);
        g_free(method);
        break;
    }
    standin::update_sort_menu();
}

// As Pidgin 2.14 does it (read from its code): the id is looked up letter
// for letter; an unknown id keeps the active method, or falls back to "none"
// when none is active; the list is redrawn either way, from scratch for
// "none".
void pidgin_blist_sort_method_set(const char *id) {
    if (!id) id = "none";
    PidginBlistSortMethod *found = nullptr;
    for (GList *entry = standin::methods; entry && !found; entry = entry->next) {
        auto *method = static_cast<PidginBlistSortMethod *>(entry->data);
        if (std::strcmp(method->id, id) == 0) found = method;
    }
    if (found) {
        standin::active = found;
        standin::active_id = found->id;
        standin::withdrawn = false;
    } else if (!standin::active) {
        pidgin_blist_sort_method_set("none");
        return;
    }
    ++standin::method_switches;
    if (std::strcmp(id, "none") == 0) standin::clear_store();
    pidgin_blist_refresh(purple_get_blist());
    standin::refreshes--;  // a switch is not a refresh the module asked for
}

GList *pidgin_blist_get_sort_methods(void) { return standin::methods; }

void pidgin_blist_update_sort_methods(void) {
    standin::updates_of_methods++;
    standin::update_sort_menu();
}

PidginBuddyList *pidgin_blist_get_default_gtk_blist(void) { return standin::window; }

void pidgin_blist_refresh(PurpleBuddyList *) {
    standin::refreshes++;
    if (!standin::window) return;
    ++standin::refresh_depth;
    for (PurpleBlistNode *group = purple_blist_get_root(); group; group = group->next) {
        for (PurpleBlistNode *node = group->child; node; node = node->next) {
            if (PURPLE_BLIST_NODE_IS_CONTACT(node)) {
                // Once for each connected buddy of the contact.
                for (PurpleBlistNode *buddy = node->child; buddy; buddy = buddy->next)
                    if (standin::account_connected(PURPLE_BUDDY(buddy)->account)) standin::update_node(node);
            } else {
                standin::update_node(node);
            }
        }
        standin::update_node(group);
    }
    --standin::refresh_depth;
}

void *pidgin_blist_get_handle(void) { return standin::blist_handle(); }

// Pidgin turns the text arrows into arrow characters.
char *pidgin_make_pretty_arrows(const char *str) {
    gchar **parts = g_strsplit(str, "->", -1);
    gchar *right = g_strjoinv("\342\207\250", parts);
    g_strfreev(parts);
    parts = g_strsplit(right, "<-", -1);
    g_free(right);
    gchar *both = g_strjoinv("\342\207\246", parts);
    g_strfreev(parts);
    return both;
}

}  // extern "C"
