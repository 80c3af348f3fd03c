// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Last Name under the user's collation. The end of a name from its last
// blank on keeps the blank, so a one-word name sorts after every two-word
// name where the collation counts blanks, and among the last names where it
// passes over them. Each locale is a real one the build compiles (or C.UTF-8,
// which every machine has); the host compares through the process's
// LC_COLLATE.
#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <string>

#include "purple_env.h"
#include "sort/criteria.h"
#include "test_locales.h"

namespace i18ntest {
namespace {

struct CollationCase {
    const char *lang;  // the catalogue language whose test locale collates, "" for C.UTF-8
    int sign;          // "Adam" against "Anna Lee Brown", not reversed
};

constexpr CollationCase COLLATION_CASES[] = {
    {"", +1},    // code points: the blank of " Brown" before any letter
    {"ja", +1},  // counts blanks too
    {"en", -1},  // passes over blanks: "Adam" before "Brown"
    {"de", -1},
};

class LastNameCollation : public testenv::ModuleTest, public ::testing::WithParamInterface<CollationCase> {
protected:
    void SetUp() override {
        testenv::ModuleTest::SetUp();
        const char *saved = std::setlocale(LC_COLLATE, nullptr);
        saved_ = saved ? saved : "C";
    }
    void TearDown() override {
        std::setlocale(LC_COLLATE, saved_.c_str());
        testenv::ModuleTest::TearDown();
    }

private:
    std::string saved_;
};

void PrintTo(const CollationCase &c, std::ostream *out) { *out << (*c.lang ? c.lang : "C.UTF-8") << ' ' << c.sign; }

int sign_of(int verdict) { return (verdict > 0) - (verdict < 0); }

TEST_P(LastNameCollation, OneWordNameAgainstALastName) {
    const CollationCase &c = GetParam();
    const std::string locale = *c.lang ? test_locale_of(c.lang) : "C.UTF-8";
    ASSERT_FALSE(locale.empty()) << "the build compiles no locale for " << c.lang;
    ASSERT_NE(std::setlocale(LC_COLLATE, locale.c_str()), nullptr)
        << locale << " under LOCPATH=" << test_locale_dir();

    PurpleAccount *account = testenv::add_account("collator", 'a');
    PurpleGroup *group = testenv::add_group("Collated");
    auto *adam = PURPLE_BLIST_NODE(testenv::add_contact(group, account, {"adam1"}, "Adam"));
    auto *brown = PURPLE_BLIST_NODE(testenv::add_contact(group, account, {"brown1"}, "Anna Lee Brown"));
    EXPECT_EQ(sign_of(orvane::compare_nodes(orvane::CRITERION_LAST_NAME, FALSE, adam, brown)), c.sign);
    EXPECT_EQ(sign_of(orvane::compare_nodes(orvane::CRITERION_LAST_NAME, TRUE, adam, brown)), -c.sign);
    // Name sees the whole names, the same under every collation.
    EXPECT_LT(orvane::compare_nodes(orvane::CRITERION_NAME, FALSE, adam, brown), 0);
}

std::string case_name(const ::testing::TestParamInfo<CollationCase> &info) {
    return *info.param.lang ? info.param.lang : "C_UTF8";
}

INSTANTIATE_TEST_SUITE_P(Locales, LastNameCollation, ::testing::ValuesIn(COLLATION_CASES), case_name);

}  // namespace
}  // namespace i18ntest
