// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Random buddy lists under random criteria, placed by the module through
// the stand-in's refresh. Every case is built from its own seed: a failure
// names it, and ORVANE_PROPERTY_SEED=<seed> ORVANE_PROPERTY_CASES=1 runs
// that case alone. ORVANE_PROPERTY_SEED picks the first case's seed
// ("random" for one from the clock), ORVANE_PROPERTY_CASES how many follow
// (the build sets a default; sanitizer builds run fewer). The cases are
// dealt out to a few shards, each a test of its own, so that ctest runs
// them side by side. ORVANE_PROPERTY_VERBOSE=1 prints each host event.
#include <algorithm>
#include <array>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "order_check.h"
#include "pidgin_standin.h"
#include "keys.h"
#include "purple_env.h"
#include "sort/criteria.h"
#include "ui/labels.h"

namespace {

using orvane::compare_nodes;

constexpr std::uint64_t DEFAULT_SEED = 20261222;
#ifndef ORVANE_PROPERTY_DEFAULT_CASES
#define ORVANE_PROPERTY_DEFAULT_CASES 4000
#endif
constexpr long DEFAULT_CASES = ORVANE_PROPERTY_DEFAULT_CASES;
constexpr long SHARDS = 4;

// --- reproducibility: the seed of the case that is running ---

volatile std::sig_atomic_t running_seed_known = 0;
char running_seed_text[32] = "";

// A crash or a fatal critical (GLib raises SIGTRAP for it) ends the
// process without a test failure: name the case on the way out.
extern "C" void announce_seed(int signal_number) {
    if (running_seed_known) {
        constexpr char prefix[] = "\nproperty test: crashed in the case of seed ";
        [[maybe_unused]] ssize_t a = write(STDERR_FILENO, prefix, sizeof prefix - 1);
        [[maybe_unused]] ssize_t b = write(STDERR_FILENO, running_seed_text, std::strlen(running_seed_text));
        [[maybe_unused]] ssize_t c = write(STDERR_FILENO, "\n", 1);
    }
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void announce_seed_on_crash() {
    for (int signal_number : {SIGABRT, SIGTRAP, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(signal_number, announce_seed);
}

std::uint64_t first_seed() {
    const char *text = g_getenv("ORVANE_PROPERTY_SEED");
    if (!text || !*text) return DEFAULT_SEED;
    if (std::strcmp(text, "random") == 0) return static_cast<std::uint64_t>(std::time(nullptr));
    return std::strtoull(text, nullptr, 10);
}

long case_count() {
    const char *text = g_getenv("ORVANE_PROPERTY_CASES");
    return text && *text ? std::max(1L, std::strtol(text, nullptr, 10)) : DEFAULT_CASES;
}

// --- the random source: one engine per case, choices from tables ---

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    std::uint64_t below(std::uint64_t bound) { return engine_() % bound; }
    bool percent(int chance) { return static_cast<int>(below(100)) < chance; }
    template <typename T, std::size_t N>
    const T &pick(const T (&table)[N]) { return table[below(N)]; }
    long between(long low, long high) { return low + static_cast<long>(below(high - low + 1)); }

private:
    std::mt19937_64 engine_;
};

// Names and aliases as real lists hold them: letter case, accents, blanks
// in every place Last Name looks at, other scripts, the empty text.
constexpr const char *VALID_TEXTS[] = {
    "amy", "Amy", "bob", "Bob Marley", "bob marley", "Ann Lee", "ann lee", "Zoë Ångström",
    "Émile Zola", "émile zola", "a b c", "ends in blank ", " leads with blank", "two  blanks",
    "tab\tinside", "", "x", "名前 テスト", "Ωmega", "zz top", "Z", "0123", "ü", "Ü ü",
};
constexpr const char *INVALID_TEXTS[] = {
    "\xff\xfe", "bad \xc3\x28 name", "cut \xe2\x82", "lone \x80 byte", "\xc0\xaf",
};
// Values of the priority setting: none, the five levels, and hand-edited
// values outside them.
using enum orvane::PriorityLevel;
constexpr int STORED_PRIORITIES[] = {
    PRIORITY_UNSET, PRIORITY_VERY_LOW, PRIORITY_LOW, PRIORITY_NORMAL, PRIORITY_HIGH, PRIORITY_VERY_HIGH,
    PRIORITY_NORMAL, PRIORITY_VERY_HIGH, PRIORITY_VERY_LOW,
    -1, PRIORITY_VERY_HIGH + 1, PRIORITY_VERY_HIGH + 2, 100, INT_MIN, INT_MAX};
// Criterion values: mostly the panel's criteria, each as likely as the
// others, so that a new criterion is drawn as soon as the panel lists it;
// a quarter of the time what a hand-edited profile may hold.
using enum orvane::SortCriterion;
constexpr int HAND_EDITED_CRITERIA[] = {-1, CRITERION_COUNT, 12, 1000, INT_MIN, INT_MAX};
// Reverse flags as stored booleans: libpurple keeps whatever integer it is
// given.
constexpr gboolean REVERSES[] = {FALSE, TRUE, FALSE, TRUE, 2, -1};
constexpr const char *STATUSES[] = {"available", "away", "offline"};

enum class AccountState { CONNECTED, NEVER_CONNECTED, DISABLED, REMOVED_CONNECTED, REMOVED_OFFLINE };
constexpr AccountState ACCOUNT_STATES[] = {
    AccountState::CONNECTED,  AccountState::CONNECTED,         AccountState::CONNECTED,
    AccountState::NEVER_CONNECTED, AccountState::DISABLED, AccountState::REMOVED_CONNECTED,
    AccountState::REMOVED_OFFLINE,
};

struct Criteria {
    std::array<int, 3> values{};
    std::array<gboolean, 3> reverses{};
};

// --- one random world ---

class World {
public:
    explicit World(Random &random) : random_(random) {}
    World(const World &) = delete;
    World &operator=(const World &) = delete;

    void build() {
        long accounts = random_.between(1, 4);
        for (long i = 0; i < accounts; ++i) add_account();
        long groups = random_.between(1, 4);
        for (long i = 0; i < groups; ++i) {
            std::string name = "group " + std::to_string(i);
            groups_.push_back(testenv::add_group(name.c_str()));
        }
        for (PurpleGroup *group : groups_) {
            long nodes = random_.below(4) == 0 ? 0 : random_.between(1, 12);
            for (long i = 0; i < nodes; ++i) add_node(group);
        }
    }

    // Host events between two refreshes, each of them placing rows through
    // the module on its own.
    void disturb() {
        long events = random_.between(1, 6);
        for (long i = 0; i < events; ++i) {
            unsigned event = static_cast<unsigned>(random_.below(7));
            if (g_getenv("ORVANE_PROPERTY_VERBOSE")) std::printf("event %u\n", event);
            switch (event) {
            case 0: change_status(); break;
            case 1: toggle_account(); break;
            case 2: remove_node(); break;
            case 3: add_node(groups_[random_.below(groups_.size())]); break;
            case 4: store_priority(random_node()); break;
            case 5: move_contact(); break;
            default: reorder_accounts(); break;
            }
        }
    }

    Criteria random_criteria() {
        Criteria criteria;
        for (int i = 0; i < 3; ++i) {
            criteria.values[i] = random_.below(4) == 0 ? random_.pick(HAND_EDITED_CRITERIA)
                                                       : random_.pick(orvane::CRITERIA_IN_PANEL_ORDER).value;
            criteria.reverses[i] = random_.pick(REVERSES);
        }
        return criteria;
    }

    const std::vector<PurpleGroup *> &groups() const { return groups_; }
    // Whether a name the host cannot compare consistently is anywhere in
    // the list: purple_utf8_strcasecmp answers -1 both ways for it.
    bool has_invalid_text() const { return invalid_text_; }

    // Removed accounts go back into the list so that the harness deletes
    // them with the rest.
    void give_back_removed_accounts() {
        for (PurpleAccount *account : removed_) purple_accounts_add(account);
        removed_.clear();
    }

private:
    const char *random_text(int invalid_percent) {
        if (random_.percent(invalid_percent)) {
            invalid_text_ = true;
            return random_.pick(INVALID_TEXTS);
        }
        return random_.pick(VALID_TEXTS);
    }

    PurpleAccount *random_account() { return every_account_[random_.below(every_account_.size())]; }

    void add_account() {
        std::string name = "account" + std::to_string(every_account_.size()) + "@robust";
        char protocol = random_.percent(50) ? 'a' : 'b';
        AccountState state = random_.pick(ACCOUNT_STATES);
        bool connect = state == AccountState::CONNECTED || state == AccountState::REMOVED_CONNECTED;
        PurpleAccount *account = testenv::add_account(name.c_str(), protocol, connect);
        if (state == AccountState::DISABLED) testenv::disconnect_account(account);
        if (state == AccountState::REMOVED_CONNECTED || state == AccountState::REMOVED_OFFLINE) {
            purple_accounts_remove(account);
            removed_.push_back(account);
        }
        every_account_.push_back(account);
    }

    void store_priority(PurpleBlistNode *node) {
        if (node) purple_blist_node_set_int(node, orvane::NODE_PRIORITY_SETTING, random_.pick(STORED_PRIORITIES));
    }

    void add_buddy(PurpleContact *contact, PurpleGroup *group) {
        PurpleAccount *account = random_account();
        // Buddy names go through the protocol's normalisation and buddy
        // aliases through libpurple's check, both of which want valid UTF-8.
        std::string name = random_.pick(VALID_TEXTS) + std::string("#") + std::to_string(buddies_++);
        const char *alias = random_.percent(30) ? random_text(0) : nullptr;
        PurpleBuddy *buddy = purple_buddy_new(account, name.c_str(), alias);
        purple_blist_add_buddy(buddy, contact, group, nullptr);
        auto *node = PURPLE_BLIST_NODE(buddy);
        if (random_.percent(20)) purple_blist_alias_buddy(buddy, random_text(0));
        if (random_.percent(15)) purple_blist_server_alias_buddy(buddy, random_text(0));
        if (random_.percent(50)) purple_blist_node_set_int(node, "last_seen", static_cast<int>(random_.between(-5, 2000000000)));
        if (random_.percent(40)) store_priority(node);
        if (purple_account_is_connected(account) && random_.percent(80))
            testenv::set_status(buddy, random_.pick(STATUSES), random_.percent(70) ? random_.between(1, 2000000000) : 0);
    }

    void add_node(PurpleGroup *group) {
        switch (random_.below(8)) {
        case 0: {  // a contact without buddies
            PurpleContact *contact = purple_contact_new();
            purple_blist_add_contact(contact, group, nullptr);
            if (random_.percent(50)) purple_blist_alias_contact(contact, random_text(0));
            if (random_.percent(10)) force_contact_alias(contact);
            store_priority(PURPLE_BLIST_NODE(contact));
            return;
        }
        case 1:
        case 2: {  // a chat, with or without its room and alias; the room
                   // is taken as it comes, the alias is checked
            GHashTable *components = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
            if (random_.percent(70)) g_hash_table_insert(components, g_strdup("room"), g_strdup(random_text(8)));
            const char *alias = random_.percent(50) ? random_text(0) : nullptr;
            PurpleChat *chat = purple_chat_new(random_account(), alias, components);
            purple_blist_add_chat(chat, group, nullptr);
            if (random_.percent(40)) store_priority(PURPLE_BLIST_NODE(chat));
            return;
        }
        default: {  // a contact of one to three buddies
            PurpleContact *contact = purple_contact_new();
            purple_blist_add_contact(contact, group, nullptr);
            long buddies = random_.between(1, 3);
            for (long i = 0; i < buddies; ++i) add_buddy(contact, group);
            if (random_.percent(30)) purple_blist_alias_contact(contact, random_text(0));
            if (random_.percent(10)) force_contact_alias(contact);
            if (random_.percent(30)) store_priority(PURPLE_BLIST_NODE(contact));
            return;
        }
        }
    }

    // libpurple's alias setter refuses invalid UTF-8, but the record's
    // field is open to any protocol or module of the process.
    void force_contact_alias(PurpleContact *contact) {
        g_free(contact->alias);
        contact->alias = g_strdup(random_text(40));
    }

    // Any contact, buddy or chat of the list; null when it has none.
    PurpleBlistNode *random_node() {
        std::vector<PurpleBlistNode *> nodes;
        for (PurpleBlistNode *node = purple_blist_get_root(); node; node = purple_blist_node_next(node, TRUE))
            if (!PURPLE_BLIST_NODE_IS_GROUP(node)) nodes.push_back(node);
        return nodes.empty() ? nullptr : nodes[random_.below(nodes.size())];
    }

    PurpleBlistNode *random_child(bool contacts_only) {
        std::vector<PurpleBlistNode *> nodes;
        for (PurpleGroup *group : groups_)
            for (PurpleBlistNode *node = PURPLE_BLIST_NODE(group)->child; node; node = node->next)
                if (!contacts_only || PURPLE_BLIST_NODE_IS_CONTACT(node)) nodes.push_back(node);
        return nodes.empty() ? nullptr : nodes[random_.below(nodes.size())];
    }

    void change_status() {
        PurpleBlistNode *node = random_node();
        if (!node || !PURPLE_BLIST_NODE_IS_BUDDY(node)) return;
        PurpleBuddy *buddy = PURPLE_BUDDY(node);
        if (!purple_account_is_connected(purple_buddy_get_account(buddy))) return;
        testenv::set_status(buddy, random_.pick(STATUSES), random_.percent(50) ? random_.between(1, 2000000000) : 0);
    }

    void toggle_account() {
        PurpleAccount *account = random_account();
        if (purple_account_is_connected(account))
            testenv::disconnect_account(account);
        else
            testenv::connect_account(account);
    }

    void remove_node() {
        PurpleBlistNode *node = random_child(false);
        if (!node) return;
        if (PURPLE_BLIST_NODE_IS_CONTACT(node))
            purple_blist_remove_contact(PURPLE_CONTACT(node));
        else if (PURPLE_BLIST_NODE_IS_CHAT(node))
            purple_blist_remove_chat(PURPLE_CHAT(node));
    }

    void move_contact() {
        PurpleBlistNode *node = random_child(true);
        if (!node) return;
        purple_blist_add_contact(PURPLE_CONTACT(node), groups_[random_.below(groups_.size())], nullptr);
    }

    void reorder_accounts() {
        PurpleAccount *account = random_account();
        if (!g_list_find(purple_accounts_get_all(), account)) return;
        purple_accounts_reorder(account, static_cast<int>(random_.below(g_list_length(purple_accounts_get_all()))));
    }

    Random &random_;
    std::vector<PurpleGroup *> groups_;
    std::vector<PurpleAccount *> every_account_;
    std::vector<PurpleAccount *> removed_;
    long buddies_ = 0;
    bool invalid_text_ = false;
};

// --- what must hold after a refresh ---

std::vector<PurpleBlistNode *> sorted(std::vector<PurpleBlistNode *> nodes) {
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

bool names_compared(const Criteria &criteria) {
    for (int value : criteria.values)
        if (value == orvane::CRITERION_NAME || value == orvane::CRITERION_LAST_NAME) return true;
    return false;
}

int sign(int value) { return (value > 0) - (value < 0); }

// Rows hold exactly the displayable contacts and chats, each once, under
// their own group. After a refresh a group has a row exactly while it
// shows something; between refreshes the row of a group that a host event
// emptied may stay, as the host's own bookkeeping of groups goes.
enum class Groups { SETTLED, MAY_LINGER };

void expect_complete(const World &world, Groups groups = Groups::SETTLED) {
    std::vector<PurpleBlistNode *> shown_groups;
    int expected_rows = 0;
    for (PurpleGroup *group : world.groups()) {
        std::vector<PurpleBlistNode *> expected = spine::shown_children(group);
        EXPECT_EQ(sorted(standin::rows_of(group)), sorted(expected))
            << "group " << purple_group_get_name(group) << ": rows other than its displayable nodes";
        if (!expected.empty()) shown_groups.push_back(PURPLE_BLIST_NODE(group));
        expected_rows += static_cast<int>(expected.size());
    }
    std::vector<PurpleBlistNode *> top_level = standin::group_rows();
    for (PurpleBlistNode *node : top_level) EXPECT_TRUE(PURPLE_BLIST_NODE_IS_GROUP(node)) << "a top-level row that is no group";
    if (groups == Groups::SETTLED) {
        EXPECT_EQ(sorted(top_level), sorted(shown_groups)) << "top-level rows other than the shown groups";
    }
    expected_rows += static_cast<int>(top_level.size());
    EXPECT_EQ(standin::row_count(), expected_rows) << "rows beside the expected ones";
}

// What the run looked at, printed at its end.
struct Coverage {
    long refreshes = 0;
    // How often each criterion was one of three whose order was checked.
    std::array<long, CRITERION_COUNT> checked_criteria{};
    long ordered_groups = 0;  // groups of two rows or more whose order was checked
    long ordered_pairs = 0;
    long unordered_refreshes = 0;  // names compared while a text is unsortable
    long compared_with_plain = 0;  // re-sorts whose order matched the plain refresh's
};
Coverage coverage;

// Every row stands before every later row of its group, and each criterion
// answers with opposite signs for the two orders of a pair.
void expect_ordered(const World &world, const Criteria &criteria) {
    for (PurpleGroup *group : world.groups()) {
        std::vector<PurpleBlistNode *> rows = standin::rows_of(group);
        if (rows.size() >= 2) ++coverage.ordered_groups;
        coverage.ordered_pairs += static_cast<long>(rows.size() * (rows.size() - (rows.empty() ? 0 : 1)) / 2);
        // One report per group: the first pair out of order tells enough.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (std::size_t j = i + 1; j < rows.size(); ++j) {
                for (int c = 0; c < 3; ++c) {
                    int forward = compare_nodes(criteria.values[c], criteria.reverses[c], rows[i], rows[j]);
                    int backward = compare_nodes(criteria.values[c], criteria.reverses[c], rows[j], rows[i]);
                    if (sign(forward) == -sign(backward)) continue;
                    ADD_FAILURE() << "criterion " << criteria.values[c] << " answers " << forward << " for rows "
                                  << i << " and " << j << " of group " << purple_group_get_name(group)
                                  << " and " << backward << " the other way round";
                    return;
                }
                if (spine::goes_before(criteria.values, criteria.reverses, rows[i], rows[j])) continue;
                ADD_FAILURE() << "group " << purple_group_get_name(group) << ": row " << i << " should follow row "
                              << j << " of " << rows.size();
                return;
            }
        }
    }
}

using GroupRows = std::vector<std::vector<PurpleBlistNode *>>;

GroupRows rows_of_every_group(const World &world) {
    GroupRows rows;
    for (PurpleGroup *group : world.groups()) rows.push_back(standin::rows_of(group));
    return rows;
}

// Puts each group's rows back into an earlier order of the same rows.
void restore_rows(const World &world, const GroupRows &earlier) {
    for (std::size_t g = 0; g < world.groups().size(); ++g) {
        std::vector<PurpleBlistNode *> now = standin::rows_of(world.groups()[g]);
        ASSERT_EQ(sorted(now), sorted(earlier[g])) << "the refresh changed which rows group " << g << " has";
        if (now.size() < 2) continue;
        std::vector<gint> new_order;
        for (PurpleBlistNode *node : earlier[g])
            new_order.push_back(static_cast<gint>(std::find(now.begin(), now.end(), node) - now.begin()));
        GtkTreeIter parent = standin::group_row(world.groups()[g]);
        gtk_tree_store_reorder(standin::tree_store(), &parent, new_order.data());
    }
    ASSERT_EQ(rows_of_every_group(world), earlier);
}

void store_criteria(const Criteria &criteria) {
    for (int i = 0; i < 3; ++i) {
        purple_prefs_set_int(orvane::CRITERION_PREFS[i].criterion, criteria.values[i]);
        purple_prefs_set_bool(orvane::CRITERION_PREFS[i].reverse, criteria.reverses[i]);
    }
}

std::string describe(const Criteria &criteria) {
    std::string text;
    for (int i = 0; i < 3; ++i)
        text += (i ? ", " : "") + std::to_string(criteria.values[i]) + (criteria.reverses[i] ? " reversed" : "");
    return text;
}

void refresh_and_check(const World &world, const Criteria &criteria, const char *round) {
    SCOPED_TRACE(std::string(round) + ", criteria " + describe(criteria));
    pidgin_blist_refresh(purple_get_blist());
    ++coverage.refreshes;
    expect_complete(world);
    if (!(world.has_invalid_text() && names_compared(criteria))) {
        expect_ordered(world, criteria);
        for (int value : criteria.values)
            if (value >= 0 && value < CRITERION_COUNT) ++coverage.checked_criteria[value];
    } else
        ++coverage.unordered_refreshes;
}

// The module's re-sort (rows pre-ordered, then one refresh) against the
// host's plain refresh from the same starting order: the same order
// whenever the criteria are a consistent order, and every row kept in any
// case. The last write is made to change, so that it re-sorts.
void compare_with_plain_refresh(const World &world, const Criteria &criteria) {
    SCOPED_TRACE("pre-ordered against plain refresh, criteria " + describe(criteria));
    const gboolean last = criteria.reverses[2];
    purple_prefs_set_bool(orvane::PREF_SORT3_REVERSE, last ? FALSE : TRUE);
    for (int i = 0; i < 3; ++i) {
        purple_prefs_set_int(orvane::CRITERION_PREFS[i].criterion, criteria.values[i]);
        if (i < 2) purple_prefs_set_bool(orvane::CRITERION_PREFS[i].reverse, criteria.reverses[i]);
    }
    const GroupRows start = rows_of_every_group(world);
    purple_prefs_set_bool(orvane::PREF_SORT3_REVERSE, last);
    const GroupRows preordered = rows_of_every_group(world);
    expect_complete(world);

    restore_rows(world, start);
    pidgin_blist_refresh(purple_get_blist());
    const GroupRows plain = rows_of_every_group(world);
    expect_complete(world);
    if (!(world.has_invalid_text() && names_compared(criteria))) {
        ++coverage.compared_with_plain;
        EXPECT_EQ(preordered, plain) << "the pre-order changed what the refresh gives";
    }
}

class PropertyTest : public testenv::ModuleTest, public ::testing::WithParamInterface<long> {
protected:
    void SetUp() override {
        testenv::ModuleTest::SetUp();
        announce_seed_on_crash();
    }
    void TearDown() override {
        running_seed_known = 0;
        testenv::ModuleTest::TearDown();
    }

    // Back to an empty list for the next case; the harness's clean-up also
    // hands the buddy list back to the host's method, so take it again.
    static void next_case(World &world) {
        world.give_back_removed_accounts();
        testenv::clear_world();
        purple_prefs_set_string(orvane::HOST_PREF_SORT_TYPE, orvane::SORT_METHOD_ID);
        ASSERT_EQ(standin::active_method(), orvane::SORT_METHOD_ID);
    }
};

TEST_P(PropertyTest, RandomListsStayCompleteAndInOrderAcrossRefreshes) {
    const std::uint64_t first = first_seed();
    const long cases = case_count();
    const long shard = GetParam();
    const long begin = cases * shard / SHARDS, end = cases * (shard + 1) / SHARDS;
    coverage = {};
    // The first failing case is reported, with its seed, and ends the run.
    for (long k = begin; k < end && !HasFailure(); ++k) {
        const std::uint64_t seed = first + static_cast<std::uint64_t>(k);
        std::snprintf(running_seed_text, sizeof running_seed_text, "%llu", static_cast<unsigned long long>(seed));
        running_seed_known = 1;
        SCOPED_TRACE("case of seed " + std::to_string(seed) + " (ORVANE_PROPERTY_SEED=" + std::to_string(seed) +
                     " ORVANE_PROPERTY_CASES=1 to run it alone)");

        Random random(seed);
        World world(random);
        world.build();
        Criteria criteria = world.random_criteria();
        store_criteria(criteria);
        refresh_and_check(world, criteria, "built");

        world.disturb();
        {
            SCOPED_TRACE("host events placed their rows");
            expect_complete(world, Groups::MAY_LINGER);
        }
        refresh_and_check(world, criteria, "after host events");

        criteria = world.random_criteria();
        {
            SCOPED_TRACE("each criterion written refreshed the list");
            store_criteria(criteria);
            expect_complete(world);
        }
        refresh_and_check(world, criteria, "after new criteria");

        criteria = world.random_criteria();
        compare_with_plain_refresh(world, criteria);

        EXPECT_EQ(testenv::errors_logged(), 0);
        next_case(world);
    }
    running_seed_known = 0;
    // A shard of the default size checks every criterion many times over.
    if (end - begin >= 100 && !HasFailure()) {
        for (const orvane::CriterionLabel &criterion : orvane::CRITERIA_IN_PANEL_ORDER)
            EXPECT_GT(coverage.checked_criteria[criterion.value], 0) << criterion.label << " was never checked";
    }
    std::printf("property test: cases %ld to %ld from seed %llu: %ld refreshes, %ld with the order checked in %ld"
                " groups of two rows or more (%ld pairs), %ld comparing unsortable names; %ld pre-ordered"
                " re-sorts matched the plain refresh\n",
                begin, end - 1, static_cast<unsigned long long>(first), coverage.refreshes,
                coverage.refreshes - coverage.unordered_refreshes, coverage.ordered_groups, coverage.ordered_pairs,
                coverage.unordered_refreshes, coverage.compared_with_plain);
}

INSTANTIATE_TEST_SUITE_P(Shards, PropertyTest, ::testing::Range(0L, SHARDS),
                         [](const ::testing::TestParamInfo<long> &info) { return "shard" + std::to_string(info.param); });

}  // namespace
