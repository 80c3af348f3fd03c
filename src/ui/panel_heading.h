// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The settings panel's bold heading, which wraps only where it would not
// fit the host's plug-in dialog in one line.
#pragma once

#include "host.h"

namespace orvane {

// A new heading label, its translation escaped into bold markup. Once the
// host has put the panel into its scrollable, the heading wraps, in even
// lines, where it is wider than the room the scrollable leaves, and follows
// the font and the vertical scrollbar from then on.
GtkWidget *new_panel_heading() noexcept;

}  // namespace orvane
