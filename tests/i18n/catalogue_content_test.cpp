// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// What every translation says: the compiled catalogues in the build's locale
// tree keep the markup, arrows and format of the texts (the arrows pointing along
// the language's reading direction), give no shared access key, name Pidgin's menus
// as Pidgin displays them, and are what gettext answers.
#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <cstring>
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
std::vector<std::string> tags(const std::string &text) {
    return matches(text, std::regex("(</?[A-Za-z][^<>]*>)"));
}
// The bold runs of a text, without the marks that only steer the direction of
// what stands beside them (LRM, RLM, ALM): a right-to-left catalogue sets one
// by an arrow between two words Pidgin leaves in English, so that the path
// still reads right to left.
std::vector<std::string> bold_runs(const std::string &text) {
    std::vector<std::string> runs = matches(text, std::regex("<b>(.*?)</b>"));
    for (std::string &run : runs)
        for (const char *mark : {"\u200e", "\u200f", "\u061c"})
            for (auto at = run.find(mark); at != std::string::npos; at = run.find(mark, at))
                run.erase(at, std::strlen(mark));
    return runs;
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

// A text as the module shows it: through the host's pidgin_make_pretty_arrows,
// "->" as ⇨ and "<-" as ⇦ (the e2e scenario pretty-arrows holds the
// stand-in's function, which does the same, to the host's).
std::string shown(std::string text) {
    for (const auto &[arrow, glyph] : {std::pair{"->", "\u21e8"}, std::pair{"<-", "\u21e6"}})
        for (auto at = text.find(arrow); at != std::string::npos; at = text.find(arrow, at))
            text.replace(at, 2, glyph);
    return text;
}

// The catalogues of a text domain that gettext reads for a language, in the
// order it asks them for a text: ll_CC@mod, ll@mod, ll_CC, ll.
std::vector<std::map<std::string, std::string>> host_catalogues(const std::string &domain,
                                                                const std::string &lang) {
    std::string modifier, base = lang;
    if (auto at = base.find('@'); at != std::string::npos) modifier = base.substr(at), base.erase(at);
    std::string language = base.substr(0, base.find('_'));
    std::vector<std::string> names{base + modifier, language + modifier, base, language};
    std::vector<std::map<std::string, std::string>> found;
    for (std::size_t i = 0; i < names.size(); ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < i; ++j) seen = seen || names[j] == names[i];
        if (seen) continue;
        auto entries = read_mo("/usr/share/locale/" + names[i] + "/LC_MESSAGES/" + domain + ".mo");
        if (!entries.empty()) found.push_back(std::move(entries));
    }
    return found;
}

// What a host catalogue answers for a text: the first translation along
// gettext's order, else the text itself, which the host then shows in English.
std::string host_text(const std::vector<std::map<std::string, std::string>> &catalogues,
                      const std::string &msgid) {
    for (const auto &catalogue : catalogues)
        if (auto it = catalogue.find(msgid); it != catalogue.end() && !it->second.empty()) return it->second;
    return msgid;
}

// GTK+ lays a language out right to left when its own catalogue translates
// "default:LTR" as "default:RTL".
bool right_to_left(const std::string &lang) {
    return host_text(host_catalogues("gtk20", lang), "default:LTR") == "default:RTL";
}

// The label a menu item of Pidgin's menu bar shows: the last part of its
// translated path (GtkItemFactory's rule), without the access key, whether
// marked in the text ("_Werkzeuge") or added after it as CJK catalogues do
// ("工具(_T)").
std::string menu_label(const std::vector<std::map<std::string, std::string>> &pidgin,
                       const std::string &path) {
    std::string label = host_text(pidgin, path);
    if (auto slash = label.rfind('/'); slash != std::string::npos) label.erase(0, slash + 1);
    label = std::regex_replace(label, std::regex("\\s*\\(_[^()]\\)\\s*$"), "");
    std::string plain;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '_' && i + 1 < label.size() && label[i + 1] != '_') continue;
        if (label[i] == '_') ++i;  // "__" is one underscore shown
        plain += label[i];
    }
    gchar *stripped = g_strstrip(g_strdup(plain.c_str()));
    std::string result = stripped;
    g_free(stripped);
    return result;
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

// Each "->" of a text stays an arrow between the same menu levels; in a
// right-to-left language it is written "<-", so that every arrow points along
// the reading direction, none the other way.
TEST_P(Translation, KeepsMarkupArrowsAndFormat) {
    const bool rtl = right_to_left(GetParam());
    const std::string along = rtl ? "<-" : "->", against = rtl ? "->" : "<-";
    for (const auto &[msgid, msgstr] : catalogue_) {
        SCOPED_TRACE(GetParam() + ": \"" + msgid + "\" -> \"" + msgstr + '"');
        EXPECT_FALSE(msgstr.empty());
        EXPECT_TRUE(g_utf8_validate(msgstr.c_str(), -1, nullptr));
        EXPECT_EQ(tags(shown(msgstr)), tags(shown(msgid)));
        EXPECT_EQ(count(msgstr, along), count(msgid, "->"));
        EXPECT_EQ(count(msgstr, against), 0);
        EXPECT_EQ(count(msgstr, "%s"), count(msgid, "%s"));
        EXPECT_EQ(count(msgstr, "\n"), count(msgid, "\n"));
        if (parses_as_markup(shown(msgid))) {
            EXPECT_TRUE(parses_as_markup(shown(msgstr)));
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

// The hint names the host's window and menu items as the host shows them: the
// Accounts window by its title, and each menu by the label Pidgin's menu bar
// displays (the top-level "/_Tools", never the path "/Tools" it only looks items
// up by), in English where Pidgin's catalogue has no translation. The refresh
// path is the module's action in the host's Tools menu.
TEST_P(Translation, NamesPidginsMenusAsPidginShowsThem) {
    const auto pidgin = host_catalogues("pidgin", GetParam());
    ASSERT_FALSE(pidgin.empty()) << "Pidgin has no " << GetParam() << " catalogue";
    const std::string arrow = right_to_left(GetParam()) ? "<-" : "->";

    std::vector<std::string> accounts = bold_runs(msgstr(ACCOUNTS_HINT));
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0], host_text(pidgin, "Accounts"));
    EXPECT_EQ(accounts[1],
              menu_label(pidgin, "/_Accounts") + arrow + menu_label(pidgin, "/Accounts/Manage Accounts"));

    std::vector<std::string> refresh = bold_runs(msgstr(REFRESH_HINT));
    ASSERT_EQ(refresh.size(), 1u);
    EXPECT_EQ(refresh[0],
              menu_label(pidgin, "/_Tools") + arrow + msgstr("Orvane") + arrow + msgstr("Refresh Buddy List"));
}

// What Pidgin's menu bar shows for an entry of its catalogue, in the shapes
// its catalogues give: the access key inside the word or after it in
// parentheses, the top level with or without its slash, a translation that
// puts the key before a slash, none at all.
TEST(MenuLabel, IsWhatTheMenuBarShows) {
    const std::vector<std::map<std::string, std::string>> pidgin{{
        {"/_Tools", "/_Werkzeuge"},
        {"/_Accounts", "/\u5e10\u53f7(_A)"},
        {"/_Buddies", "\u597d\u53cb (_B)"},
        {"/_Help", "_H /\u1021\u1000\u1030"},
        {"/Accounts/Manage Accounts", "/Konten/Konten __verwalten"},
        {"/_Tools/Plugins", "/_Tools/Pl_ugins "},
    }};
    const std::pair<const char *, const char *> cases[] = {
        {"/_Tools", "Werkzeuge"},
        {"/_Accounts", "\u5e10\u53f7"},
        {"/_Buddies", "\u597d\u53cb"},
        {"/_Help", "\u1021\u1000\u1030"},
        {"/Accounts/Manage Accounts", "Konten _verwalten"},
        {"/_Tools/Plugins", "Plugins"},
        {"/_Conversations", "Conversations"},
    };
    for (const auto &[path, label] : cases) EXPECT_EQ(menu_label(pidgin, path), label) << path;
}

// gettext itself finds the compiled file under the build's locale tree for
// the language, and answers with its texts. The process switches to the
// language as every language run does (language_variables), then takes its
// locale from that environment.
TEST_P(Translation, IsWhatGettextAnswers) {
    const std::string locale = test_locale_of(GetParam());
    ASSERT_FALSE(locale.empty()) << "no test locale for " << GetParam();
    for (const auto &[name, value] : language_variables(GetParam())) {
        if (value)
            g_setenv(name.c_str(), value->c_str(), TRUE);
        else
            g_unsetenv(name.c_str());
    }
    std::setlocale(LC_ALL, "");
    const char *messages = std::setlocale(LC_MESSAGES, nullptr);
    ASSERT_EQ(std::string(messages ? messages : ""), locale)
        << locale << " is not compiled under " << test_locale_dir();
    ++_nl_msg_cat_cntr;
    bindtextdomain("pidgin-orvane", ORVANE_STAGED_LOCALEDIR);
    bind_textdomain_codeset("pidgin-orvane", "UTF-8");
    for (const auto &[msgid, msgstr] : catalogue_)
        EXPECT_EQ(g_dgettext("pidgin-orvane", msgid.c_str()), msgstr) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Catalogue, Translation, ::testing::ValuesIn(languages()),
                         [](const auto &info) {
                             // GoogleTest takes letters, digits and '_' in a name: ca@valencia -> ca_valencia.
                             std::string name = info.param;
                             for (char &c : name)
                                 if (!g_ascii_isalnum(c)) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace i18ntest
