// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Texts the user sees, looked up in the module's catalogue when they are used.
#pragma once

#include "host.h"
#include "keys.h"

namespace orvane {

// xgettext picks up the texts of both by their keywords: tr() translates
// now, N_() only marks a text that is translated where it is used.
inline const char *tr(const char *msgid) noexcept { return g_dgettext(TEXT_DOMAIN, msgid); }
constexpr const char *N_(const char *msgid) noexcept { return msgid; }

}  // namespace orvane
