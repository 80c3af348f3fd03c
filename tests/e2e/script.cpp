// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "script.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace e2e {
namespace {

// Runs scenario commands against libpurple and the buddy list's tree store, and writes what they
// find as tab-separated lines to one shared report file. The report must be open before
// read_script runs, because lines that do not parse are reported during the reading. Each parsed
// command then goes through run_common, which looks up its first word in COMMON_COMMANDS and calls
// the matching handler. Handlers find accounts or nodes by name, act on them or report a value,
// and turn a failed lookup into an error line rather than a failed run.
FILE *report_file = nullptr;

// Building a std::string from a null pointer is undefined, so C strings that may be null pass
// through here first.
std::string text_or_empty(const char *text) { return text ? text : ""; }

PurpleBlistNode *find_buddy(const std::string &name) {
    // TRUE keeps nodes of offline accounts in the walk. The first match wins, so of two accounts'
    // buddies with the same name only the earlier one in the list is found.
    for (PurpleBlistNode *node = purple_blist_get_root(); node; node = purple_blist_node_next(node, TRUE))
        if (PURPLE_BLIST_NODE_IS_BUDDY(node) && name == text_or_empty(purple_buddy_get_name(PURPLE_BUDDY(node))))
            return node;
    return nullptr;
}

PurpleBlistNode *find_chat(const std::string &name) {
    for (PurpleBlistNode *node = purple_blist_get_root(); node; node = purple_blist_node_next(node, TRUE))
        if (PURPLE_BLIST_NODE_IS_CHAT(node) && name == text_or_empty(purple_chat_get_name(PURPLE_CHAT(node))))
            return node;
    return nullptr;
}

std::string pref_value(const char *name) {
    switch (purple_prefs_get_type(name)) {
    case PURPLE_PREF_BOOLEAN:
        return purple_prefs_get_bool(name) ? "true" : "false";
    case PURPLE_PREF_INT:
        return std::to_string(purple_prefs_get_int(name));
    case PURPLE_PREF_STRING:
        return text_or_empty(purple_prefs_get_string(name));
    case PURPLE_PREF_NONE:
        // A preference can exist without holding a value, as a parent of others does; it has the
        // same type as an unknown name, so only the existence check tells them apart.
        return purple_prefs_exists(name) ? "(none)" : "(missing)";
    default:
        return "(other)";
    }
}

std::string labels_under(GtkTreeModel *model, GtkTreeIter *parent) {
    std::string labels;
    GtkTreeIter child;
    // Visits only the direct children of the parent row, so rows nested below a contact do not
    // appear in the labels.
    for (gboolean more = gtk_tree_model_iter_children(model, &child, parent); more;
         more = gtk_tree_model_iter_next(model, &child)) {
        gpointer node = nullptr;
        gtk_tree_model_get(model, &child, NODE_COLUMN, &node, -1);
        if (!labels.empty()) labels += ',';
        labels += node_label(static_cast<PurpleBlistNode *>(node));
    }
    return labels;
}

// A common command's result: always true, it has run.
using CommonCommand = CommandEntry<bool>;

bool rows_cmd(const Command &c) {
    report_rows(c.words[1]);
    return true;
}

bool pref_cmd(const Command &c) {
    report({"pref", c.words[1], pref_value(c.words[1].c_str())});
    return true;
}

bool set_int_cmd(const Command &c) {
    purple_prefs_set_int(c.words[1].c_str(), to_int(c.words[2]));
    return true;
}

bool set_bool_cmd(const Command &c) {
    // Only the exact words "true" and "1" switch the preference on; any other word, "TRUE" or
    // "yes" included, switches it off.
    purple_prefs_set_bool(c.words[1].c_str(), c.words[2] == "true" || c.words[2] == "1");
    return true;
}

bool set_string_cmd(const Command &c) {
    purple_prefs_set_string(c.words[1].c_str(), c.words[2].c_str());
    return true;
}

// The protocol's reports about one buddy: <account> <buddy> <value>.
bool buddy_report(const Command &c, void (*apply)(PurpleAccount *, const char *, const std::string &)) {
    PurpleAccount *account = find_account(c.words[1]);
    if (!account) {
        report_error(c, "no account " + c.words[1]);
        // True means the command was recognised, not that it succeeded. Returning false would not
        // add a second error either, as run_common looks only at whether a result exists.
        return true;
    }
    apply(account, c.words[2].c_str(), c.words[3]);
    return true;
}

bool status_cmd(const Command &c) {
    return buddy_report(c, [](PurpleAccount *account, const char *buddy, const std::string &status) {
        // The null pointer ends the variable argument list: the status is set without extra
        // attributes.
        purple_prpl_got_user_status(account, buddy, status.c_str(), nullptr);
    });
}

bool node_int_cmd(const Command &c) {
    PurpleBlistNode *node = find_node(c.words[1]);
    if (!node) {
        report_error(c, "no node " + c.words[1]);
        return true;
    }
    report({"node_int", c.words[1], c.words[2], std::to_string(purple_blist_node_get_int(node, c.words[2].c_str()))});
    return true;
}

bool reorder_account_cmd(const Command &c) {
    PurpleAccount *account = find_account(c.words[1]);
    if (!account) {
        report_error(c, "no account " + c.words[1]);
        return true;
    }
    purple_accounts_reorder(account, to_int(c.words[2]));
    return true;
}

bool accounts_cmd(const Command &) {
    std::vector<std::string> fields{"accounts"};
    for (GList *entry = purple_accounts_get_all(); entry; entry = entry->next) {
        auto *account = static_cast<PurpleAccount *>(entry->data);
        // The sign is glued to the name, so a connected alice and a disconnected bob give the
        // fields "alice+" and "bob-".
        fields.push_back(text_or_empty(purple_account_get_username(account)) +
                         (purple_account_is_connected(account) ? "+" : "-"));
    }
    report(fields);
    return true;
}

// pidgin_make_pretty_arrows is the host's inside Pidgin and the stand-in's
// in the probe: the same command compares them.
bool arrows_cmd(const Command &c) {
    char *pretty = pidgin_make_pretty_arrows(c.words[1].c_str());
    report({"arrows", c.words[1], pretty ? pretty : "(null)"});
    g_free(pretty);
    return true;
}

// The number counts the command's own name, and dispatch checks it before the call. Handlers index
// c.words without checking, so it must be at least one more than the highest index used: set_int
// reads words[2] and needs 3.
constexpr CommonCommand COMMON_COMMANDS[] = {
    {"arrows", 2, arrows_cmd},
    {"rows", 2, rows_cmd},
    {"pref", 2, pref_cmd},
    {"set_int", 3, set_int_cmd},
    {"set_bool", 3, set_bool_cmd},
    {"set_string", 3, set_string_cmd},
    {"status", 4, status_cmd},
    {"node_int", 3, node_int_cmd},
    {"reorder_account", 3, reorder_account_cmd},
    {"accounts", 1, accounts_cmd},
};

}  // namespace

void open_report(const char *path) { report_file = path ? std::fopen(path, "w") : nullptr; }

void close_report() {
    if (report_file) std::fclose(report_file);
    // Clearing the pointer turns any later report into a no-op and makes a second close harmless.
    report_file = nullptr;
}

void report(const std::vector<std::string> &fields) {
    if (!report_file) return;
    std::string line;
    for (const std::string &field : fields) {
        if (!line.empty()) line += '\t';
        // Tabs and newlines inside a field would look like separators to the reader, so they are
        // written as a backslash and a letter; one call thus yields exactly one line.
        for (char ch : field) {
            if (ch == '\n')
                line += "\\n";
            else if (ch == '\t')
                line += "\\t";
            else
                line += ch;
        }
    }
    std::fprintf(report_file, "%s\n", line.c_str());
    std::fflush(report_file);
}

std::vector<Command> read_script(const char *path) {
    std::vector<Command> commands;
    std::ifstream in(path ? path : "");
    std::string text;
    // The counter advances in the loop header, so blank, comment and unparsable lines count too
    // and the numbers in error reports match the file's, from 1.
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.find_first_not_of(" \t") == std::string::npos || text[text.find_first_not_of(" \t")] == '#')
            continue;
        int argc = 0;
        gchar **argv = nullptr;
        if (!g_shell_parse_argv(text.c_str(), &argc, &argv, nullptr)) {
            report({"error", std::to_string(line), "cannot parse: " + text});
            continue;
        }
        // Words copies each argument into its own string, which is why the array can be freed
        // right after.
        commands.push_back({line, Words(argv, argv + argc)});
        g_strfreev(argv);
    }
    return commands;
}

std::string node_label(PurpleBlistNode *node) {
    if (!node) return "(null)";
    switch (purple_blist_node_get_type(node)) {
    case PURPLE_BLIST_CONTACT_NODE:
        return text_or_empty(purple_contact_get_alias(PURPLE_CONTACT(node)));
    case PURPLE_BLIST_CHAT_NODE:
        return "#" + text_or_empty(purple_chat_get_name(PURPLE_CHAT(node)));
    case PURPLE_BLIST_BUDDY_NODE:
        return text_or_empty(purple_buddy_get_name(PURPLE_BUDDY(node)));
    case PURPLE_BLIST_GROUP_NODE:
        return text_or_empty(purple_group_get_name(PURPLE_GROUP(node)));
    default:
        return "(other)";
    }
}

PurpleBlistNode *find_node(const std::string &selector) {
    std::size_t colon = selector.find(':');
    if (colon == std::string::npos) return nullptr;
    // Splits at the first colon only, so the name may hold more of them: "chat:a:b" gives kind
    // "chat" and name "a:b".
    std::string kind = selector.substr(0, colon), name = selector.substr(colon + 1);
    if (kind == "group") return PURPLE_BLIST_NODE(purple_find_group(name.c_str()));
    if (kind == "chat") return find_chat(name);
    PurpleBlistNode *buddy = find_buddy(name);
    if (kind == "buddy") return buddy;
    // A contact is reached through its buddy, whose parent node it is; the contact's alias plays
    // no part.
    if (kind == "contact") return buddy ? buddy->parent : nullptr;
    return nullptr;
}

PurpleAccount *find_account(const std::string &username) {
    for (GList *entry = purple_accounts_get_all(); entry; entry = entry->next) {
        auto *account = static_cast<PurpleAccount *>(entry->data);
        if (username == text_or_empty(purple_account_get_username(account))) return account;
    }
    return nullptr;
}

void report_rows(const std::string &tag) {
    auto *window = static_cast<PidginBuddyList *>(purple_blist_get_ui_data());
    if (!window || !window->treemodel) {
        // Keeps the four-field shape of a normal rows line, so a missing window still shows up in
        // the report.
        report({"rows", tag, "(no window)", ""});
        return;
    }
    GtkTreeModel *model = GTK_TREE_MODEL(window->treemodel);
    GtkTreeIter group;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &group); more;
         more = gtk_tree_model_iter_next(model, &group)) {
        gpointer node = nullptr;
        gtk_tree_model_get(model, &group, NODE_COLUMN, &node, -1);
        // A group with no child rows is still reported, with an empty last field.
        report({"rows", tag, node_label(static_cast<PurpleBlistNode *>(node)), labels_under(model, &group)});
    }
}

// Any result counts as handled, including the one for too few words, which dispatch has already
// reported; only an unknown name gives false, so the caller can report that itself.
bool run_common(const Command &command) { return dispatch<bool>({COMMON_COMMANDS}, command, true).has_value(); }

// Reads leading digits and ignores the rest: "12abc" gives 12.
int to_int(const std::string &word) { return static_cast<int>(std::strtol(word.c_str(), nullptr, 10)); }

void report_error(const Command &command, const std::string &message) {
    report({"error", std::to_string(command.line), command.words.empty() ? "" : command.words[0], message});
}

}  // namespace e2e
