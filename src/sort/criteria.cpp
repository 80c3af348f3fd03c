// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "sort/criteria.h"

#include <cstring>

#include "keys.h"
#include "raii.h"

namespace orvane {
namespace {

// The node's kind; a missing node is of no kind the rules know.
PurpleBlistNodeType kind_of(PurpleBlistNode *node) {
    return node ? purple_blist_node_get_type(node) : PURPLE_BLIST_OTHER_NODE;
}

bool is_chat(PurpleBlistNode *node) { return kind_of(node) == PURPLE_BLIST_CHAT_NODE; }

// The buddy that stands for a contact (its priority buddy) or for a buddy
// (itself); chats and groups have none.
PurpleBuddy *representative_buddy(PurpleBlistNode *node) {
    switch (kind_of(node)) {
    case PURPLE_BLIST_CONTACT_NODE:
        return purple_contact_get_priority_buddy(PURPLE_CONTACT(node));
    case PURPLE_BLIST_BUDDY_NODE:
        return PURPLE_BUDDY(node);
    default:
        return nullptr;
    }
}

// The host's chat name, or none when the chat's protocol module is not
// loaded: the host's own lookup dereferences the missing module then.
const char *chat_name(PurpleChat *chat) {
    if (chat->alias && *chat->alias) return chat->alias;
    if (!chat->account || !purple_find_prpl(purple_account_get_protocol_id(chat->account)))
        return nullptr;
    return purple_chat_get_name(chat);
}

const char *display_name(PurpleBlistNode *node) {
    switch (kind_of(node)) {
    case PURPLE_BLIST_CONTACT_NODE: {
        PurpleContact *contact = PURPLE_CONTACT(node);
        // The host answers with the contact's own alias before it looks for
        // a buddy; without one it falls through to the priority buddy, and
        // without buddies to a missing one. A contact with an alias, the
        // common case, costs no buddy lookup here.
        if (!contact->alias && !purple_contact_get_priority_buddy(contact)) return nullptr;
        return purple_contact_get_alias(contact);
    }
    case PURPLE_BLIST_CHAT_NODE:
        return chat_name(PURPLE_CHAT(node));
    case PURPLE_BLIST_BUDDY_NODE:
        return purple_buddy_get_name(PURPLE_BUDDY(node));
    default:
        return nullptr;
    }
}

PurpleAccount *account_of(PurpleBlistNode *node) {
    switch (kind_of(node)) {
    case PURPLE_BLIST_CHAT_NODE:
        return PURPLE_CHAT(node)->account;
    case PURPLE_BLIST_BUDDY_NODE:
    case PURPLE_BLIST_CONTACT_NODE: {
        PurpleBuddy *buddy = representative_buddy(node);
        return buddy ? buddy->account : nullptr;
    }
    default:
        return nullptr;
    }
}

// A buddy takes part under Status with its own presence, as a contact does
// with its priority buddy's.
PurplePresence *presence_of(PurpleBlistNode *node) {
    PurpleBuddy *buddy = representative_buddy(node);
    return buddy ? purple_buddy_get_presence(buddy) : nullptr;
}

bool buddy_online(PurpleBuddy *buddy) {
    if (!buddy) return false;
    PurpleAccount *account = purple_buddy_get_account(buddy);
    if (!account || !purple_account_is_connected(account)) return false;
    PurplePresence *presence = purple_buddy_get_presence(buddy);
    return presence && purple_presence_is_online(presence);
}

// Login time while online, else when the buddy was last seen.
long time_of(PurpleBlistNode *node) {
    PurpleBuddy *buddy = representative_buddy(node);
    if (!buddy) return 0;
    if (buddy_online(buddy)) return purple_presence_get_login_time(purple_buddy_get_presence(buddy));
    return purple_blist_node_get_int(PURPLE_BLIST_NODE(buddy), "last_seen");
}

// The name Pidgin writes a chat's logs under: the conversation's name, which
// the protocol derives from the chat's components (XMPP's room@server). Its
// log viewer asks the protocol the same way. Null where the protocol has no
// such rule or its module is not loaded.
raii::OwnedText chat_log_name(PurpleChat *chat) {
    if (!chat->account) return nullptr;
    PurplePlugin *prpl = purple_find_prpl(purple_account_get_protocol_id(chat->account));
    PurplePluginProtocolInfo *info = prpl ? PURPLE_PLUGIN_PROTOCOL_INFO(prpl) : nullptr;
    if (!info || !info->get_chat_name || !chat->components) return nullptr;
    return raii::take(info->get_chat_name(chat->components));
}

// The host's log size, or 0 where it could not look: its log folder lookup
// needs both a name and an account.
long log_size(PurpleLogType type, const char *name, PurpleAccount *account) {
    if (!name || !account) return 0;
    return purple_log_get_total_size(type, name, account);
}

// noexcept: the host's calls throw nothing, and the name's clean-up needs
// no unwinding then.
long chat_log_size(PurpleChat *chat) noexcept {
    raii::OwnedText logged = chat_log_name(chat);
    return log_size(PURPLE_LOG_CHAT, logged ? logged.get() : chat_name(chat), chat->account);
}

long log_size_of(PurpleBlistNode *node) {
    switch (kind_of(node)) {
    case PURPLE_BLIST_CONTACT_NODE: {
        long total = 0;
        for (PurpleBlistNode *child = node->child; child; child = child->next) {
            if (kind_of(child) != PURPLE_BLIST_BUDDY_NODE) continue;
            PurpleBuddy *buddy = PURPLE_BUDDY(child);
            total += log_size(PURPLE_LOG_IM, buddy->name, buddy->account);
        }
        return total;
    }
    case PURPLE_BLIST_BUDDY_NODE: {
        PurpleBuddy *buddy = PURPLE_BUDDY(node);
        return log_size(PURPLE_LOG_IM, purple_buddy_get_name(buddy), buddy->account);
    }
    case PURPLE_BLIST_CHAT_NODE:
        return chat_log_size(PURPLE_CHAT(node));
    default:
        return 0;
    }
}

// A contact sorts by its priority buddy's level, never by its own.
int priority_of(PurpleBlistNode *node) {
    PurpleBlistNode *holder = node;
    if (kind_of(node) == PURPLE_BLIST_CONTACT_NODE) {
        PurpleBuddy *buddy = representative_buddy(node);
        holder = buddy ? PURPLE_BLIST_NODE(buddy) : nullptr;
    }
    int level = holder ? purple_blist_node_get_int(holder, NODE_PRIORITY_SETTING) : PRIORITY_UNSET;
    return level == PRIORITY_UNSET ? PRIORITY_NORMAL : level;
}

// Greater first: -1 when a is greater.
int descending(long a, long b) { return a > b ? -1 : (a < b ? 1 : 0); }

// Chats go after every other node under the presence-based criteria; the
// second answer says whether the chat rule decided.
bool chats_last(PurpleBlistNode *node, PurpleBlistNode *other, int &verdict) {
    bool node_chat = is_chat(node), other_chat = is_chat(other);
    if (!node_chat && !other_chat) return false;
    verdict = node_chat == other_chat ? 0 : (node_chat ? 1 : -1);
    return true;
}

// The end of a name from its last blank on, or the whole name without one.
const char *last_name(const char *name) {
    if (!name) return nullptr;
    const char *blank = std::strrchr(name, ' ');
    return blank ? blank : name;
}

int by_name(PurpleBlistNode *node, PurpleBlistNode *other) {
    return purple_utf8_strcasecmp(display_name(node), display_name(other));
}

int by_last_name(PurpleBlistNode *node, PurpleBlistNode *other) {
    return purple_utf8_strcasecmp(last_name(display_name(node)), last_name(display_name(other)));
}

int by_status(PurpleBlistNode *node, PurpleBlistNode *other) {
    int verdict = 0;
    if (chats_last(node, other, verdict)) return verdict;
    return purple_presence_compare(presence_of(node), presence_of(other));
}

int by_online(PurpleBlistNode *node, PurpleBlistNode *other) {
    int verdict = 0;
    if (chats_last(node, other, verdict)) return verdict;
    bool a = buddy_online(representative_buddy(node));
    bool b = buddy_online(representative_buddy(other));
    return a == b ? 0 : (a ? -1 : 1);
}

const char *protocol_of(PurpleBlistNode *node) {
    PurpleAccount *account = account_of(node);
    return account ? purple_account_get_protocol_id(account) : nullptr;
}

int by_protocol(PurpleBlistNode *node, PurpleBlistNode *other) {
    return purple_utf8_strcasecmp(protocol_of(node), protocol_of(other));
}

int by_priority(PurpleBlistNode *node, PurpleBlistNode *other) {
    return descending(priority_of(node), priority_of(other));
}

int by_online_time(PurpleBlistNode *node, PurpleBlistNode *other) {
    int verdict = 0;
    if (chats_last(node, other, verdict)) return verdict;
    return descending(time_of(node), time_of(other));
}

int by_log_size(PurpleBlistNode *node, PurpleBlistNode *other) {
    return descending(log_size_of(node), log_size_of(other));
}

// The account that comes first in the user's account list goes first.
int by_account(PurpleBlistNode *node, PurpleBlistNode *other) {
    PurpleAccount *mine = account_of(node), *theirs = account_of(other);
    for (GList *entry = purple_accounts_get_all(); entry; entry = entry->next) {
        if (entry->data == mine) return entry->data == theirs ? 0 : -1;
        if (entry->data == theirs) return 1;
    }
    return 0;
}

// A node that is missing, on the side of the node placed or of the row's,
// gives no verdict under some criteria; under the others it runs on with
// what a missing node has (no name, presence, account or logs, time 0,
// priority Normal), and so ranks like a contact without buddies. The host
// reads a row's node from its store without a test, so the row's side can
// miss it too. These are the rules of the module's earlier releases; one
// table, so that a new criterion takes its rule here and nowhere else.
struct MissingNodeRule {
    bool placed;  // a missing node being placed gives no verdict
    bool row;     // a missing row's node gives no verdict
};

constexpr MissingNodeRule missing_node_rule(int criterion) {
    switch (criterion) {
    case CRITERION_ONLINE:
    case CRITERION_ACCOUNT: return {true, true};
    case CRITERION_STATUS:
    case CRITERION_PROTOCOL:
    case CRITERION_PRIORITY:
    case CRITERION_ONLINE_TIME: return {true, false};
    default: return {false, false};
    }
}

int verdict_of(int criterion, PurpleBlistNode *node, PurpleBlistNode *other) {
    const MissingNodeRule missing = missing_node_rule(criterion);
    if ((missing.placed && !node) || (missing.row && !other)) return 0;
    switch (criterion) {
    case CRITERION_NAME: return by_name(node, other);
    case CRITERION_STATUS: return by_status(node, other);
    case CRITERION_ONLINE: return by_online(node, other);
    case CRITERION_PROTOCOL: return by_protocol(node, other);
    case CRITERION_PRIORITY: return by_priority(node, other);
    case CRITERION_ONLINE_TIME: return by_online_time(node, other);
    case CRITERION_LOG_SIZE: return by_log_size(node, other);
    case CRITERION_ACCOUNT: return by_account(node, other);
    case CRITERION_LAST_NAME: return by_last_name(node, other);
    default: return 0;
    }
}

}  // namespace

const char *display_name_of(PurpleBlistNode *node) noexcept { return display_name(node); }

int compare_nodes(int criterion, gboolean reverse, PurpleBlistNode *node,
                  PurpleBlistNode *other) noexcept {
    int verdict = verdict_of(criterion, node, other);
    // Negating INT_MIN would overflow; only the sign counts.
    if (reverse) return verdict > 0 ? -1 : (verdict < 0 ? 1 : 0);
    return verdict;
}

}  // namespace orvane
