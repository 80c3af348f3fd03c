// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// A protocol module for tests and the demo: its accounts connect at once,
// without any network, and report the status, login time and idle time that
// each buddy carries in its node settings ("orvanetest-status" = available,
// away or offline; "orvanetest-login" and "orvanetest-idle" in seconds since
// the epoch, or before now when negative). "orvanetest-seen" (seconds before
// now) gives an offline buddy the host's "last_seen", so that a profile
// written once shows plausible times. Built twice, as two protocols, from
// this one file: with TEST_PROTOCOL_CHAT_NAME, its chats have a server as
// well as a room and their conversations are named as XMPP names them;
// without, as IRC does, by the room alone.
#include <ctime>

#include "host.h"
#include "test_module.h"

#ifndef TEST_PROTOCOL_ID
#error "TEST_PROTOCOL_ID names the protocol, e.g. \"prpl-orvanetest-a\""
#endif

namespace {

const char *list_icon(PurpleAccount *, PurpleBuddy *) noexcept { return TEST_PROTOCOL_ICON; }

GList *status_types(PurpleAccount *) noexcept {
    GList *types = nullptr;
    types = g_list_append(types, purple_status_type_new_full(PURPLE_STATUS_AVAILABLE, "available",
                                                             nullptr, TRUE, TRUE, FALSE));
    types = g_list_append(types, purple_status_type_new_full(PURPLE_STATUS_AWAY, "away", nullptr,
                                                             TRUE, TRUE, FALSE));
    types = g_list_append(types, purple_status_type_new_full(PURPLE_STATUS_OFFLINE, "offline",
                                                             nullptr, TRUE, TRUE, FALSE));
    return types;
}

time_t when(int stored) { return stored < 0 ? time(nullptr) + stored : stored; }

// Reports what the fixture says of one buddy.
void report_buddy(PurpleAccount *account, PurpleBuddy *buddy) {
    auto *node = PURPLE_BLIST_NODE(buddy);
    const char *name = purple_buddy_get_name(buddy);
    int seen = purple_blist_node_get_int(node, "orvanetest-seen");
    if (seen) purple_blist_node_set_int(node, "last_seen", static_cast<int>(time(nullptr)) - seen);
    const char *status = purple_blist_node_get_string(node, "orvanetest-status");
    if (!status || !*status) return;
    int login = purple_blist_node_get_int(node, "orvanetest-login");
    if (login) purple_prpl_got_user_login_time(account, name, when(login));
    purple_prpl_got_user_status(account, name, status, nullptr);
    int idle = purple_blist_node_get_int(node, "orvanetest-idle");
    if (idle) purple_prpl_got_user_idle(account, name, TRUE, when(idle));
}

void login(PurpleAccount *account) noexcept {
    PurpleConnection *gc = purple_account_get_connection(account);
    purple_connection_set_state(gc, PURPLE_CONNECTED);
    GSList *buddies = purple_find_buddies(account, nullptr);
    for (GSList *entry = buddies; entry; entry = entry->next)
        report_buddy(account, static_cast<PurpleBuddy *>(entry->data));
    g_slist_free(buddies);
}

void close_connection(PurpleConnection *) noexcept {}

GList *chat_info(PurpleConnection *) noexcept {
    auto *room = g_new0(struct proto_chat_entry, 1);
    room->label = "_Room:";
    room->identifier = "room";
    room->required = TRUE;
    GList *entries = g_list_append(nullptr, room);
#ifdef TEST_PROTOCOL_CHAT_NAME
    auto *server = g_new0(struct proto_chat_entry, 1);
    server->label = "_Server:";
    server->identifier = "server";
    entries = g_list_append(entries, server);
#endif
    return entries;
}

#ifdef TEST_PROTOCOL_CHAT_NAME
// As XMPP names a conversation, and so its logs: room@server, or the room
// alone without a server.
char *get_chat_name(GHashTable *components) noexcept {
    auto *room = static_cast<const char *>(g_hash_table_lookup(components, "room"));
    auto *server = static_cast<const char *>(g_hash_table_lookup(components, "server"));
    if (!room) return nullptr;
    return server && *server ? g_strdup_printf("%s@%s", room, server) : g_strdup(room);
}
#endif

GHashTable *chat_info_defaults(PurpleConnection *, const char *name) noexcept {
    GHashTable *defaults = g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, g_free);
    if (name) g_hash_table_insert(defaults, const_cast<char *>("room"), g_strdup(name));
    return defaults;
}

// Buddies added through the UI are accepted as they are.
void add_buddy(PurpleConnection *, PurpleBuddy *, PurpleGroup *) noexcept {}

PurplePluginProtocolInfo protocol_info = [] {
    PurplePluginProtocolInfo info{};
    info.options = OPT_PROTO_NO_PASSWORD;
    info.icon_spec = {host::text("png"), 0, 0, 96, 96, 0, PURPLE_ICON_SCALE_DISPLAY};
    info.list_icon = list_icon;
    info.status_types = status_types;
    info.chat_info = chat_info;
    info.chat_info_defaults = chat_info_defaults;
#ifdef TEST_PROTOCOL_CHAT_NAME
    info.get_chat_name = get_chat_name;
#endif
    info.login = login;
    info.close = close_connection;
    info.add_buddy = add_buddy;
    info.struct_size = sizeof(PurplePluginProtocolInfo);
    return info;
}();

PurplePluginInfo plugin_info = [] {
    PurplePluginInfo info = test_module::info(
        PURPLE_PLUGIN_PROTOCOL, TEST_PROTOCOL_ID, TEST_PROTOCOL_NAME, "Test protocol without network",
        "Accounts connect at once; buddies report the fixture's status.");
    info.extra_info = &protocol_info;
    return info;
}();

}  // namespace

extern "C" __attribute__((visibility("default"))) gboolean purple_init_plugin(PurplePlugin *plugin) {
    plugin->info = &plugin_info;
    return purple_plugin_register(plugin);
}
