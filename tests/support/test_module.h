// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The descriptor of a test-only module (the test protocols, the end-to-end
// and benchmark drivers): what every one of them fills the same way.
#pragma once

#include "host.h"

namespace test_module {

inline PurplePluginInfo info(PurplePluginType type, const char *id, const char *name,
                             const char *summary, const char *description) {
    PurplePluginInfo info{};
    info.magic = PURPLE_PLUGIN_MAGIC;
    info.major_version = PURPLE_MAJOR_VERSION;
    info.minor_version = PURPLE_MINOR_VERSION;
    info.type = type;
    info.priority = PURPLE_PRIORITY_DEFAULT;
    info.id = host::text(id);
    info.name = host::text(name);
    info.version = host::text("1.0");
    info.summary = host::text(summary);
    info.description = host::text(description);
    info.author = host::text("The Orvane developers");
    info.homepage = host::text("https://orvane.example.org/");
    return info;
}

}  // namespace test_module
