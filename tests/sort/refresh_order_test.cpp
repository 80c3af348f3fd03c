// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The whole list after the host re-places its rows through the module's
// method: every group in the order of the three criteria and the tie-break,
// no row lost or doubled. The world mixes every kind of node the host shows
// and hides.
#include <clocale>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "order_check.h"
#include "pidgin_standin.h"
#include "keys.h"
#include "purple_env.h"
#include "sort/criteria.h"

namespace {

using namespace orvane;

// Slot 0 decides first and a later slot only settles ties; reverse[i] belongs to criterion[i]. The
// criteria are plain ints so that an order can also hold values outside the enumeration, such as
// the -1 that DrawnOrders may draw.
struct Order {
    int criterion[3];
    bool reverse[3];
};

// Lets PrintToString name the order in a failure trace: {{1, 0, 0}, {true, false, false}} prints
// as "1r 0 0 ".
std::ostream &operator<<(std::ostream &out, const Order &o) {
    for (int i = 0; i < 3; ++i) out << o.criterion[i] << (o.reverse[i] ? "r " : " ");
    return out;
}

// Writes six preferences one after another, so the list can pass through mixtures of the old and
// the new order. Only the state after the last write is meaningful. The tests check rows right
// after this call without a refresh of their own, so they also rely on the writes themselves
// re-placing the rows.
void choose(const Order &order) {
    for (int i = 0; i < 3; ++i) {
        purple_prefs_set_int(CRITERION_PREFS[i].criterion, order.criterion[i]);
        purple_prefs_set_bool(CRITERION_PREFS[i].reverse, order.reverse[i]);
    }
}

// Strictly ascending, so a node listed twice fails too. The addresses are compared as integers
// because < on pointers to unrelated objects has no specified result. A list of fewer than two
// nodes passes, which is why callers check the size separately.
bool ascending_addresses(const std::vector<PurpleBlistNode *> &nodes) {
    for (size_t i = 1; i < nodes.size(); ++i)
        if (reinterpret_cast<std::uintptr_t>(nodes[i - 1]) >= reinterpret_cast<std::uintptr_t>(nodes[i]))
            return false;
    return true;
}

// Builds the same list anew for each test, so the updates made by one test cannot reach another.
class RefreshOrderTest : public testenv::ModuleTest {
protected:
    void SetUp() override {
        testenv::ModuleTest::SetUp();
        build_world();
    }

    void build_world() {
        PurpleAccount *a = testenv::add_account("ra@a", 'a');
        PurpleAccount *b = testenv::add_account("rb@b", 'b');
        PurpleAccount *off = testenv::add_account("roff@a", 'a', false);
        second_ = b;
        // Before any size lookup of these names (see write_log).
        testenv::write_log(a, "rlena", PURPLE_LOG_IM, 400);
        // Max's log is split over two accounts, 90 on each. Counted singly or together it stays
        // below Lena's 400 and above the contacts without a log, which is the place KnownOrders
        // expects.
        testenv::write_log(b, "rmax", PURPLE_LOG_IM, 90);
        testenv::write_log(a, "rmax.a", PURPLE_LOG_IM, 90);
        testenv::write_log(a, "rboard", PURPLE_LOG_CHAT, 700);

        friends_ = testenv::add_group("Friends");
        work_ = testenv::add_group("Work");
        PurpleGroup *hidden = testenv::add_group("Hidden");  // nothing shown: no row
        testenv::add_group("Empty");

        auto buddy = [](PurpleContact *contact) { return testenv::first_buddy(contact); };
        PurpleContact *lena = testenv::add_contact(friends_, a, {"rlena"}, "Lena Sommer");
        PurpleContact *max = testenv::add_contact(friends_, b, {"rmax"}, "Max Weber");
        // Max has a second buddy on another account, and a third on an
        // account that is not connected.
        purple_blist_add_buddy(purple_buddy_new(a, "rmax.a", nullptr), max, friends_, nullptr);
        purple_blist_add_buddy(purple_buddy_new(off, "rmax.off", nullptr), max, friends_, nullptr);
        PurpleContact *ann = testenv::add_contact(friends_, a, {"rann"});
        PurpleContact *zoe = testenv::add_contact(friends_, b, {"rzoe"}, "zoe sommer");
        // The only buddy sits on the unconnected account, so this contact must get no row; the
        // Friends lists in KnownOrders leave it out.
        PurpleContact *ghost = testenv::add_contact(friends_, off, {"rghost"});
        (void)ghost;
        // The twins' aliases differ only in letter case, and both get the same account, status and
        // login time below. Changing any of these for just one of them would break the tie that
        // two tests depend on.
        PurpleContact *twin1 = testenv::add_contact(friends_, a, {"rtwin1"}, "Twin");
        PurpleContact *twin2 = testenv::add_contact(friends_, a, {"rtwin2"}, "twin");
        testenv::add_chat(friends_, a, "rboard");
        testenv::add_chat(friends_, b, "rparty", "Party Room");
        testenv::add_chat(friends_, off, "rnowhere");  // account not connected: no row

        PurpleContact *ivan = testenv::add_contact(work_, b, {"rivan"});
        PurpleContact *uma = testenv::add_contact(work_, a, {"ruma"}, "Uma");
        testenv::add_contact(work_, a, {"rolga"});
        testenv::add_chat(work_, a, "rstandup");
        testenv::add_contact(hidden, off, {"rhid"});
        testenv::add_chat(hidden, off, "rhidroom");

        testenv::set_status(buddy(lena), "available", 1500);
        testenv::set_status(buddy(ann), "away", 1200);
        testenv::set_status(buddy(zoe), "available", 900);
        testenv::set_status(buddy(twin1), "available", 1000);
        testenv::set_status(buddy(twin2), "available", 1000);
        testenv::set_status(buddy(ivan), "away", 300);
        testenv::set_status(buddy(uma), "available", 800);
        // Both connected buddies get the same status and time, so it does not matter which of them
        // libpurple takes as the contact's priority buddy. The third is skipped because its
        // account is offline.
        for (PurpleBlistNode *child = PURPLE_BLIST_NODE(max)->child; child; child = child->next)
            if (purple_account_is_connected(purple_buddy_get_account(PURPLE_BUDDY(child))))
                testenv::set_status(PURPLE_BUDDY(child), "away", 600);
        // The setting is stored on the buddy, not on the contact, so the priority has to be found
        // through the contact's buddy. Contacts without a stored value rank between these two:
        // KnownOrders expects rann first and zoe sommer last.
        purple_blist_node_set_int(PURPLE_BLIST_NODE(purple_contact_get_priority_buddy(ann)),
                                  NODE_PRIORITY_SETTING, PRIORITY_VERY_HIGH);
        purple_blist_node_set_int(PURPLE_BLIST_NODE(purple_contact_get_priority_buddy(zoe)),
                                  NODE_PRIORITY_SETTING, PRIORITY_LOW);
        // rolga stays offline; she was last seen after everyone logged in.
        PurpleBlistNode *olga = PURPLE_BLIST_NODE(purple_find_buddy(a, "rolga"));
        purple_blist_node_set_int(olga, "last_seen", 2000);
    }

    PurpleGroup *friends_ = nullptr;
    PurpleGroup *work_ = nullptr;
    // Account b, kept so that SingleUpdatesKeepTheOrder can add nodes to it and take it off and on
    // again.
    PurpleAccount *second_ = nullptr;
    // As a member it is constructed before SetUp and destroyed after TearDown, so it is in place
    // while the world is built and whenever rows are compared.
    testenv::CodePointCollation collation_;
};

TEST_F(RefreshOrderTest, NoCriterionGivesAscendingAddresses) {
    // The reverse flags are set on purpose: with nothing to compare they must not turn the address
    // order round.
    choose({{CRITERION_NONE, CRITERION_NONE, CRITERION_NONE}, {true, true, true}});
    EXPECT_TRUE(spine::every_group_in_order());
    EXPECT_TRUE(ascending_addresses(standin::rows_of(friends_)));
    EXPECT_TRUE(ascending_addresses(standin::rows_of(work_)));
    // Six contacts and two chats are displayable here. Without this bound an empty group would
    // pass the address checks above.
    EXPECT_GE(standin::rows_of(friends_).size(), 8u);
}

TEST_F(RefreshOrderTest, TiesStandInAscendingAddressesAlsoWhenReversed) {
    // All three criteria tie the twins (same name but for case, same
    // status, login time, account and priority).
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "not reversed");
        choose({{CRITERION_NAME, CRITERION_STATUS, CRITERION_ONLINE_TIME}, {reversed, reversed, reversed}});
        EXPECT_TRUE(spine::every_group_in_order());
        std::vector<PurpleBlistNode *> twins;
        for (PurpleBlistNode *node : standin::rows_of(friends_))
            if (PURPLE_BLIST_NODE_IS_CONTACT(node) &&
                purple_utf8_strcasecmp(purple_contact_get_alias(PURPLE_CONTACT(node)), "twin") == 0)
                twins.push_back(node);
        // Must come before the address check, which a list of one twin or none would pass.
        ASSERT_EQ(twins.size(), 2u);
        EXPECT_TRUE(ascending_addresses(twins));
    }
}

// A few orders written out, so that a fault shared by the comparator and
// the check's use of it still shows.
TEST_F(RefreshOrderTest, KnownOrders) {
    struct Known {
        Order order;
        std::vector<const char *> friends;  // contact aliases and chat names
    };
    // Under Last Name the two Sommers tie and the reversed Name puts zoe before Lena. Single-word
    // names follow, still ascending, so the first criterion has already ordered them. Under
    // Priority the unset rows fall to login time, 1500 before 1000 before 600, and the chats come
    // after them by name.
    const Known known[] = {
        {{{CRITERION_NAME, 0, 0}, {false, false, false}},
         {"Lena Sommer", "Max Weber", "Party Room", "rann", "rboard", "Twin", "twin", "zoe sommer"}},
        {{{CRITERION_LAST_NAME, CRITERION_NAME, 0}, {false, true, false}},
         {"Party Room", "zoe sommer", "Lena Sommer", "Max Weber", "rann", "rboard", "Twin", "twin"}},
        {{{CRITERION_STATUS, CRITERION_NAME, 0}, {false, false, false}},
         {"Lena Sommer", "Twin", "twin", "zoe sommer", "Max Weber", "rann", "Party Room", "rboard"}},
        {{{CRITERION_PRIORITY, CRITERION_ONLINE_TIME, CRITERION_NAME}, {false, false, false}},
         {"rann", "Lena Sommer", "Twin", "twin", "Max Weber", "Party Room", "rboard", "zoe sommer"}},
        {{{CRITERION_LOG_SIZE, CRITERION_NAME, 0}, {false, false, false}},
         {"rboard", "Lena Sommer", "Max Weber", "Party Room", "rann", "Twin", "twin", "zoe sommer"}},
    };
    for (const Known &k : known) {
        SCOPED_TRACE(testing::PrintToString(k.order));
        choose(k.order);
        std::vector<std::string> names;
        for (PurpleBlistNode *node : standin::rows_of(friends_)) {
            const char *name = PURPLE_BLIST_NODE_IS_CHAT(node)
                                   ? purple_chat_get_name(PURPLE_CHAT(node))
                                   : purple_contact_get_alias(PURPLE_CONTACT(node));
            // A std::string must not be built from a null pointer, so a nameless row becomes a
            // visible mismatch instead.
            names.push_back(name ? name : "?");
        }
        std::vector<std::string> expected(k.friends.begin(), k.friends.end());
        // Where the twins tie on everything, the address decides; compare
        // them as one.
        for (auto *list : {&names, &expected})
            for (std::string &name : *list)
                if (purple_utf8_strcasecmp(name.c_str(), "twin") == 0) name = "twin";
        // Compares order and length at once, so a lost or extra row in Friends fails as well. The
        // twins' own order, levelled out above, is left to the next check.
        EXPECT_EQ(names, expected);
        EXPECT_TRUE(spine::every_group_in_order());
    }
}

TEST_F(RefreshOrderTest, EveryCriterionFirstBothWays) {
    // The bound is inclusive on purpose: the last round uses CRITERION_COUNT, one past the last
    // criterion, and the list must still be in order.
    for (int criterion = 0; criterion <= CRITERION_COUNT; ++criterion)
        for (bool reversed : {false, true}) {
            // When the first criterion is Name as well, the second one only sees pairs that
            // already tie on Name, so its opposite direction changes nothing.
            Order order{{criterion, CRITERION_NAME, CRITERION_STATUS}, {reversed, false, true}};
            SCOPED_TRACE(testing::PrintToString(order));
            choose(order);
            EXPECT_TRUE(spine::every_group_in_order());
        }
}

TEST_F(RefreshOrderTest, DrawnOrders) {
    std::mt19937 draw(20240101);
    // Both ends are inclusive and both lie outside the valid criteria, so unknown values turn up
    // among the valid ones in any slot.
    std::uniform_int_distribution<int> criterion(-1, CRITERION_COUNT);
    std::bernoulli_distribution reversed(0.5);
    for (int round = 0; round < 60; ++round) {
        // Braced initialisers are evaluated left to right, so the draws happen in a fixed order:
        // three criteria, then three flags. With the fixed seed a failing round comes back on the
        // next run.
        Order order{{criterion(draw), criterion(draw), criterion(draw)},
                    {reversed(draw), reversed(draw), reversed(draw)}};
        SCOPED_TRACE(testing::PrintToString(order));
        choose(order);
        ASSERT_TRUE(spine::every_group_in_order());
    }
}

// Between refreshes the host re-places single rows: status changes, new and
// removed nodes, an account going away and coming back.
TEST_F(RefreshOrderTest, SingleUpdatesKeepTheOrder) {
    choose({{CRITERION_ONLINE, CRITERION_STATUS, CRITERION_NAME}, {false, false, true}});
    ASSERT_TRUE(spine::every_group_in_order());
    PurpleBuddy *ann = purple_find_buddy(purple_accounts_find("ra@a", "prpl-orvanetest-a"), "rann");
    testenv::set_status(ann, "available");
    EXPECT_TRUE(spine::every_group_in_order()) << "after a status change";
    testenv::set_status(ann, "offline");
    EXPECT_TRUE(spine::every_group_in_order()) << "after going offline";
    PurpleContact *late = testenv::add_contact(friends_, second_, {"rlate"}, "Aaron Late");
    EXPECT_TRUE(spine::every_group_in_order()) << "after a new contact";
    testenv::add_chat(work_, second_, "rnewroom");
    EXPECT_TRUE(spine::every_group_in_order()) << "after a new chat";
    // The contact is gone after this, so late must not be used further down.
    purple_blist_remove_contact(late);
    EXPECT_TRUE(spine::every_group_in_order()) << "after a removal";
    // Takes away the rows that depend on this account, among them zoe, Party Room, ivan and the
    // new room. Max still has a buddy on the other account.
    testenv::disconnect_account(second_);
    EXPECT_TRUE(spine::every_group_in_order()) << "after an account went off";
    testenv::connect_account(second_);
    EXPECT_TRUE(spine::every_group_in_order()) << "after it came back";
    // Kept for last: a full refresh re-places all rows and would hide a row that one of the single
    // updates had put in the wrong place.
    pidgin_blist_refresh(purple_get_blist());
    EXPECT_TRUE(spine::every_group_in_order()) << "after a refresh";
}

TEST_F(RefreshOrderTest, RefreshOfASortedListKeepsEveryRow) {
    choose({{CRITERION_ACCOUNT, CRITERION_PROTOCOL, CRITERION_NAME}, {true, false, false}});
    // Taken after the criteria are set, so it is already the sorted order that the refreshes must
    // leave alone.
    std::vector<PurpleBlistNode *> before = standin::rows_of(friends_);
    int rows = standin::row_count();
    for (int i = 0; i < 3; ++i) pidgin_blist_refresh(purple_get_blist());
    EXPECT_EQ(standin::rows_of(friends_), before);
    // Friends was compared row by row; the total, which includes the group rows, catches a row
    // lost or doubled elsewhere.
    EXPECT_EQ(standin::row_count(), rows);
    EXPECT_TRUE(spine::every_group_in_order());
}

}  // namespace
