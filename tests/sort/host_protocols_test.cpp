// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Log Size of chats on Pidgin's own protocols: libpurple's XMPP and IRC
// modules, loaded from the host's protocol folder. A chat holds the
// components those protocols store in the buddy list; its logs lie where
// Pidgin's logger writes a conversation's, in the folder of the
// conversation's name (XMPP's room@server, IRC's channel) with ".chat". A log
// under the chat's alias is none of its own.
#include <string>

#include "purple_env.h"
#include "sort/criteria.h"

namespace {

using namespace orvane;

PurplePlugin *host_protocol(const char *id) {
    PurplePlugin *prpl = purple_find_prpl(id);
    if (prpl && !purple_plugin_is_loaded(prpl)) purple_plugin_load(prpl);
    return prpl && purple_plugin_is_loaded(prpl) ? prpl : nullptr;
}

PurpleChat *chat_of(PurpleGroup *group, PurpleAccount *account, const char *alias,
                    std::initializer_list<std::pair<const char *, const char *>> components) {
    GHashTable *table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    for (auto [key, value] : components) g_hash_table_insert(table, g_strdup(key), g_strdup(value));
    PurpleChat *chat = purple_chat_new(account, alias, table);
    purple_blist_add_chat(chat, group, nullptr);
    return chat;
}

int sign_of(int verdict) { return (verdict > 0) - (verdict < 0); }

using HostProtocolLogs = testenv::ModuleTest;

TEST_F(HostProtocolLogs, ChatsSortByTheLogsOfTheirConversation) {
    ASSERT_NE(host_protocol("prpl-jabber"), nullptr) << "libpurple's XMPP module";
    ASSERT_NE(host_protocol("prpl-irc"), nullptr) << "libpurple's IRC module";
    PurpleAccount *xmpp = purple_account_new("orvane@example.org/Home", "prpl-jabber");
    purple_accounts_add(xmpp);
    PurpleAccount *irc = purple_account_new("orvane@irc.example.org", "prpl-irc");
    purple_accounts_add(irc);
    PurpleAccount *local = testenv::add_account("local", 'a');

    // Before any lookup: libpurple caches a size at the first.
    testenv::write_log(xmpp, "lounge@conference.example.org", PURPLE_LOG_CHAT, 200);
    testenv::write_log(xmpp, "XMPP Lounge", PURPLE_LOG_CHAT, 5000);
    testenv::write_log(xmpp, "lounge", PURPLE_LOG_CHAT, 5000);
    testenv::write_log(irc, "#orvane", PURPLE_LOG_CHAT, 300);
    testenv::write_log(irc, "IRC Channel", PURPLE_LOG_CHAT, 5000);
    testenv::write_log(local, "mid", PURPLE_LOG_IM, 250);

    PurpleGroup *group = testenv::add_group("Host protocols");
    auto *lounge = PURPLE_BLIST_NODE(chat_of(group, xmpp, "XMPP Lounge",
        {{"room", "lounge"}, {"server", "conference.example.org"}, {"handle", "orvane"}}));
    auto *channel = PURPLE_BLIST_NODE(chat_of(group, irc, "IRC Channel", {{"channel", "#orvane"}}));
    auto *mid = PURPLE_BLIST_NODE(testenv::add_contact(group, local, {"mid"}));

    // The folders are where the real Pidgin keeps these conversations' logs.
    auto folder = [](PurpleAccount *account, const char *name) {
        gchar *dir = purple_log_get_log_dir(PURPLE_LOG_CHAT, name, account);
        std::string path = dir ? dir : "";
        g_free(dir);
        return path.substr(path.rfind('/') + 1);
    };
    EXPECT_EQ(folder(xmpp, "lounge@conference.example.org"), "lounge@conference.example.org.chat");
    EXPECT_EQ(folder(irc, "#orvane"), "#orvane.chat");

    // 300 bytes (IRC), 250 (the contact), 200 (XMPP): larger logs first.
    const struct {
        PurpleBlistNode *node, *other;
        int sign;
    } cases[] = {{channel, mid, -1}, {mid, lounge, -1}, {channel, lounge, -1}, {lounge, mid, +1}};
    for (const auto &c : cases) {
        EXPECT_EQ(sign_of(compare_nodes(CRITERION_LOG_SIZE, FALSE, c.node, c.other)), c.sign);
        EXPECT_EQ(sign_of(compare_nodes(CRITERION_LOG_SIZE, TRUE, c.node, c.other)), -c.sign);
    }
}

}  // namespace
