// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "test_locales.h"

#include <fstream>
#include <map>

namespace i18ntest {
namespace {

// "LANG LOCALE" a line.
std::map<std::string, std::string> read_table() {
    std::map<std::string, std::string> table;
    std::ifstream in(ORVANE_TEST_LOCALE_TABLE);
    std::string lang, locale;
    while (in >> lang >> locale) table[lang] = locale;
    return table;
}

}  // namespace

const char *test_locale_dir() { return ORVANE_TEST_LOCALE_DIR; }

std::string test_locale_of(const std::string &lang) {
    static const std::map<std::string, std::string> table = read_table();
    auto found = table.find(lang);
    return found == table.end() ? "" : found->second;
}

}  // namespace i18ntest
