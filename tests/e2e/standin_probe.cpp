// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Runs a scenario of the shared language (script.h, the libpurple-only
// commands) on the in-process stand-in, from the profile that
// ORVANE_TEST_SEED_DIR names, and reports to ORVANE_E2E_REPORT: the runner
// compares the rows with those the real Pidgin reports for the same
// scenario.
#include <gtest/gtest.h>

#include "purple_env.h"
#include "script.h"

namespace {

// As Pidgin does at start-up: every enabled account connects.
void connect_enabled_accounts() {
    for (GList *entry = purple_accounts_get_all(); entry; entry = entry->next) {
        auto *account = static_cast<PurpleAccount *>(entry->data);
        if (purple_account_get_enabled(account, "gtk-gaim")) testenv::connect_account(account);
    }
}

TEST(StandinProbe, RunsScenario) {
    e2e::open_report(g_getenv("ORVANE_E2E_REPORT"));
    std::vector<e2e::Command> script = e2e::read_script(g_getenv("ORVANE_E2E_SCRIPT"));
    connect_enabled_accounts();
    ASSERT_NE(testenv::load_module(), nullptr);
    e2e::report({"ready"});
    for (const e2e::Command &command : script)
        if (!e2e::run_common(command)) e2e::report_error(command, "not a stand-in command");
    e2e::report({"done"});
    e2e::close_report();
    testenv::unload_module();
}

}  // namespace
