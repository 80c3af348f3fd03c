// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Leaks one block on purpose, with the module loaded in the real core, the
// way a leak in the module's own code would: the suite's leak check must
// report it (tests/sanitize/expect_leak.cmake runs this).
#include <gtest/gtest.h>

#include "purple_env.h"

namespace {

void planted_leak_of_a_sort_key(const char *name) { static_cast<void>(g_utf8_casefold(name, -1)); }

TEST(PlantedLeak, IsLeftForTheLeakCheck) {
    ASSERT_NE(testenv::load_module(), nullptr);
    planted_leak_of_a_sort_key("Anna Berg");
}

}  // namespace
