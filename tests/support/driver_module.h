// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// What the test-only driver modules that run inside the real Pidgin (the
// end-to-end driver and the benchmark driver) share: the descriptor and
// entry point of a standard module for Pidgin's UI, and the wait until the
// buddy-list window exists and every enabled account is connected.
// driver_module.cpp defines purple_init_plugin; each driver defines its
// DESCRIPTOR.
#pragma once

#include "host.h"

namespace driver_module {

struct Descriptor {
    const char *id;
    const char *name;
    const char *summary;
    const char *description;
    gboolean (*load)(PurplePlugin *);
};

// The driver's own, registered by purple_init_plugin.
extern const Descriptor DESCRIPTOR;

// Calls `start` once the buddy-list window exists and every enabled account
// has been connected for three checks in a row, `interval_ms` apart, so
// that the statuses the protocols report at login have all been placed.
void start_when_ready(void (*start)(), guint interval_ms);

}  // namespace driver_module
