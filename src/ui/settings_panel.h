// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The panel the host shows for the module in its plug-in dialog: the three
// criteria with their reverse flags, written to the preferences at each
// choice, and the account-order hint beside rows set to Account.
#pragma once

#include "host.h"

namespace orvane {

// Builds a new panel, not yet shown, from the preferences as they are now;
// building it writes nothing. The host shows it with gtk_widget_show_all
// and destroys it when its dialog closes.
GtkWidget *get_config_frame(PurplePlugin *plugin) noexcept;

}  // namespace orvane
