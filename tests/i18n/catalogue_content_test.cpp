// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// What every translation says: the compiled catalogues in the build's locale
// tree keep the markup, arrows and format of the texts, give no shared access key, use
// Pidgin's own words for its menus, and are what gettext answers.
#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <glib.h>

#include "mo_file.h"
#include "test_locales.h"

extern "C" int _nl_msg_cat_cntr;  // glibc: bumped to drop gettext's cached answers

namespace i18ntest {
namespace {

std::vector<std::string> languages() {
    std::vector<std::string> result;
    gchar **list = g_strsplit(ORVANE_LINGUAS, " ", -1);
    for (gchar **lang = list; *lang; ++lang)
        if (**lang) result.emplace_back(*lang);
    g_strfreev(list);
    return result;
}

std::vector<std::string> matches(const std::string &text, const std::regex &pattern) {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}
std::vector<std::string> tags(const std::string &text) { return matches(text, std::regex("(<[^>]*>)")); }
std::vector<std::string> bold_runs(const std::string &text) {
    return matches(text, std::regex("<b>(.*?)</b>"));
}
int count(const std::string &text, const std::string &part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

bool parses_as_markup(const std::string &text) {
    std::string wrapped = "<markup>" + text + "</markup>";
    GMarkupParser parser{};
    GMarkupParseContext *context = g_markup_parse_context_new(&parser, GMarkupParseFlags(0), nullptr, nullptr);
    gboolean ok = g_markup_parse_context_parse(context, wrapped.c_str(), -1, nullptr) &&
                  g_markup_parse_context_end_parse(context, nullptr);
    g_markup_parse_context_free(context);
    return ok;
}

// A menu path of Pidgin's catalogue ("/Konten/Konten verwalten") as the
// module's texts write it ("Konten->Konten verwalten").
std::string as_arrows(std::string path) {
    if (!path.empty() && path[0] == '/') path.erase(0, 1);
    for (auto at = path.find('/'); at != std::string::npos; at = path.find('/', at)) path.replace(at, 1, "->");
    return path;
}

class Translation : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        catalogue_ = read_mo(catalogue_path(ORVANE_STAGED_LOCALEDIR, GetParam()));
        ASSERT_FALSE(catalogue_.empty()) << catalogue_path(ORVANE_STAGED_LOCALEDIR, GetParam());
    }
    const std::string &msgstr(const std::string &msgid) {
        static const std::string none;
        auto it = catalogue_.find(msgid);
        EXPECT_NE(it, catalogue_.end()) << GetParam() << " lacks \"" << msgid << '"';
        return it == catalogue_.end() ? none : it->second;
    }
    std::map<std::string, std::string> catalogue_;
};

TEST_P(Translation, KeepsMarkupArrowsAndFormat) {
    for (const auto &[msgid, msgstr] : catalogue_) {
        SCOPED_TRACE(GetParam() + ": \"" + msgid + "\" -> \"" + msgstr + '"');
        EXPECT_FALSE(msgstr.empty());
        EXPECT_TRUE(g_utf8_validate(msgstr.c_str(), -1, nullptr));
        EXPECT_EQ(tags(msgstr), tags(msgid));
        EXPECT_EQ(count(msgstr, "->"), count(msgid, "->"));
        EXPECT_EQ(count(msgstr, "%s"), count(msgid, "%s"));
        EXPECT_EQ(count(msgstr, "\n"), count(msgid, "\n"));
        if (parses_as_markup(msgid)) {
            EXPECT_TRUE(parses_as_markup(msgstr));
        }
    }
}

// The three "Reverse" buttons share one text: an access key in it would only
// move the focus among them in GTK+ 2 and tick none, so no language gives
// it one.
TEST_P(Translation, TranslatesTheNameAndGivesReverseNoAccessKey) {
    EXPECT_FALSE(msgstr("Orvane").empty());
    EXPECT_EQ(count(msgstr("Reverse"), "_"), 0) << msgstr("Reverse");
}

// The hint names the host's window and menu items in the host's own words,
// and the refresh path is the module's action in the host's Tools menu.
TEST_P(Translation, NamesPidginsMenusInPidginsWords) {
    std::map<std::string, std::string> pidgin =
        read_mo("/usr/share/locale/" + GetParam() + "/LC_MESSAGES/pidgin.mo");
    ASSERT_FALSE(pidgin.empty()) << "Pidgin has no " << GetParam() << " catalogue";
    ASSERT_TRUE(pidgin.count("Accounts") && pidgin.count("/Accounts/Manage Accounts") && pidgin.count("/Tools"));

    std::vector<std::string> accounts = bold_runs(msgstr(ACCOUNTS_HINT));
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0], pidgin["Accounts"]);
    EXPECT_EQ(accounts[1], as_arrows(pidgin["/Accounts/Manage Accounts"]));

    std::vector<std::string> refresh = bold_runs(msgstr(REFRESH_HINT));
    ASSERT_EQ(refresh.size(), 1u);
    EXPECT_EQ(refresh[0], as_arrows(pidgin["/Tools"]) + "->" + msgstr("Orvane") + "->" +
                              msgstr("Refresh Buddy List"));
}

// gettext itself finds the compiled file under the build's locale tree for
// the language, and answers with its texts. The language is chosen as a
// user's system chooses it, by the locale alone: LANGUAGE is left unset,
// as glibc 2.41 would ignore it under C.UTF-8 anyway.
TEST_P(Translation, IsWhatGettextAnswers) {
    const std::string locale = test_locale_of(GetParam());
    ASSERT_FALSE(locale.empty()) << "no test locale for " << GetParam();
    g_setenv("LOCPATH", test_locale_dir(), TRUE);
    g_unsetenv("LANGUAGE");
    std::setlocale(LC_ALL, "");
    ASSERT_NE(std::setlocale(LC_MESSAGES, locale.c_str()), nullptr)
        << locale << " is not compiled under " << test_locale_dir();
    ++_nl_msg_cat_cntr;
    bindtextdomain("pidgin-orvane", ORVANE_STAGED_LOCALEDIR);
    bind_textdomain_codeset("pidgin-orvane", "UTF-8");
    for (const auto &[msgid, msgstr] : catalogue_)
        EXPECT_EQ(g_dgettext("pidgin-orvane", msgid.c_str()), msgstr) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Catalogue, Translation, ::testing::ValuesIn(languages()),
                         [](const auto &info) { return info.param; });

}  // namespace
}  // namespace i18ntest
