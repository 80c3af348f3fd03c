// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The catalogue binding made when Pidgin probes the module, with the real
// gettext in a process whose language is set. The module is probed once per
// process, so every case runs in a child process of its own: the parent
// starts this executable again with the case's name and language, and the
// child (BindingChild.Runs) seeds the user folder, probes, and checks. The
// child runs in its language as every language run does (language_variables).
#include <libintl.h>

#include <clocale>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "host.h"
#include "mo_file.h"
#include "purple_env.h"
#include "test_locales.h"

namespace i18ntest {
namespace {

constexpr char SUMMARY[] = "This Plugin allows you to sort your buddy list more flexible than pidgin does.";

// The two test catalogues the user folder may hold (tests/i18n/*.po).
constexpr char USER_NAME[] = "Orvane (Benutzerordner)";
constexpr char USER_SUMMARY[] = "Sortiert die Buddy-Liste, übersetzt aus dem Benutzerordner.";

enum class UserCatalogue { NONE, TRANSLATES_NAME, LACKS_NAME };
enum class Module { STAGED, BUILT };  // install prefix: the build's locale tree, or the configured one
enum class Bound { USER_DIR, PREFIX };
// The prefix's catalogue, or the untranslated texts where the configured
// prefix has none installed (a build folder that was never installed).
enum class Texts { USER, PREFIX_CATALOGUE, UNTRANSLATED, PREFIX_IF_INSTALLED };

struct BindingCase {
    const char *name;
    const char *language;  // of the child process, through its locale
    UserCatalogue user;
    const char *user_language;  // the folder under <user dir>/locale the catalogue goes to
    Module module;
    Bound bound;
    Texts texts;
};

constexpr BindingCase CASES[] = {
    {"UserCatalogueTranslatingTheName", "de", UserCatalogue::TRANSLATES_NAME, "de", Module::STAGED,
     Bound::USER_DIR, Texts::USER},
    {"NoUserCatalogue", "de", UserCatalogue::NONE, "de", Module::STAGED, Bound::PREFIX,
     Texts::PREFIX_CATALOGUE},
    {"UserCatalogueWithoutTheName", "de", UserCatalogue::LACKS_NAME, "de", Module::STAGED, Bound::PREFIX,
     Texts::PREFIX_CATALOGUE},
    {"UserCatalogueOfAnotherLanguage", "fr", UserCatalogue::TRANSLATES_NAME, "de", Module::STAGED,
     Bound::PREFIX, Texts::PREFIX_CATALOGUE},
    {"LanguageWithoutTranslation", "en", UserCatalogue::TRANSLATES_NAME, "de", Module::STAGED,
     Bound::PREFIX, Texts::UNTRANSLATED},
    {"BuiltModuleUserCatalogue", "de", UserCatalogue::TRANSLATES_NAME, "de", Module::BUILT,
     Bound::USER_DIR, Texts::USER},
    {"BuiltModuleNoUserCatalogue", "de", UserCatalogue::NONE, "de", Module::BUILT, Bound::PREFIX,
     Texts::PREFIX_IF_INSTALLED},
};

void PrintTo(const BindingCase &binding, std::ostream *out) { *out << binding.name; }

const BindingCase *find_case(const char *name) {
    for (const BindingCase &binding : CASES)
        if (name && std::strcmp(binding.name, name) == 0) return &binding;
    return nullptr;
}

std::string prefix_locale_dir(Module module) {
    return module == Module::STAGED ? ORVANE_STAGED_LOCALEDIR : ORVANE_INSTALL_LOCALEDIR;
}

void seed_user_catalogue(const BindingCase &binding) {
    if (binding.user == UserCatalogue::NONE) return;
    std::string dir = testenv::user_dir() + "/locale/" + binding.user_language + "/LC_MESSAGES";
    ASSERT_EQ(g_mkdir_with_parents(dir.c_str(), 0700), 0);
    const char *source = binding.user == UserCatalogue::TRANSLATES_NAME ? ORVANE_TEST_USER_CATALOGUE
                                                                       : ORVANE_TEST_USER_CATALOGUE_WITHOUT_NAME;
    gchar *contents = nullptr;
    gsize size = 0;
    ASSERT_TRUE(g_file_get_contents(source, &contents, &size, nullptr)) << source;
    std::string target = dir + "/pidgin-orvane.mo";
    EXPECT_TRUE(g_file_set_contents(target.c_str(), contents, gssize(size), nullptr));
    g_free(contents);
}

void expect_texts(const BindingCase &binding, const PurplePluginInfo *info) {
    std::string name = "Orvane", summary = SUMMARY;
    if (binding.texts == Texts::USER) {
        name = USER_NAME;
        summary = USER_SUMMARY;
    } else if (binding.texts == Texts::PREFIX_CATALOGUE ||
               (binding.texts == Texts::PREFIX_IF_INSTALLED &&
                g_file_test(catalogue_path(prefix_locale_dir(binding.module), binding.language).c_str(),
                            G_FILE_TEST_EXISTS))) {
        auto catalogue = read_mo(catalogue_path(prefix_locale_dir(binding.module), binding.language));
        ASSERT_TRUE(catalogue.count("Orvane") && catalogue.count(SUMMARY)) << binding.language;
        name = catalogue["Orvane"];
        summary = catalogue[SUMMARY];
        EXPECT_NE(summary, SUMMARY) << "the prefix's catalogue must translate the summary";
    }
    ASSERT_TRUE(info->name && info->summary && info->description);
    EXPECT_EQ(info->name, name);
    EXPECT_EQ(info->summary, summary);
    EXPECT_EQ(info->description, summary);
}

TEST(BindingChild, Runs) {
    const char *name = g_getenv("ORVANE_BINDING_CASE");
    if (!name) GTEST_SKIP() << "runs only as the child of a StartupBinding case";
    const BindingCase *binding = find_case(name);
    ASSERT_NE(binding, nullptr) << name;
    // The process took its locale from the environment at start-up, as
    // Pidgin does.
    const char *messages = std::setlocale(LC_MESSAGES, nullptr);
    ASSERT_EQ(std::string(messages ? messages : ""), test_locale_of(binding->language));
    seed_user_catalogue(*binding);
    if (HasFatalFailure()) return;

    const char *path = binding->module == Module::STAGED ? ORVANE_STAGED_MODULE_PATH : ORVANE_MODULE_PATH;
    PurplePlugin *plugin = purple_plugin_probe(path);
    ASSERT_NE(plugin, nullptr) << path;
    ASSERT_NE(plugin->info, nullptr);

    const char *bound = bindtextdomain("pidgin-orvane", nullptr);
    std::string expected = binding->bound == Bound::USER_DIR ? testenv::user_dir() + "/locale"
                                                            : prefix_locale_dir(binding->module);
    EXPECT_STREQ(bound, expected.c_str());
    EXPECT_STREQ(bind_textdomain_codeset("pidgin-orvane", nullptr), "UTF-8");
    expect_texts(*binding, plugin->info);
}

// The parent: one child per case, its outcome and output reported here.
class StartupBinding : public ::testing::TestWithParam<BindingCase> {};

TEST_P(StartupBinding, BindsAndTranslatesTheDescriptor) {
    const BindingCase &binding = GetParam();
    gchar *self = g_file_read_link("/proc/self/exe", nullptr);
    ASSERT_NE(self, nullptr);
    std::vector<gchar *> argv = {self, g_strdup("--gtest_filter=BindingChild.Runs"), nullptr};
    const std::string locale = test_locale_of(binding.language);
    ASSERT_FALSE(locale.empty()) << "no test locale for " << binding.language;
    gchar **envp = g_get_environ();
    envp = g_environ_setenv(envp, "ORVANE_BINDING_CASE", binding.name, TRUE);
    for (const auto &[name, value] : language_variables(binding.language))
        envp = value ? g_environ_setenv(envp, name.c_str(), value->c_str(), TRUE)
                     : g_environ_unsetenv(envp, name.c_str());
    envp = g_environ_unsetenv(envp, "ORVANE_TEST_SEED_DIR");
    // Under the sanitizers the child inherits the suite's options: a double
    // free aborts it and a leaked path fails its exit.
    gchar *out = nullptr, *err = nullptr;
    gint wait_status = 0;
    GError *error = nullptr;
    gboolean spawned = g_spawn_sync(nullptr, argv.data(), envp, G_SPAWN_DEFAULT, nullptr, nullptr, &out,
                                    &err, &wait_status, &error);
    ASSERT_TRUE(spawned) << (error ? error->message : "");
    EXPECT_TRUE(g_spawn_check_wait_status(wait_status, nullptr))
        << binding.name << " failed in its child process:\n" << out << err;
    // A child that skipped would prove nothing.
    EXPECT_NE(std::strstr(out, "[       OK ] BindingChild.Runs"), nullptr) << out << err;
    g_free(out);
    g_free(err);
    g_strfreev(envp);
    for (gchar *arg : argv) g_free(arg);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupBinding, ::testing::ValuesIn(CASES),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace i18ntest
