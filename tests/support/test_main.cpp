// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include <gtest/gtest.h>

#include "host.h"

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tree stores, preferences and signals need no display; widgets do.
    // `make test` runs the suite under Xvfb.
    gtk_init_check(&argc, &argv);
    return RUN_ALL_TESTS();
}
