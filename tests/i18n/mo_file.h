// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// A compiled message catalogue read straight from its file, to hold what
// gettext answers against what the catalogue really says.
#pragma once

#include <map>
#include <string>

#include "ui/texts.h"

namespace i18ntest {

// The two texts of the account-order hint.
inline constexpr const char *ACCOUNTS_HINT = orvane::HINT_PRIMARY;
inline constexpr const char *REFRESH_HINT = orvane::HINT_SECONDARY;

// Every translated text of a GNU .mo file, by its untranslated text; the
// header entry left out. Empty when the file is missing or not a catalogue.
std::map<std::string, std::string> read_mo(const std::string &path);

// The compiled catalogue of the text domain for a language under a locale
// folder: DIR/LANG/LC_MESSAGES/pidgin-orvane.mo.
std::string catalogue_path(const std::string &locale_dir, const std::string &lang);

}  // namespace i18ntest
