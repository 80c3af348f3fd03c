// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The "Set Priority" submenu and the tooltip line, reached the way the host
// reaches them: the menu through libpurple's "blist-node-extended-menu"
// signal, the tooltip through Pidgin's "drawing-tooltip", an entry chosen by
// calling its callback with the node and its data, and every action freed
// afterwards as the host frees it.
#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "node_menu.h"
#include "pidgin_standin.h"
#include "keys.h"
#include "purple_env.h"
#include "i18n.h"
#include "sort/criteria.h"
#include "ui/texts.h"

namespace {

using enum orvane::PriorityLevel;
using enum orvane::SortCriterion;
using orvane::NODE_PRIORITY_SETTING;
// The module's tooltip line up to the level's name.
const std::string LINE = [] {
    // The tests append an English level name to this prefix, so it is cut where "%s" stands: a
    // line "X: %s" would give "X: ". With no "%s", find returns npos and substr keeps the whole
    // line.
    std::string line = orvane::tr(orvane::PRIORITY_TOOLTIP_LINE);
    return line.substr(0, line.find("%s"));
}();

// A node's extended menu as the host receives it; freed with the object.
class Menu {
public:
    // Building the object emits "blist-node-extended-menu" for the node, so the handlers connected
    // at that moment decide the content. Later changes to the node or the preferences don't show
    // here; a test that wants them builds another Menu.
    explicit Menu(PurpleBlistNode *node) : actions_(purple_blist_node_get_extended_menu(node)) {}
    // The object owns the list, and a copy would free the same actions twice.
    Menu(const Menu &) = delete;
    Menu &operator=(const Menu &) = delete;
    ~Menu() { node_menu::free_menu(actions_); }

    // The top-level labels in order, "-" for a separator.
    std::vector<std::string> labels() const {
        std::vector<std::string> result;
        for (GList *entry = actions_; entry; entry = entry->next) {
            auto *action = static_cast<PurpleMenuAction *>(entry->data);
            // A null data pointer is how libpurple marks a separator, so it must be tested before
            // the label is read.
            result.push_back(action ? action->label : "-");
        }
        return result;
    }

    // The "Set Priority" action, or null when the menu has none.
    PurpleMenuAction *set_priority() const {
        for (GList *entry = actions_; entry; entry = entry->next) {
            auto *action = static_cast<PurpleMenuAction *>(entry->data);
            // Separators carry no action and are skipped. The label is compared with the
            // translated text, since that is what the action holds.
            if (action && std::string(action->label) == orvane::tr(orvane::PRIORITY_SUBMENU)) return action;
        }
        return nullptr;
    }

    // The level entry labelled `label` of the submenu.
    PurpleMenuAction *level(const std::string &label) const {
        // Null stands both for a menu without the submenu and for a submenu without the label;
        // choose() turns either into a test failure.
        PurpleMenuAction *outer = set_priority();
        if (!outer) return nullptr;
        for (GList *child = outer->children; child; child = child->next) {
            auto *action = static_cast<PurpleMenuAction *>(child->data);
            // The comparison is with a std::string, so it is by content and not by pointer. Unlike
            // the top level, this loop expects an action in each element and no separators.
            if (action->label == label) return action;
        }
        return nullptr;
    }

private:
    GList *actions_;
};

// What the user sees of one level entry.
struct Entry {
    // The label is copied, so an Entry stays valid after the Menu it was read from has been freed.
    std::string label;
    // The level the entry stands for, carried in the action's data pointer as an integer and
    // handed to the callback when the entry is chosen.
    gintptr data;
    // False for the entry of the node's current level, which is shown without a callback and so
    // can't be chosen.
    bool callable;
    // Comparing members lets a test check a whole submenu with one EXPECT_EQ on two vectors:
    // order, number, labels, data and callbacks together.
    bool operator==(const Entry &) const = default;
};
// GoogleTest finds this by argument lookup and prints readable entries when two submenus differ.
std::ostream &operator<<(std::ostream &out, const Entry &entry) {
    return out << '{' << entry.label << ", " << entry.data << (entry.callable ? ", callable}" : ", fixed}");
}

// Flattens the submenu into comparable values. The outer action must not be null, so callers
// assert that first.
std::vector<Entry> entries(PurpleMenuAction *outer) {
    std::vector<Entry> result;
    for (GList *child = outer->children; child; child = child->next) {
        auto *action = static_cast<PurpleMenuAction *>(child->data);
        result.push_back({action->label, GPOINTER_TO_INT(action->data), action->callback != nullptr});
    }
    return result;
}

// The submenu with every entry callable but the one labelled `fixed`.
std::vector<Entry> submenu_fixing(const std::string &fixed) {
    // The order matters, highest level first, because the vectors are compared element by element.
    std::vector<Entry> result = {
        {"Very High", PRIORITY_VERY_HIGH, true}, {"High", PRIORITY_HIGH, true},
        {"Normal", PRIORITY_NORMAL, true},       {"Low", PRIORITY_LOW, true},
        {"Very Low", PRIORITY_VERY_LOW, true},
    };
    // A label that matches no entry, such as "", leaves all five callable. That is the expected
    // submenu for a stored value outside the known levels.
    for (Entry &entry : result)
        if (entry.label == fixed) entry.callable = false;
    return result;
}

// Chooses an entry as the host does: its callback with the menu's node and
// the entry's data.
void choose(PurpleBlistNode *node, PurpleMenuAction *action) {
    // A fatal assertion leaves this function but not the calling test, so the test goes on to its
    // own checks after the failure is recorded.
    ASSERT_NE(action, nullptr);
    ASSERT_NE(action->callback, nullptr) << action->label << " cannot be chosen";
    // PurpleMenuAction keeps its callback as a generic function pointer, so it has to be cast back
    // to the two-argument form before the call.
    reinterpret_cast<void (*)(gpointer, gpointer)>(action->callback)(node, action->data);
}

// What the handlers append to a tooltip that already holds the host's text.
std::string tooltip_line(PurpleBlistNode *node, gboolean full = TRUE) {
    // A local array rather than a pointer, so that sizeof gives the text's length plus its
    // terminating zero; hence the "- 1" below.
    constexpr char host_text[] = "<b>someone</b>\n<b>Status</b>: Available";
    GString *text = g_string_new(host_text);
    purple_signal_emit(pidgin_blist_get_handle(), "drawing-tooltip", node, text, full);
    // Copied before the GString is freed, since freeing it with TRUE releases the characters too.
    std::string all(text->str, text->len);
    g_string_free(text, TRUE);
    // Handlers may add to the tooltip but must leave the host's part as it was. This is an EXPECT
    // because the ASSERT macros can't be used in a function that returns a value.
    EXPECT_EQ(all.compare(0, sizeof host_text - 1, host_text), 0) << "host text changed: " << all;
    return all.substr(sizeof host_text - 1);
}

// With no level the setting is not written at all, which keeps "never set" apart from storing
// PRIORITY_UNSET explicitly.
void store(PurpleBlistNode *node, std::optional<int> level) {
    if (level) purple_blist_node_set_int(node, NODE_PRIORITY_SETTING, *level);
}

// libpurple returns 0 for a setting the node doesn't have, so a node that was never set can be
// read here without a check.
int stored(PurpleBlistNode *node) { return purple_blist_node_get_int(node, NODE_PRIORITY_SETTING); }

// Sets all three sort preferences together, so that nothing from an earlier case in a loop stays
// behind in one of them.
void set_criteria(int first, int second, int last) {
    purple_prefs_set_int(orvane::PREF_SORT1, first);
    purple_prefs_set_int(orvane::PREF_SORT2, second);
    purple_prefs_set_int(orvane::PREF_SORT3, last);
}

enum class Kind { CONTACT, BUDDY, CHAT };
const char *name_of(Kind kind) {
    switch (kind) {
    case Kind::CONTACT: return "contact";
    case Kind::BUDDY: return "buddy";
    case Kind::CHAT: return "chat";
    }
    // Not reached for the three enumerators; it gives the function a value on the path after the
    // switch.
    return "?";
}
constexpr Kind ALL_KINDS[] = {Kind::CONTACT, Kind::BUDDY, Kind::CHAT};

class PriorityTest : public testenv::ModuleTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the account and the group below are added to the
        // environment it prepares.
        ModuleTest::SetUp();
        account = testenv::add_account("me@a");
        group = testenv::add_group("Friends");
    }

    // A fresh node of the kind; a buddy comes inside a contact of its own.
    PurpleBlistNode *make(Kind kind) {
        // The counter gives each node its own name, "n1", "n2" and so on, so loops can ask for
        // many nodes in one group without two of them sharing a name.
        std::string name = "n" + std::to_string(++made);
        switch (kind) {
        case Kind::CONTACT:
            return PURPLE_BLIST_NODE(testenv::add_contact(group, account, {name.c_str()}));
        case Kind::BUDDY:
            // Returns the buddy node inside the new contact, not the contact, so a level stored on
            // it leaves the contact's own setting untouched.
            return PURPLE_BLIST_NODE(testenv::first_buddy(testenv::add_contact(group, account, {name.c_str()})));
        case Kind::CHAT:
            return PURPLE_BLIST_NODE(testenv::add_chat(group, account, name.c_str()));
        }
        return nullptr;
    }

    PurpleAccount *account = nullptr;
    PurpleGroup *group = nullptr;
    // Number of nodes made so far in this test; make() raises it before use.
    int made = 0;
};

TEST_F(PriorityTest, OfferedOnlyWhilePriorityIsACriterion) {
    struct Case {
        int first, second, last;
        bool reversed;
        bool offered;
    };
    // Priority is tried in each of the three positions alone, then in all three, against rows that
    // lack it. The reversed flag is varied to show that it doesn't affect the outcome.
    const Case cases[] = {
        {CRITERION_NONE, CRITERION_NONE, CRITERION_NONE, false, false},
        {CRITERION_NAME, CRITERION_STATUS, CRITERION_ONLINE, false, false},
        {CRITERION_LAST_NAME, CRITERION_ACCOUNT, CRITERION_LOG_SIZE, true, false},
        {15, -5, 50, false, false},  // values no criterion has
        {CRITERION_PRIORITY, CRITERION_NONE, CRITERION_NONE, false, true},
        {CRITERION_NONE, CRITERION_PRIORITY, CRITERION_NONE, false, true},
        {CRITERION_NONE, CRITERION_NONE, CRITERION_PRIORITY, false, true},  // Last alone is enough
        {CRITERION_NAME, CRITERION_ONLINE, CRITERION_PRIORITY, true, true},  // reversal plays no part
        {CRITERION_PRIORITY, CRITERION_PRIORITY, CRITERION_PRIORITY, false, true},
    };
    for (const Case &c : cases) {
        set_criteria(c.first, c.second, c.last);
        for (const orvane::CriterionPrefs &row : orvane::CRITERION_PREFS)
            purple_prefs_set_bool(row.reverse, c.reversed);
        for (Kind kind : ALL_KINDS) {
            SCOPED_TRACE(testing::Message() << name_of(kind) << " with criteria " << c.first << ','
                                            << c.second << ',' << c.last);
            PurpleBlistNode *node = make(kind);
            // With a level that has a tooltip line, a missing line can only come from the criteria
            // and not from an unset or Normal level.
            store(node, PRIORITY_VERY_HIGH);
            {
                Menu menu(node);
                EXPECT_EQ(menu.set_priority() != nullptr, c.offered);
            }
            EXPECT_EQ(tooltip_line(node), c.offered ? LINE + "Very High" : "");
            // Building the menu and the tooltip must only read the setting. A level also survives
            // while priority is not a criterion.
            EXPECT_EQ(stored(node), PRIORITY_VERY_HIGH);
        }
    }
}

TEST_F(PriorityTest, GroupsGetNeither) {
    set_criteria(CRITERION_PRIORITY, CRITERION_NONE, CRITERION_NONE);
    PurpleBlistNode *node = PURPLE_BLIST_NODE(group);
    // Priority is a criterion and a level is stored, so the node being a group is the one reason
    // left for menu and tooltip to stay empty.
    store(node, PRIORITY_VERY_HIGH);
    Menu menu(node);
    EXPECT_EQ(menu.set_priority(), nullptr);
    EXPECT_EQ(tooltip_line(node), "");
}

TEST_F(PriorityTest, UnsavedNodeGetsNoMenuButItsTooltipLine) {
    set_criteria(CRITERION_NONE, CRITERION_PRIORITY, CRITERION_NONE);
    for (Kind kind : ALL_KINDS) {
        SCOPED_TRACE(name_of(kind));
        PurpleBlistNode *node = make(kind);
        // The flag marks a node that libpurple doesn't write to the saved buddy list. The module
        // withholds the submenu for it but still reads its level for the tooltip.
        purple_blist_node_set_flags(node, PURPLE_BLIST_NODE_FLAG_NO_SAVE);
        store(node, PRIORITY_HIGH);
        Menu menu(node);
        EXPECT_EQ(menu.set_priority(), nullptr);
        EXPECT_EQ(tooltip_line(node), LINE + "High");
    }
}

TEST_F(PriorityTest, SubmenuFixesTheCurrentLevel) {
    set_criteria(CRITERION_PRIORITY, CRITERION_NONE, CRITERION_NONE);
    struct Case {
        std::optional<int> level;  // none: never set
        const char *fixed;         // the entry without callback; "" for none
    };
    // Never set and PRIORITY_UNSET both count as Normal. Values just outside the range, or far
    // from it, match no entry, so the user can pick any of the five levels.
    const Case cases[] = {
        {std::nullopt, "Normal"},
        {PRIORITY_UNSET, "Normal"},
        {PRIORITY_VERY_LOW, "Very Low"},
        {PRIORITY_LOW, "Low"},
        {PRIORITY_NORMAL, "Normal"},
        {PRIORITY_HIGH, "High"},
        {PRIORITY_VERY_HIGH, "Very High"},
        {PRIORITY_VERY_HIGH + 1, ""},
        {-1, ""},
        {INT_MAX, ""},
    };
    for (const Case &c : cases) {
        for (Kind kind : ALL_KINDS) {
            // The -999 only labels a never-set level in the failure message; it isn't stored.
            SCOPED_TRACE(testing::Message() << name_of(kind) << " at " << (c.level ? *c.level : -999));
            PurpleBlistNode *node = make(kind);
            store(node, c.level);
            Menu menu(node);
            PurpleMenuAction *outer = menu.set_priority();
            ASSERT_NE(outer, nullptr);
            // The outer action just opens the submenu, so it carries neither a callback nor data;
            // both belong to its children.
            EXPECT_EQ(outer->callback, nullptr);
            EXPECT_EQ(outer->data, nullptr);
            EXPECT_EQ(entries(outer), submenu_fixing(c.fixed));
        }
    }
}

TEST_F(PriorityTest, ChoosingStoresTheLevelAndRefreshesOnce) {
    set_criteria(CRITERION_NONE, CRITERION_NONE, CRITERION_PRIORITY);
    struct Case {
        std::optional<int> before;
        const char *label;
        int after;
        std::string line;
    };
    // For example, from 42 choosing "Very Low" must leave PRIORITY_VERY_LOW stored, one refresh
    // counted, the "Very Low" entry without callback in a new menu, and "Very Low" in the tooltip.
    const Case cases[] = {
        {std::nullopt, "Very High", PRIORITY_VERY_HIGH, "Very High"},
        {std::nullopt, "High", PRIORITY_HIGH, "High"},
        {std::nullopt, "Low", PRIORITY_LOW, "Low"},
        {std::nullopt, "Very Low", PRIORITY_VERY_LOW, "Very Low"},
        {PRIORITY_VERY_HIGH, "Normal", PRIORITY_NORMAL, ""},  // Normal is stored, not removed
        {PRIORITY_VERY_LOW, "Low", PRIORITY_LOW, "Low"},
        {42, "Very Low", PRIORITY_VERY_LOW, "Very Low"},  // a hand-edited value is replaced
        {-3, "Normal", PRIORITY_NORMAL, ""},
    };
    for (const Case &c : cases) {
        for (Kind kind : ALL_KINDS) {
            SCOPED_TRACE(testing::Message() << name_of(kind) << " choosing " << c.label);
            PurpleBlistNode *node = make(kind);
            store(node, c.before);
            // Reset after the node has been made and its level stored, so that the count checked
            // below belongs to the choice alone.
            standin::reset_counters();
            {
                // The scope frees this menu right after the choice, as the host would, before the
                // results are looked at.
                Menu menu(node);
                choose(node, menu.level(c.label));
            }
            EXPECT_EQ(stored(node), c.after);
            EXPECT_EQ(standin::refresh_count(), 1);
            // A menu keeps the callbacks it was built with, so a second one is needed to see the
            // new current level lose its callback.
            Menu again(node);
            ASSERT_NE(again.set_priority(), nullptr);
            EXPECT_EQ(entries(again.set_priority()), submenu_fixing(c.label));
            EXPECT_EQ(tooltip_line(node), c.line.empty() ? "" : LINE + c.line);
        }
    }
}

TEST_F(PriorityTest, ChosenChatMovesAtOnce) {
    set_criteria(CRITERION_PRIORITY, CRITERION_NONE, CRITERION_NONE);
    // The three chats have no level, so they tie on priority. The test reads their order from the
    // list instead of assuming one.
    PurpleBlistNode *chats[] = {make(Kind::CHAT), make(Kind::CHAT), make(Kind::CHAT)};
    pidgin_blist_refresh(purple_get_blist());
    std::vector<PurpleBlistNode *> rows = standin::rows_of(group);
    ASSERT_EQ(rows.size(), 3u);
    PurpleBlistNode *top = rows[0], *middle = rows[1], *bottom = rows[2];
    ASSERT_TRUE(std::find(std::begin(chats), std::end(chats), top) != std::end(chats));
    standin::reset_counters();
    {
        Menu menu(top);
        // Low ranks below the two unset chats, which count as Normal, so the first row drops to
        // the end. No refresh is called here: the callback's own refresh has to move the row.
        choose(top, menu.level("Low"));
    }
    EXPECT_EQ(stored(top), PRIORITY_LOW);
    EXPECT_EQ(standin::refresh_count(), 1);
    EXPECT_EQ(standin::rows_of(group), (std::vector<PurpleBlistNode *>{middle, bottom, top}));
    {
        Menu menu(bottom);
        // Very High now lifts the last of the two untouched chats above both others, giving
        // bottom, middle, top.
        choose(bottom, menu.level("Very High"));
    }
    EXPECT_EQ(standin::rows_of(group), (std::vector<PurpleBlistNode *>{bottom, middle, top}));
}

// The menu and the tooltip use the setting of the node they are built for.
// The comparator sorts a contact by its priority buddy's setting, which is
// the node Pidgin builds a collapsed contact's menu for.
TEST_F(PriorityTest, ContactNodeKeepsItsOwnSetting) {
    set_criteria(CRITERION_PRIORITY, CRITERION_NONE, CRITERION_NONE);
    PurpleContact *contact = testenv::add_contact(group, account, {"amy", "amy2"});
    PurpleBlistNode *node = PURPLE_BLIST_NODE(contact);
    PurpleBlistNode *buddy = PURPLE_BLIST_NODE(testenv::first_buddy(contact));
    // The second buddy of the same contact, "amy2"; it gets no level and shows whether a choice
    // spreads to siblings.
    PurpleBlistNode *other_buddy = buddy->next;
    // Contact and buddy get different levels, so reading one node's setting in place of the
    // other's would show up in the menu and the tooltip.
    store(node, PRIORITY_VERY_LOW);
    store(buddy, PRIORITY_VERY_HIGH);
    {
        Menu menu(node);
        ASSERT_NE(menu.set_priority(), nullptr);
        EXPECT_EQ(entries(menu.set_priority()), submenu_fixing("Very Low"));
        EXPECT_EQ(tooltip_line(node), LINE + "Very Low");
        EXPECT_EQ(tooltip_line(buddy), LINE + "Very High");
        choose(node, menu.level("High"));
    }
    EXPECT_EQ(stored(node), PRIORITY_HIGH);
    // Choosing on the contact must not reach down to its buddies, neither the one with a level nor
    // the one without.
    EXPECT_EQ(stored(buddy), PRIORITY_VERY_HIGH);
    EXPECT_EQ(stored(other_buddy), PRIORITY_UNSET);
    {
        Menu menu(buddy);
        ASSERT_NE(menu.set_priority(), nullptr);
        EXPECT_EQ(entries(menu.set_priority()), submenu_fixing("Very High"));
        choose(buddy, menu.level("Low"));
    }
    // The reverse direction: choosing Low on the buddy leaves the contact at High.
    EXPECT_EQ(stored(node), PRIORITY_HIGH);
    EXPECT_EQ(stored(buddy), PRIORITY_LOW);
}

// A level chosen on an expanded contact's own node stays on that node and
// leaves the contact where it is: the list sorts a contact by its priority
// buddy, the node whose menu Pidgin shows for a collapsed contact.
TEST_F(PriorityTest, ContactMovesByItsPriorityBuddysLevel) {
    set_criteria(CRITERION_PRIORITY, CRITERION_NONE, CRITERION_NONE);
    testenv::add_contact(group, account, {"amy"});
    testenv::add_contact(group, account, {"bob"});
    pidgin_blist_refresh(purple_get_blist());
    const std::vector<PurpleBlistNode *> before = standin::rows_of(group);
    ASSERT_EQ(before.size(), 2u);
    // Neither contact has a level yet, so whichever is lower can move up only through a change of
    // priority.
    PurpleBlistNode *upper = before[0], *lower = before[1];
    {
        Menu menu(lower);
        choose(lower, menu.level("Very High"));
    }
    EXPECT_EQ(stored(lower), PRIORITY_VERY_HIGH);
    // The contact node now holds Very High, yet the rows are unchanged, because its buddy still
    // has no level.
    EXPECT_EQ(standin::rows_of(group), before);
    // The contact has a single buddy, so the first one is also its priority buddy.
    PurpleBlistNode *buddy = PURPLE_BLIST_NODE(testenv::first_buddy(PURPLE_CONTACT(lower)));
    {
        Menu menu(buddy);
        choose(buddy, menu.level("High"));
    }
    // The buddy's High beats the other contact's unset buddy, which counts as Normal, so the two
    // rows swap.
    EXPECT_EQ(standin::rows_of(group), (std::vector<PurpleBlistNode *>{lower, upper}));
}

// Another module's handler that runs before ours and puts entries of its
// own into the menu list. libpurple runs handlers of equal priority the last
// connected first, so one connected after our load runs before it, and so
// does one of a lower priority connected before.
class EarlierHandler {
public:
    explicit EarlierHandler(int priority) {
        // The object's address serves as the signal handle, which lets the destructor disconnect
        // exactly this connection. It is also why the object can't be copied.
        purple_signal_connect_priority(purple_blist_get_handle(), "blist-node-extended-menu", this,
                                       PURPLE_CALLBACK(add_entries), nullptr, priority);
    }
    EarlierHandler(const EarlierHandler &) = delete;
    EarlierHandler &operator=(const EarlierHandler &) = delete;
    ~EarlierHandler() { purple_signals_disconnect_by_handle(this); }

private:
    // Builds "Alias...", "Get Info", separator: two appends, then a prepend. The list head can
    // change with each call, so the result is written back through the menu pointer.
    static void add_entries(PurpleBlistNode *, GList **menu, gpointer) {
        *menu = g_list_append(*menu, purple_menu_action_new("Get Info", nullptr, nullptr, nullptr));
        *menu = g_list_append(*menu, nullptr);
        *menu = g_list_prepend(*menu, purple_menu_action_new("Alias...", nullptr, nullptr, nullptr));
    }
};

TEST_F(PriorityTest, EntryComesAfterEarlierEntries) {
    set_criteria(CRITERION_PRIORITY, CRITERION_NONE, CRITERION_NONE);
    struct Case {
        const char *name;
        bool connect_before_load;
        int priority;
    };
    const Case cases[] = {
        {"connected after load", false, PURPLE_SIGNAL_PRIORITY_DEFAULT},
        {"lower priority, connected before load", true, PURPLE_SIGNAL_PRIORITY_LOWEST},
    };
    for (const Case &c : cases) {
        // The fixture starts with the module loaded. It is unloaded here so that the case can
        // choose whether the other handler connects before or after the next load.
        testenv::unload_module();
        // Destroyed at the end of each round, so one case's handler is disconnected before the
        // next case begins.
        std::optional<EarlierHandler> earlier;
        if (c.connect_before_load) earlier.emplace(c.priority);
        ASSERT_NE(testenv::load_module(), nullptr);
        if (!c.connect_before_load) earlier.emplace(c.priority);
        for (Kind kind : ALL_KINDS) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << name_of(kind));
            Menu menu(make(kind));
            // Both cases expect the same list: the submenu goes at the end, after the foreign
            // entries and their separator, and those keep their order.
            EXPECT_EQ(menu.labels(), (std::vector<std::string>{"Alias...", "Get Info", "-", orvane::tr(orvane::PRIORITY_SUBMENU)}));
        }
    }
}

TEST_F(PriorityTest, TooltipNamesLevelsOtherThanNormal) {
    set_criteria(CRITERION_NONE, CRITERION_NONE, CRITERION_PRIORITY);
    struct Case {
        std::optional<int> level;
        const char *name;  // "" for no line
    };
    // Never set, unset and Normal give no line, since Normal is the default, and neither do values
    // outside the levels, which have no name to show.
    const Case cases[] = {
        {std::nullopt, ""},
        {PRIORITY_UNSET, ""},
        {PRIORITY_VERY_LOW, "Very Low"},
        {PRIORITY_LOW, "Low"},
        {PRIORITY_NORMAL, ""},
        {PRIORITY_HIGH, "High"},
        {PRIORITY_VERY_HIGH, "Very High"},
        {PRIORITY_VERY_HIGH + 1, ""},
        {-1, ""},
        {INT_MIN, ""},
    };
    for (const Case &c : cases) {
        for (Kind kind : ALL_KINDS) {
            // The host passes this flag for a full or a brief tooltip; the line must be the same
            // in both.
            for (gboolean full : {gboolean(TRUE), gboolean(FALSE)}) {
                SCOPED_TRACE(testing::Message() << name_of(kind) << " at " << (c.level ? *c.level : -999)
                                                << (full ? " full" : " brief"));
                PurpleBlistNode *node = make(kind);
                store(node, c.level);
                // An empty name means the handler must append nothing, not the line with an empty
                // level.
                EXPECT_EQ(tooltip_line(node, full), *c.name ? LINE + c.name : "");
            }
        }
    }
}

// The host may still hold, and later free or even use, a menu built before
// the module went.
TEST_F(PriorityTest, SubmenuBuiltBeforeUnloadOutlivesTheModule) {
    set_criteria(CRITERION_PRIORITY, CRITERION_NONE, CRITERION_NONE);
    PurpleBlistNode *chat = make(Kind::CHAT);
    PurpleBlistNode *buddy = make(Kind::BUDDY);
    // With this level the buddy's tooltip would have a line while the module is loaded, so an
    // empty result at the end shows that the handler is gone.
    store(buddy, PRIORITY_VERY_HIGH);
    // Two menus for two ways of outliving the module: this one is just freed after the unload, the
    // other has an entry chosen first. The pointers let the test pick the moment of freeing.
    auto held = std::make_unique<Menu>(chat);
    auto used = std::make_unique<Menu>(chat);
    ASSERT_NE(held->set_priority(), nullptr);
    testenv::unload_module();
    held.reset();
    // The callback has to remain callable after the unload and still write the level to the node.
    choose(chat, used->level("Very Low"));
    EXPECT_EQ(stored(chat), PRIORITY_VERY_LOW);
    used.reset();
    // The module's handlers went with it.
    Menu after(chat);
    EXPECT_EQ(after.set_priority(), nullptr);
    EXPECT_EQ(tooltip_line(buddy), "");
}

TEST_F(PriorityTest, MissingNodeOrTextIsIgnored) {
    set_criteria(CRITERION_PRIORITY, CRITERION_NONE, CRITERION_NONE);
    GList *menu = nullptr;
    // With no node the handler must leave the list pointer as it was, here null.
    purple_signal_emit(purple_blist_get_handle(), "blist-node-extended-menu", nullptr, &menu);
    EXPECT_EQ(menu, nullptr);
    GString *text = g_string_new("x");
    purple_signal_emit(pidgin_blist_get_handle(), "drawing-tooltip", nullptr, text, TRUE);
    EXPECT_STREQ(text->str, "x");
    g_string_free(text, TRUE);
    PurpleBlistNode *node = make(Kind::BUDDY);
    store(node, PRIORITY_VERY_HIGH);
    // Now the node is valid and the output argument is null, for the tooltip text and then for the
    // menu list. Both emissions must return normally with the stored level unchanged.
    purple_signal_emit(pidgin_blist_get_handle(), "drawing-tooltip", node, nullptr, TRUE);
    purple_signal_emit(purple_blist_get_handle(), "blist-node-extended-menu", node, nullptr);
    EXPECT_EQ(stored(node), PRIORITY_VERY_HIGH);
}

}  // namespace
