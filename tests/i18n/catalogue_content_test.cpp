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
#include <optional>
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

// The short labels of the module, each naming a different thing: a criterion,
// a priority level, a row or a button of the panel, the submenu.
constexpr const char *LABELS[] = {
    "(Nothing)", "Log Size",  "Name", "Last Name", "Online/Offline", "On-/Offline Time",
    "Priority",  "Protocol",  "Account", "Status", "Very High", "High", "Normal", "Low",
    "Very Low",  "Set Priority", "Reverse", "First:", "Second:", "Last:",
};

// Where a catalogue departs from the word Pidgin's own catalogue gives the same
// text, the word it uses and why. Pidgin's word labels another thing there (an
// adverb, a setting, its preferences) or reads as a label the module has too.
struct PidginWordException {
    const char *lang, *msgid, *word, *reason;
};
constexpr PidginWordException PIDGIN_WORD_EXCEPTIONS[] = {
    // A priority level agrees with the language's word for "priority", as the
    // catalogue's High and Low do; Pidgin's "Normal" qualifies other things.
    {"ar", "Normal", "\u0639\u0627\u062f\u064a\u0629", "feminine, as al-awlawiyya and High and Low are"},
    {"el", "Normal", "\u039a\u03b1\u03bd\u03bf\u03bd\u03b9\u03ba\u03ae",
     "feminine like High and Low; Pidgin's masculine word means 'natural, physiological'"},
    {"fr", "Normal", "Normale", "feminine, as priorit\u00e9 and Haute and Basse are"},
    {"he", "Normal", "\u05e8\u05d2\u05d9\u05dc\u05d4", "feminine, as adifut and High and Low are"},
    {"lt", "Normal", "Normalus", "an adjective like Auk\u0161tas and \u017demas; Pidgin's is an adverb"},
    {"lv", "Normal", "Norm\u0101la", "feminine, as priorit\u0101te and Augsta and Zema are"},
    {"oc", "Normal", "Normala", "feminine, as prioritat and Nauta and Bassa are"},
    {"ro", "Normal", "Normal\u0103", "feminine, as prioritate and Mic\u0103 are"},
    {"ru", "Normal", "\u041d\u043e\u0440\u043c\u0430\u043b\u044c\u043d\u044b\u0439",
     "an adjective like High and Low (prioritet); Pidgin's is an adverb"},
    {"sl", "Normal", "Navadna", "feminine, as prednost and Visoka and Nizka are"},
    {"sr", "Normal", "\u041d\u043e\u0440\u043c\u0430\u043b\u0430\u043d",
     "masculine like High and Low (prioritet); Pidgin's is an adverb"},
    {"ko", "Normal", "\ubcf4\ud1b5",
     "'medium' between High and Low; Pidgin's pyojun means 'standard' (a mode)"},
    {"mhr", "Normal", "\u0422\u044b\u0433\u043b\u0430\u0439",
     "'ordinary'; Pidgin's Sai means 'good', no level"},
    // Pidgin's "Last Name" reads as its "Name": the two criteria would share a label.
    {"fr", "Last Name", "Nom de famille", "Pidgin's Last Name is 'Nom', its Name too"},
    {"oc", "Last Name", "Nom d'ostal", "Pidgin's Last Name is 'Nom', its Name too; its 'Last name' is this"},
    {"cs", "Name", "Jm\u00e9no",
     "a person's name, as in Pidgin's First Name 'K\u0159estn\u00ed jm\u00e9no'; its N\u00e1zev names things"},
    {"ca", "Account", "Compte", "Pidgin's Account reads as its plural Accounts 'Comptes'"},
    {"ca@valencia", "Account", "Compte", "Pidgin's Account reads as its plural Accounts 'Comptes'"},
    {"or", "Account", "\u0b06\u0b15\u0b3e\u0b09\u0b23\u0b4d\u0b1f",
     "the word of Pidgin's Accounts window that the hint names; its Account means a ledger"},
    // Pidgin's "Priority" is a protocol setting there; its Contact Priority has this word.
    {"gu", "Priority", "\u0aaa\u0acd\u0ab0\u0abe\u0aa7\u0abe\u0aa8\u0acd\u0aaf",
     "Pidgin's Contact Priority word; its Priority means 'loftiness'"},
    {"uk", "Priority", "\u041f\u0440\u0456\u043e\u0440\u0438\u0442\u0435\u0442",
     "Pidgin's Contact Priority word; its Priority means 'preference'"},
    {"sl", "Priority", "Prednost", "Pidgin's Priority is 'Prednost stika', a contact's; chats have one too"},
    {"mr", "Priority", "\u092a\u094d\u0930\u093e\u0927\u093e\u0928\u094d\u092f",
     "Pidgin's Priority is its plural, the word of its Preferences"},
};

// A translation as Pidgin's catalogues of the language give it, or nothing
// where they leave the text in English.
std::optional<std::string> pidgin_word(const std::vector<std::map<std::string, std::string>> &pidgin,
                                       const std::string &msgid) {
    for (const auto &catalogue : pidgin)
        if (auto it = catalogue.find(msgid); it != catalogue.end() && !it->second.empty()) return it->second;
    return std::nullopt;
}

std::string folded(const std::string &text) {
    gchar *fold = g_utf8_casefold(text.c_str(), -1);
    std::string result = fold;
    g_free(fold);
    return result;
}

// Every text that Pidgin's own catalogue of the language translates reads as
// Pidgin's word, except where a listed reason says otherwise. Online/Offline
// is made of Pidgin's words for the two states (its own "Online/Offline"
// counts buddies); each exception still differs from Pidgin and pins its word.
TEST_P(Translation, UsesPidginsOwnWords) {
    const auto pidgin = host_catalogues("pidgin", GetParam());
    ASSERT_FALSE(pidgin.empty()) << "Pidgin has no " << GetParam() << " catalogue";
    for (const auto &[msgid, ours] : catalogue_) {
        const auto theirs = pidgin_word(pidgin, msgid);
        const PidginWordException *exception = nullptr;
        for (const auto &entry : PIDGIN_WORD_EXCEPTIONS)
            if (GetParam() == entry.lang && msgid == entry.msgid) exception = &entry;
        SCOPED_TRACE(GetParam() + ": \"" + msgid + "\" -> \"" + ours + "\", Pidgin's \"" +
                     theirs.value_or("(none)") + '"');
        if (exception) {
            EXPECT_EQ(ours, exception->word) << exception->reason;
            EXPECT_TRUE(theirs && *theirs != ours) << "a stale exception: " << exception->reason;
            continue;
        }
        if (msgid == "Online/Offline") {
            const auto online = pidgin_word(pidgin, "Online"), offline = pidgin_word(pidgin, "Offline");
            if (theirs && ours == *theirs) continue;
            if (online && offline) {
                EXPECT_EQ(folded(ours), folded(*online + "/" + *offline));
            } else {
                EXPECT_TRUE(!theirs) << "Pidgin has a word for it";
            }
            continue;
        }
        if (theirs) {
            EXPECT_EQ(ours, *theirs);
        }
    }
    for (const auto &entry : PIDGIN_WORD_EXCEPTIONS)
        if (GetParam() == entry.lang) {
            EXPECT_TRUE(catalogue_.count(entry.msgid)) << "an exception for a text not translated: " << entry.msgid;
        }
}

// Labels of different things read differently (letter case aside): two
// priority levels, two criteria or two rows of one word would leave the user
// guessing which is which.
TEST_P(Translation, GivesDifferentThingsDifferentLabels) {
    std::map<std::string, std::string> seen;
    for (const char *label : LABELS) {
        const std::string word = folded(msgstr(label));
        auto [at, fresh] = seen.emplace(word, label);
        EXPECT_TRUE(fresh) << GetParam() << ": \"" << label << "\" and \"" << at->second << "\" both read \""
                           << msgstr(label) << '"';
    }
}

// The priority line of a buddy's tooltip has the form of Pidgin's own lines,
// "<b>label</b>: value", and names the level with the criterion's own word.
TEST_P(Translation, WritesTheTooltipLineInPidginsForm) {
    EXPECT_EQ(msgstr("\n<b>Priority</b>: %s"), "\n<b>" + msgstr("Priority") + "</b>: %s");
}

// The German catalogue, reviewed by a speaker, word for word as a German user
// reads it: an ordered scale (two levels swapped) or two criteria swapped keep
// every rule above and still read wrong, so its short labels are fixed here.
TEST(GermanCatalogue, ReadsAsReviewed) {
    const auto catalogue = read_mo(catalogue_path(ORVANE_STAGED_LOCALEDIR, "de"));
    ASSERT_FALSE(catalogue.empty());
    const std::pair<const char *, const char *> words[] = {
        {"(Nothing)", "(keins)"},        {"Log Size", "Mitschnittgröße"}, {"Name", "Name"},
        {"Last Name", "Nachname"},       {"Online/Offline", "Verbunden/Getrennt"},
        {"Priority", "Priorität"},       {"Protocol", "Protokoll"},       {"Account", "Konto"},
        {"Status", "Status"},            {"Very High", "Sehr hoch"},      {"High", "Hoch"},
        {"Normal", "Normal"},            {"Low", "Niedrig"},              {"Very Low", "Sehr niedrig"},
        {"Set Priority", "Priorität festlegen"}, {"Reverse", "Umkehren"}, {"First:", "Zuerst:"},
        {"Second:", "Danach:"},          {"Last:", "Zuletzt:"},
        {"Refresh Buddy List", "Buddy-Liste aktualisieren"},
    };
    for (const auto &[msgid, word] : words) {
        auto it = catalogue.find(msgid);
        ASSERT_NE(it, catalogue.end()) << msgid;
        EXPECT_EQ(it->second, word) << msgid;
    }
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
