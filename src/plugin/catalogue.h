// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The module's message catalogue.
#pragma once

namespace orvane {

// Binds the text domain to the user's catalogue folder when that translates
// the module's name, else to the folder of the install prefix; UTF-8 either
// way.
void bind_catalogue() noexcept;

}  // namespace orvane
