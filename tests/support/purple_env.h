// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The real libpurple core, run headless in a temporary user directory, for
// in-process tests; the module loaded as Pidgin loads it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <clocale>
#include <initializer_list>
#include <string>

#include "host.h"

namespace testenv {

// The core's user directory for this test binary.
const std::string &user_dir();

// The module, probed and loaded as Pidgin does; unload_module() undoes it.
// probe_module() only probes it (its start-up runs once per process).
PurplePlugin *probe_module();
PurplePlugin *load_module();
void unload_module();
PurplePlugin *module();

// The loaded module's settings panel as Pidgin shows it: built through the
// UI descriptor, then shown with all it holds, in a new top-level window
// that the caller destroys. Returns the window; `panel` gets the panel's
// box (null when the descriptor gave none).
GtkWidget *show_panel(GtkWidget **panel = nullptr);

// A connected (or not) account of one of the two test protocols, 'a' or
// 'b', appended to the account list.
PurpleAccount *add_account(const char *name, char protocol = 'a', bool connect = true);
void connect_account(PurpleAccount *account);
void disconnect_account(PurpleAccount *account);

PurpleGroup *add_group(const char *name);
// A contact in the group with one buddy per name, the first one's alias
// given (nullptr for none).
PurpleContact *add_contact(PurpleGroup *group, PurpleAccount *account,
                           std::initializer_list<const char *> buddy_names,
                           const char *contact_alias = nullptr);
PurpleChat *add_chat(PurpleGroup *group, PurpleAccount *account, const char *room,
                     const char *alias = nullptr);

// Reports a buddy's status ("available", "away", "offline") as the
// protocol would, with an optional login time.
void set_status(PurpleBuddy *buddy, const char *status_id, time_t login = 0);

// Writes a log file of `bytes` bytes into the folder where libpurple's
// loggers look for the logs of `name` on `account`. libpurple caches the
// total per (name, account) at the first size lookup and keeps it for the
// life of the process: write before that, and use names no other test
// looks up. `index` tells several files of one conversation apart.
void write_log(PurpleAccount *account, const char *name, PurpleLogType type, std::size_t bytes,
               int index = 0);

// The first buddy of a contact.
PurpleBuddy *first_buddy(PurpleContact *contact);

// Removes every group, contact, chat and account and puts the module's and
// the host's preferences back to their defaults.
void clear_world();

// Fails the test when the module logged a debug error; see errors_logged().
int errors_logged();
void reset_errors_logged();

// purple_utf8_strcasecmp collates by the user's locale: cases written for
// code-point order hold C.UTF-8 collation while they live.
class CodePointCollation {
public:
    CodePointCollation() : saved_(std::setlocale(LC_COLLATE, nullptr)) {
        std::setlocale(LC_COLLATE, "C.UTF-8");
    }
    ~CodePointCollation() { std::setlocale(LC_COLLATE, saved_.c_str()); }
    CodePointCollation(const CodePointCollation &) = delete;
    CodePointCollation &operator=(const CodePointCollation &) = delete;

private:
    std::string saved_;
};

// A fixture with an empty world, the module loaded.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace testenv
