// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "test_locales.h"

#include <fstream>
#include <map>
#include <string_view>

namespace i18ntest {
namespace {

// "LANG LOCALE" a line.
std::map<std::string, std::string> read_table() {
    // A table file that cannot be opened leaves the stream failed, the loop never runs and every
    // language then counts as one without a locale. A language listed twice keeps its last locale.
    std::map<std::string, std::string> table;
    std::ifstream in(ORVANE_TEST_LOCALE_TABLE);
    std::string lang, locale;
    while (in >> lang >> locale) table[lang] = locale;
    return table;
}

// The "language NAME=set:VALUE" and "language NAME=unset:" lines.
std::vector<Variable> read_language_operations() {
    std::vector<Variable> operations;
    std::ifstream in(ORVANE_TEST_ENVIRONMENT_FILE);
    std::string line;
    while (std::getline(in, line)) {
        constexpr std::string_view KIND = "language ";
        if (line.compare(0, KIND.size(), KIND) != 0) continue;
        std::string operation = line.substr(KIND.size());
        // The colon is sought from the equals sign on, so "LANG=set:a:b" splits into the name
        // "LANG", the kind "set" and the value "a:b". Without an equals sign both searches end at
        // npos and the line is passed over.
        auto equals = operation.find('='), colon = operation.find(':', equals);
        if (equals == std::string::npos || colon == std::string::npos) continue;
        std::string name = operation.substr(0, equals), kind = operation.substr(equals + 1, colon - equals - 1);
        if (kind == "unset")
            operations.emplace_back(name, std::nullopt);
        else
            operations.emplace_back(name, operation.substr(colon + 1));
    }
    return operations;
}

void replace_all(std::string &text, std::string_view from, const std::string &to) {
    // The search resumes behind the inserted text, so a replacement that holds the token itself
    // cannot make the loop run forever.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::vector<Variable> language_variables(const std::string &lang) {
    const std::string locale = test_locale_of(lang);
    if (locale.empty()) return {};
    std::vector<Variable> variables = read_language_operations();
    for (auto &[name, value] : variables) {
        // An operation that unsets a variable has no value to fill in, but keeps its place in the
        // order.
        if (!value) continue;
        replace_all(*value, "@LOCALE_DIR@", ORVANE_TEST_LOCALE_DIR);
        replace_all(*value, "@LOCALE@", locale);
    }
    return variables;
}

const char *test_locale_dir() { return ORVANE_TEST_LOCALE_DIR; }

std::string test_locale_of(const std::string &lang) {
    // Read once, at the first call, and shared by every later one in the process.
    static const std::map<std::string, std::string> table = read_table();
    auto found = table.find(lang);
    return found == table.end() ? "" : found->second;
}

}  // namespace i18ntest
