// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// compare_nodes against a world built through the real libpurple: one table
// of cases per criterion, each case checked as given and reversed.
#include <array>
#include <climits>
#include <clocale>
#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pidgin_standin.h"
#include "keys.h"
#include "purple_env.h"
#include "sort/criteria.h"
#include "ui/labels.h"

namespace {

using namespace orvane;

struct Case {
    const char *node;   // key of the node being placed, "-" for none
    const char *other;  // key of the row's node, "-" for none
    int sign;           // expected sign of the verdict, not reversed
};

int sign_of(int verdict) { return (verdict > 0) - (verdict < 0); }

class ComparatorTest : public testenv::ModuleTest {
protected:
    void SetUp() override {
        testenv::ModuleTest::SetUp();
        build_world();
    }
    void TearDown() override {
        testenv::ModuleTest::TearDown();
        // Its buddies went with the groups; the account never was listed.
        purple_account_destroy(unlisted_);
    }

    PurpleBlistNode *node(std::string_view key) {
        if (key == "-") return nullptr;
        auto found = nodes_.find(key);
        EXPECT_NE(found, nodes_.end()) << "no node " << key;
        return found == nodes_.end() ? nullptr : found->second;
    }

    const std::map<std::string, PurpleBlistNode *, std::less<>> &all_nodes() const { return nodes_; }

    void check(int criterion, const std::vector<Case> &cases) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.node) + " against " + c.other);
            EXPECT_EQ(sign_of(compare_nodes(criterion, FALSE, node(c.node), node(c.other))), c.sign);
            EXPECT_EQ(sign_of(compare_nodes(criterion, TRUE, node(c.node), node(c.other))), -c.sign)
                << "reversed";
        }
    }

private:
    PurpleContact *contact(const char *key, PurpleAccount *account,
                           std::initializer_list<const char *> buddies, const char *alias = nullptr) {
        PurpleContact *made = testenv::add_contact(group_, account, buddies, alias);
        nodes_[key] = PURPLE_BLIST_NODE(made);
        return made;
    }
    PurpleChat *chat(const char *key, PurpleAccount *account, const char *room,
                     const char *alias = nullptr) {
        PurpleChat *made = testenv::add_chat(group_, account, room, alias);
        nodes_[key] = PURPLE_BLIST_NODE(made);
        return made;
    }
    static PurpleBlistNode *priority_buddy(PurpleContact *contact) {
        return PURPLE_BLIST_NODE(purple_contact_get_priority_buddy(contact));
    }

    void build_world() {
        // Listed in this order: X, W, Y, D, M. U is not in the account list.
        PurpleAccount *x = testenv::add_account("xavier", 'a');
        PurpleAccount *y = testenv::add_account("yvonne", 'b');
        PurpleAccount *d = testenv::add_account("dora", 'a');
        // W is disabled and listed second: the user's account list holds
        // disabled accounts too, and their buddies keep their place by it.
        PurpleAccount *w = testenv::add_account("wanda", 'a', false);
        purple_accounts_reorder(w, 1);
        // M's protocol module is missing. libpurple makes an account of an
        // unknown protocol without a presence and then raises a critical
        // when it destroys it; an account made for a protocol that is there
        // and switched to one that is not has both.
        PurpleAccount *m = purple_account_new("mona", "prpl-orvanetest-b");
        purple_account_set_protocol_id(m, "prpl-orvanetest-missing");
        purple_accounts_add(m);
        unlisted_ = purple_account_new("ulla", "prpl-orvanetest-a");

        // Logs first: libpurple caches a size at its first lookup. These
        // names are looked up by no other test.
        testenv::write_log(x, "gus1", PURPLE_LOG_IM, 100);
        testenv::write_log(y, "gus2", PURPLE_LOG_IM, 30);
        testenv::write_log(y, "gus2", PURPLE_LOG_IM, 20, 1);
        testenv::write_log(x, "hal1", PURPLE_LOG_IM, 150);
        testenv::write_log(x, "ivy1", PURPLE_LOG_IM, 120);
        testenv::write_log(x, "den", PURPLE_LOG_CHAT, 300);
        // Pidgin logs a chat under its conversation's name: the room, or
        // room@server where the protocol names it so, never the alias.
        testenv::write_log(x, "books", PURPLE_LOG_CHAT, 140);
        testenv::write_log(x, "Book Club", PURPLE_LOG_CHAT, 1000);
        testenv::write_log(x, "talk@conf.example", PURPLE_LOG_CHAT, 130);
        testenv::write_log(x, "talk", PURPLE_LOG_CHAT, 1000);
        testenv::write_log(y, "Porch", PURPLE_LOG_CHAT, 110);

        group_ = testenv::add_group("World");
        PurpleContact *amy = contact("amy", x, {"amy"});
        nodes_["amy/buddy"] = PURPLE_BLIST_NODE(testenv::first_buddy(amy));
        contact("ben", x, {"ben"});
        PurpleContact *cy = contact("cy", x, {"cy"});
        contact("eve", y, {"eve"});
        contact("fay", x, {"fay"});
        PurpleContact *dan = contact("dan", d, {"dan"});
        contact("zora", x, {"aaron"}, "Zora");
        contact("bea", x, {"bea"});
        contact("carla1", y, {"c1"}, "Carla Smith");
        contact("carla2", x, {"c2"}, "carla smith");
        contact("lee", x, {"l1"}, "Anna Lee Brown");
        contact("zed", x, {"z1"}, "zed brown");
        contact("adams", x, {"ad1"}, "Zoe Adams");
        contact("mono", x, {"brown"});
        contact("trail", x, {"t1"}, "Mary ");
        contact("tabbed", x, {"t2"}, "Zed\tAdams");
        // Letter case beyond ASCII: the host folds case by Unicode's rules
        // and compares canonically equivalent spellings alike.
        contact("emile", x, {"e1"}, "\u00c9mile Zola");
        contact("emile_lower", x, {"e2"}, "\u00e9mile zola");
        contact("emile_decomposed", x, {"e3"}, "E\u0301MILE ZOLA");  // E + combining acute
        contact("etienne", x, {"e4"}, "\u00c9tienne Zola");
        contact("strasse", x, {"s1"}, "Anna Stra\u00dfe");
        contact("strasse_upper", x, {"s2"}, "ANNA STRASSE");
        contact("emond", x, {"e5"}, "Jean \u00e9mond");
        contact("zola", x, {"e7"}, "Zola \u00c9mile");
        contact("zola_lower", x, {"e8"}, "zola \u00e9mile");
        contact("etienne_last", x, {"e6"}, "Luc \u00c9tienne");
        PurpleContact *p_vh = contact("p_vh", x, {"pvh"});
        PurpleContact *p_h = contact("p_h", x, {"ph"});
        PurpleContact *p_n = contact("p_n", x, {"pn"});
        PurpleContact *p_low = contact("p_low", x, {"plow"});
        PurpleContact *p_contact_vh = contact("p_contact_vh", x, {"pcv"});
        PurpleContact *p_odd = contact("p_odd", x, {"podd"});
        contact("gus", x, {"gus1"});
        purple_blist_add_buddy(purple_buddy_new(y, "gus2", nullptr), PURPLE_CONTACT(node("gus")),
                               group_, nullptr);
        contact("hal", x, {"hal1"});
        contact("ivy", x, {"ivy1"});
        contact("noah", y, {"noah1"});
        contact("wanda", w, {"wanda1"});
        contact("ulla1", unlisted_, {"uc1"});
        contact("ulla2", unlisted_, {"uc2"});
        // No buddy on M: libpurple's purple_buddy_new raises a critical for
        // an account whose protocol module is missing (no status types).
        PurpleContact *empty = purple_contact_new();
        purple_blist_add_contact(empty, group_, nullptr);
        nodes_["empty"] = PURPLE_BLIST_NODE(empty);
        PurpleChat *lobby = chat("lobby", x, "lobby");
        chat("attic", y, "r2", "Attic");
        chat("den", x, "den");
        chat("void", m, "void");
        chat("club", x, "books", "Book Club");
        PurpleChat *muc = chat("muc", x, "talk");
        g_hash_table_insert(purple_chat_get_components(muc), g_strdup("server"),
                            g_strdup("conf.example"));
        chat("porch", y, "r3", "Porch");  // a protocol that names no conversation
        // libpurple keeps an alias of unprintable characters as "".
        chat("blank", x, "zulu", "\x01");

        testenv::set_status(testenv::first_buddy(amy), "available", 1000);
        testenv::set_status(testenv::first_buddy(PURPLE_CONTACT(node("ben"))), "away", 500);
        testenv::set_status(testenv::first_buddy(PURPLE_CONTACT(node("eve"))), "available", 2000);
        // Dan was reported online; his account is connecting again now,
        // not connected (libpurple refuses statuses for a disconnected
        // account and sets them offline when it disconnects).
        testenv::set_status(testenv::first_buddy(dan), "available", 5000);
        purple_connection_set_state(purple_account_get_connection(d), PURPLE_CONNECTING);
        purple_blist_node_set_int(PURPLE_BLIST_NODE(testenv::first_buddy(cy)), "last_seen", 3000);
        // Available and idle: Dozer for an hour, Idris for a minute.
        const time_t now = time(nullptr);
        for (auto [key, since] : {std::pair{"dozer", now - 3600}, std::pair{"idris", now - 60}}) {
            PurpleBuddy *buddy = testenv::first_buddy(contact(key, x, {key}));
            testenv::set_status(buddy, "available", 1000);
            purple_prpl_got_user_idle(x, key, TRUE, since);
        }

        purple_blist_node_set_int(priority_buddy(p_vh), NODE_PRIORITY_SETTING, PRIORITY_VERY_HIGH);
        purple_blist_node_set_int(priority_buddy(p_h), NODE_PRIORITY_SETTING, PRIORITY_HIGH);
        purple_blist_node_set_int(priority_buddy(p_n), NODE_PRIORITY_SETTING, PRIORITY_NORMAL);
        purple_blist_node_set_int(priority_buddy(p_low), NODE_PRIORITY_SETTING, PRIORITY_VERY_LOW);
        purple_blist_node_set_int(PURPLE_BLIST_NODE(p_contact_vh), NODE_PRIORITY_SETTING,
                                  PRIORITY_VERY_HIGH);
        purple_blist_node_set_int(priority_buddy(p_odd), NODE_PRIORITY_SETTING, 7);
        purple_blist_node_set_int(PURPLE_BLIST_NODE(lobby), NODE_PRIORITY_SETTING, PRIORITY_HIGH);
    }

    PurpleGroup *group_ = nullptr;
    PurpleAccount *unlisted_ = nullptr;
    std::map<std::string, PurpleBlistNode *, std::less<>> nodes_;
    // The cases below are written for code-point order.
    testenv::CodePointCollation collation_;
};

TEST_F(ComparatorTest, WorldIsWhatTheCasesAssume) {
    // The host facts the tables lean on.
    EXPECT_STREQ(purple_contact_get_alias(PURPLE_CONTACT(node("zora"))), "Zora");
    EXPECT_STREQ(purple_chat_get_name(PURPLE_CHAT(node("lobby"))), "lobby");
    EXPECT_STREQ(purple_chat_get_name(PURPLE_CHAT(node("attic"))), "Attic");
    PurpleBuddy *dan = purple_contact_get_priority_buddy(PURPLE_CONTACT(node("dan")));
    EXPECT_TRUE(purple_presence_is_online(purple_buddy_get_presence(dan)));
    EXPECT_FALSE(purple_account_is_connected(purple_buddy_get_account(dan)));
    PurpleBuddy *eve = purple_contact_get_priority_buddy(PURPLE_CONTACT(node("eve")));
    EXPECT_EQ(purple_presence_get_login_time(purple_buddy_get_presence(eve)), 2000);
    EXPECT_EQ(purple_contact_get_priority_buddy(PURPLE_CONTACT(node("empty"))), nullptr);
    EXPECT_STREQ(PURPLE_CHAT(node("blank"))->alias, "");
    EXPECT_STREQ(purple_chat_get_name(PURPLE_CHAT(node("blank"))), "zulu");
    for (const char *idle : {"dozer", "idris"}) {
        PurpleBuddy *buddy = purple_contact_get_priority_buddy(PURPLE_CONTACT(node(idle)));
        EXPECT_TRUE(purple_presence_is_idle(purple_buddy_get_presence(buddy))) << idle;
        EXPECT_TRUE(purple_presence_is_status_primitive_active(purple_buddy_get_presence(buddy),
                                                               PURPLE_STATUS_AVAILABLE)) << idle;
    }
}

// The cases of every criterion, each checked as given and reversed; a
// criterion of the panel's list without cases here, or whose cases never
// put one node before another, fails.
const std::map<int, std::vector<Case>> CASES = {
    {CRITERION_NAME, {
        {"amy", "ben", -1},
        {"ben", "amy", +1},
        {"zora", "bea", +1},       // by the contact's alias, not its buddy "aaron"
        {"carla1", "carla2", 0},   // letter case only
        {"lobby", "amy", +1},      // chats interleave with contacts
        {"attic", "amy", +1},      // a chat's alias is its name
        {"attic", "ben", -1},
        {"lobby", "den", +1},
        {"empty", "amy", -1},      // no name goes before any name
        {"void", "amy", -1},       // chat of a protocol that is not loaded: no name
        {"blank", "amy", +1},      // an empty alias: the room's name, as Pidgin shows it
        {"amy/buddy", "ben", -1},  // a buddy by its own name
        {"emile", "emile_lower", 0},       // "\u00c9" and "\u00e9" differ in case only
        {"emile_decomposed", "emile", 0},  // "E\u0301" is "\u00c9" spelt in two code points
        {"strasse", "strasse_upper", 0},   // "\u00df" folds to "ss"
        {"emile_lower", "etienne", -1},    // "\u00e9" against "\u00c9" ties; m before t
    }},
    {CRITERION_LAST_NAME, {
        {"lee", "zed", 0},       // " Brown" against " brown"
        {"adams", "lee", -1},    // " Adams" before " Brown", whatever the first words
        {"mono", "lee", +1},     // "brown" whole against " Brown"
        {"trail", "lee", -1},    // "Mary " is a lone blank
        {"tabbed", "mono", +1},  // a tab is no blank: "Zed\tAdams" whole
        {"amy", "ben", -1},
        {"carla1", "carla2", 0},
        {"empty", "amy", -1},
        {"void", "trail", -1},
        {"emile", "emile_lower", 0},       // " Zola" against " zola"
        {"emile_decomposed", "emile_lower", 0},
        {"zola", "zola_lower", 0},         // " \u00c9mile" against " \u00e9mile"
        {"strasse", "strasse_upper", 0},   // " Stra\u00dfe" against " STRASSE"
        {"emond", "etienne_last", -1},     // " \u00e9mond" before " \u00c9tienne"
    }},
    {CRITERION_STATUS, {
        {"amy", "ben", -1},  // available before away
        {"ben", "amy", +1},
        {"ben", "cy", -1},   // away before offline
        {"amy", "eve", 0},
        {"idris", "amy", -1},   // within one status an idle buddy first, as the host ranks it
        {"dozer", "ben", -1},   // idle, but still available before away
        {"idris", "dozer", -1}, // of two idle buddies the one idle for a shorter time
        {"amy", "lobby", -1},
        {"lobby", "amy", +1},
        {"cy", "lobby", -1},  // even an offline contact before a chat
        {"lobby", "attic", 0},
        {"empty", "cy", +1},  // no presence ranks lowest
        {"amy/buddy", "ben", -1},
    }},
    {CRITERION_ONLINE, {
        {"amy", "cy", -1},
        {"cy", "amy", +1},
        {"amy", "ben", 0},   // away is online
        {"cy", "fay", 0},
        {"dan", "cy", 0},    // online presence, account not connected
        {"amy", "dan", -1},
        {"amy", "lobby", -1},
        {"lobby", "amy", +1},
        {"cy", "lobby", -1},
        {"lobby", "attic", 0},
        {"empty", "cy", 0},
        {"empty", "amy", +1},
    }},
    {CRITERION_PROTOCOL, {
        {"amy", "eve", -1},  // prpl-orvanetest-a before -b
        {"eve", "amy", +1},
        {"amy", "ben", 0},
        {"dan", "amy", 0},   // same protocol, other account
        {"empty", "amy", -1},  // no account goes first
        {"attic", "amy", +1},  // a chat by its account's protocol
        {"lobby", "eve", -1},
        {"void", "eve", +1},  // prpl-orvanetest-missing, a module that is not there
    }},
    {CRITERION_PRIORITY, {
        {"p_vh", "p_h", -1},
        {"p_h", "p_vh", +1},
        {"amy", "p_n", 0},           // unset counts as Normal
        {"p_low", "amy", +1},
        {"p_contact_vh", "p_n", 0},  // the contact's own setting is not read
        {"p_contact_vh", "p_h", +1},
        {"p_odd", "p_vh", -1},       // out of range, compared as it is
        {"lobby", "amy", -1},        // a chat's own setting
        {"lobby", "p_h", 0},
        {"empty", "p_n", 0},         // no priority buddy: Normal
        {"p_vh", "empty", -1},
    }},
    {CRITERION_ONLINE_TIME, {
        {"eve", "amy", -1},   // logged in later
        {"cy", "eve", -1},    // last seen after eve logged in
        {"fay", "amy", +1},   // no "last_seen": 0
        {"fay", "cy", +1},
        {"dan", "amy", +1},   // not online: his login time does not count
        {"dan", "fay", 0},
        {"amy", "lobby", -1},
        {"lobby", "amy", +1},
        {"fay", "lobby", -1},
        {"lobby", "attic", 0},
        {"empty", "fay", 0},
        {"amy", "empty", -1},
    }},
    {CRITERION_LOG_SIZE, {
        {"gus", "hal", 0},    // 100 + 30 + 20 on two accounts against 150
        {"gus", "ivy", -1},
        {"ivy", "gus", +1},
        {"den", "gus", -1},   // a chat by its chat logs
        {"club", "ivy", -1},  // 140 under its room, not 1000 under its alias
        {"club", "gus", +1},
        {"muc", "ivy", -1},   // 130 under room@server, not 1000 under the room
        {"muc", "gus", +1},
        {"porch", "ivy", +1}, // 110 under the name the host gives it
        {"porch", "noah", -1},
        {"noah", "ivy", +1},
        {"amy", "noah", 0},
        {"empty", "noah", 0},
        {"void", "noah", 0},
        {"empty", "ivy", +1},
    }},
    {CRITERION_ACCOUNT, {
        {"amy", "eve", -1},  // X before Y in the account list
        {"eve", "amy", +1},
        {"amy", "ben", 0},
        {"dan", "eve", +1},
        {"attic", "amy", +1},
        {"empty", "amy", +1},  // no account goes after a listed one
        {"amy", "ulla1", -1},  // nor does an account not in the list
        {"ulla1", "amy", +1},
        {"ulla1", "ulla2", 0},
        {"ulla1", "empty", 0},
        {"amy", "wanda", -1},  // a disabled account keeps its place in the list
        {"wanda", "eve", -1},
        {"wanda", "ulla1", -1},
        {"wanda", "empty", -1},
    }},
    // No criterion: every value the panel does not list.
    {CRITERION_NONE, {
        {"amy", "ben", 0},
        {"ben", "amy", 0},
        {"lobby", "amy", 0},
        {"-", "amy", 0},
        {"empty", "-", 0},
    }},
};

class CriterionCasesTest : public ComparatorTest, public ::testing::WithParamInterface<CriterionLabel> {};

TEST_P(CriterionCasesTest, GivesTheSignOfEveryCase) {
    const CriterionLabel &criterion = GetParam();
    auto found = CASES.find(criterion.value);
    ASSERT_NE(found, CASES.end()) << "no cases for " << criterion.label;
    check(criterion.value, found->second);
    bool before = false, after = false;
    for (const Case &c : found->second) {
        before |= c.sign < 0;
        after |= c.sign > 0;
    }
    if (criterion.value == CRITERION_NONE) {
        EXPECT_FALSE(before || after) << "no criterion decides nothing";
    } else {
        EXPECT_TRUE(before && after) << "the world never puts one node before another by " << criterion.label;
    }
}

INSTANTIATE_TEST_SUITE_P(PanelList, CriterionCasesTest, ::testing::ValuesIn(CRITERIA_IN_PANEL_ORDER),
                         [](const ::testing::TestParamInfo<CriterionLabel> &info) {
                             std::string name;
                             for (char ch : info.param.label)
                                 if (g_ascii_isalnum(ch)) name += ch;
                             return name;
                         });

// A missing node, by the three rules that hold for it: under the criteria
// that test for it, a missing node being placed, or a missing row's node,
// gives no verdict; elsewhere it is a node without name, presence, buddy,
// account, logs, time or priority, and so compares exactly as a contact
// without buddies does. Each rule against every node of the world, as given
// and reversed.
TEST_F(ComparatorTest, MissingNode) {
    enum class Rule { NoVerdict, AsContactWithoutBuddies };
    struct MissingCase {
        const char *what;
        bool missing_is_placed;  // else the row's node is missing
        std::vector<int> criteria;
        Rule rule;
    };
    const MissingCase cases[] = {
        {"placed node missing, criteria that test for it", true,
         {CRITERION_STATUS, CRITERION_ONLINE, CRITERION_PROTOCOL, CRITERION_PRIORITY, CRITERION_ONLINE_TIME,
          CRITERION_ACCOUNT},
         Rule::NoVerdict},
        {"row's node missing, criteria that test for it", false, {CRITERION_ONLINE, CRITERION_ACCOUNT},
         Rule::NoVerdict},
        {"placed node missing, the other criteria", true, {CRITERION_NAME, CRITERION_LAST_NAME, CRITERION_LOG_SIZE},
         Rule::AsContactWithoutBuddies},
        {"row's node missing, the other criteria", false,
         {CRITERION_NAME, CRITERION_LAST_NAME, CRITERION_STATUS, CRITERION_PROTOCOL, CRITERION_PRIORITY,
          CRITERION_ONLINE_TIME, CRITERION_LOG_SIZE},
         Rule::AsContactWithoutBuddies},
    };
    PurpleBlistNode *without_buddies = node("empty");
    for (const MissingCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Where a contact without buddies gets a verdict, so that each row
        // is seen to matter: NoVerdict differs from it, the other follows it.
        int decided = 0;
        for (int criterion : c.criteria) {
            for (gboolean reverse : std::array<gboolean, 2>{FALSE, TRUE}) {
                for (const auto &entry : all_nodes()) {
                    PurpleBlistNode *present = entry.second;
                    SCOPED_TRACE(std::to_string(criterion) + (reverse ? " reversed, " : ", ") + entry.first);
                    auto verdict = [&](PurpleBlistNode *missing) {
                        return sign_of(c.missing_is_placed ? compare_nodes(criterion, reverse, missing, present)
                                                           : compare_nodes(criterion, reverse, present, missing));
                    };
                    const int as_contact = verdict(without_buddies);
                    EXPECT_EQ(verdict(nullptr), c.rule == Rule::NoVerdict ? 0 : as_contact);
                    decided += as_contact != 0;
                }
            }
        }
        EXPECT_GT(decided, 0);
    }
}

TEST_F(ComparatorTest, NoCriterion) {
    for (int criterion : {static_cast<int>(CRITERION_COUNT), -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(criterion);
        check(criterion, CASES.at(CRITERION_NONE));
    }
}

}  // namespace
