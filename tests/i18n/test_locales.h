// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The real locales the build compiles for the catalogue languages: a test
// selects a language through its locale alone. glibc 2.41 (Debian 13)
// ignores LANGUAGE under C.UTF-8, the only locale these machines have
// besides C and POSIX.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace i18ntest {

// The folder that holds the compiled locales, for LOCPATH.
const char *test_locale_dir();

// The locale of a catalogue language ("de" -> "de_DE.UTF-8", "en" for the
// untranslated texts), from the build's table; "" for a language it lacks.
std::string test_locale_of(const std::string &lang);

// A run in a catalogue language, as every language run is defined
// (the "language" lines of tests/environment.txt):
// the variables to set, in order, each with its value or, to unset it,
// none. Empty for a language without a test locale.
using Variable = std::pair<std::string, std::optional<std::string>>;
std::vector<Variable> language_variables(const std::string &lang);

}  // namespace i18ntest
