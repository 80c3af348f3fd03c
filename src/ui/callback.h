// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The one place that turns a typed GTK+ signal handler into the GCallback
// that g_signal_connect_data takes.
#pragma once

#include "host.h"

namespace orvane {

template <typename Function>
GCallback as_callback(Function *function) noexcept {
    return reinterpret_cast<GCallback>(function);
}

}  // namespace orvane
