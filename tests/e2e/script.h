// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The scenario language shared by the driver module inside the real Pidgin
// and the in-process probe that runs the same scenario on the stand-in.
//
// A scenario is a text file, one command a line, its words split the way a
// shell splits them; '#' starts a comment line. Each command writes zero or
// more report lines, tab-separated, that the runner reads back; the first
// field names the kind. The commands of this file (also in the probe):
//   rows <tag> <group> <label,label,...>     the rows under a group's row
//   pref <name> <value>
//   node_int <selector> <setting> <value>
//   moves <tag> <count>                      order-changing row moves since the last one
//   accounts <username+|-> ...               the account list, + connected
//   arrows <text> <what pidgin_make_pretty_arrows makes of it>
//   error <line> <command> <message>         a command that could not run
//   error <line> "cannot parse: <text>"      a line that does not parse
//   ready, done                              the scenario starts, has ended
// The driver's, inside the real Pidgin:
//   methods <id,id,...>                      the host's sort methods
//   sort_menu <checked label> <label,...>    Buddies -> Sort Buddies
//   loaded <true|false>                      the module
//   menu <selector> <entry;entry;...>        "!" before an entry that cannot
//                                            be chosen, a submenu in [ ]
//   tooltip <selector> <markup>
//   panel_open <title>                       the Configure dialog
//   panel <row> <label> <reverse|-> <info|-> a criterion row as shown
//   hint <title> <text> <secondary text>, hint_closed <true|false>
//   geometry <ltr|rtl> <asked w> <asked h> <viewport w> <viewport h>
//            <hbar|-> <vbar|-> <dialog w> <dialog h>
//   widget <name> <mapped|unmapped> <x> <y> <w> <h> <asked w> <asked h>,
//          or widget <name> missing
//   heading_lines <lines> <text> <markup>
//   info_purpose <tooltip> <accessible name>
//   view <tag> <value> <upper> <page size> <top row> <selected,...>
//        <expanded contacts,...>             the buddy list's tree view
//   where <what> <x> <y>, xid <window> <id>  for the screen tools
//   paused <name>, menu_shown, tooltip_shown
#pragma once

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host.h"

namespace e2e {

using Words = std::vector<std::string>;

// The report file; every line is flushed at once so that a crash leaves
// what came before it.
void open_report(const char *path);
void close_report();
void report(const std::vector<std::string> &fields);

// The scenario, parsed; a line that does not parse is reported and skipped.
struct Command {
    int line;
    Words words;
};
std::vector<Command> read_script(const char *path);

// How a row is named in the report: a contact by its alias, a chat by its
// name with '#' before it, a group or buddy by its name.
std::string node_label(PurpleBlistNode *node);

// Finds "group:NAME", "buddy:NAME", "contact:NAME" (the contact of that
// buddy) or "chat:NAME"; nullptr when there is none.
PurpleBlistNode *find_node(const std::string &selector);
PurpleAccount *find_account(const std::string &username);

// The row order of every group, read from the host's tree store.
void report_rows(const std::string &tag);

// Runs a command that needs nothing but libpurple and the tree store; false
// when the command is not one of those.
bool run_common(const Command &command);

// Reports a command that failed.
void report_error(const Command &command, const std::string &message);

// A number word as strtol reads it (0 for none), for values passed through.
int to_int(const std::string &word);

// A command's entry in a table of commands: its name, how many words it
// takes at least (its own included), and what runs it.
template <typename Result>
struct CommandEntry {
    const char *name;
    std::size_t words;
    Result (*run)(const Command &);
};

// Runs the command through the first entry of `tables` that bears its
// name: what that returned, or `too_few` after reporting a command with too
// few words; nothing when no entry bears its name.
template <typename Result>
std::optional<Result> dispatch(std::initializer_list<std::span<const CommandEntry<Result>>> tables,
                               const Command &command, Result too_few) {
    for (std::span<const CommandEntry<Result>> table : tables)
        for (const CommandEntry<Result> &entry : table) {
            if (command.words.empty() || command.words[0] != entry.name) continue;
            if (command.words.size() < entry.words) {
                report_error(command, "too few words");
                return too_few;
            }
            return entry.run(command);
        }
    return std::nullopt;
}

}  // namespace e2e
