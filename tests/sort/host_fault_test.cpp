// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The host calling the sort method while its buddy-list window record is
// gone (or holds no tree store): the module logs one debug error per call,
// touches no store, leaves the out row as it was given, and places every
// row right once the window is back.
#include <cstring>
#include <vector>

#include "pidgin_standin.h"
#include "keys.h"
#include "purple_env.h"
#include "sort/criteria.h"

namespace {

using namespace orvane;

pidgin_blist_sort_function registered_method() {
    for (GList *entry = pidgin_blist_get_sort_methods(); entry; entry = entry->next) {
        auto *method = static_cast<PidginBlistSortMethod *>(entry->data);
        if (std::strcmp(method->id, SORT_METHOD_ID) == 0) return method->func;
    }
    return nullptr;
}

// The rows of every group in the store's order, and the store's row count.
struct Snapshot {
    std::vector<PurpleBlistNode *> groups;
    std::vector<std::vector<PurpleBlistNode *>> rows;
    int count = 0;
    bool operator==(const Snapshot &) const = default;
};

class HostFaultTest : public testenv::ModuleTest {
protected:
    void SetUp() override {
        testenv::ModuleTest::SetUp();
        account_ = testenv::add_account("me@faults", 'a');
        group_ = testenv::add_group("Friends");
        zed_ = testenv::add_contact(group_, account_, {"zed"});
        amy_ = testenv::add_contact(group_, account_, {"amy"});
        chat_ = testenv::add_chat(group_, account_, "lounge");
        purple_prefs_set_int(PREF_SORT1, CRITERION_NAME);
        ASSERT_EQ(standin::rows_of(group_).size(), 3u);
        method_ = registered_method();
        ASSERT_NE(method_, nullptr);
        testenv::reset_errors_logged();
    }

    void TearDown() override {
        standin::attach_window();
        testenv::ModuleTest::TearDown();
    }

    Snapshot snapshot() {
        Snapshot s;
        s.groups = standin::group_rows();
        s.rows.push_back(standin::rows_of(group_));
        s.count = standin::row_count();
        return s;
    }

    PurpleAccount *account_ = nullptr;
    PurpleGroup *group_ = nullptr;
    PurpleContact *zed_ = nullptr, *amy_ = nullptr;
    PurpleChat *chat_ = nullptr;
    pidgin_blist_sort_function method_ = nullptr;
};

// Every kind of node the host could hand over, with and without its row.
TEST_F(HostFaultTest, MissingWindowRecordLogsOnceAndChangesNoStore) {
    struct Case {
        const char *what;
        PurpleBlistNode *node;
        bool with_row;
    };
    PurpleBlistNode *buddy = PURPLE_BLIST_NODE(testenv::first_buddy(zed_));
    const Case cases[] = {
        {"contact with its row", PURPLE_BLIST_NODE(amy_), true},
        {"contact without a row", PURPLE_BLIST_NODE(zed_), false},
        {"chat with its row", PURPLE_BLIST_NODE(chat_), true},
        {"group", PURPLE_BLIST_NODE(group_), true},
        {"buddy", buddy, false},
    };
    enum class Fault { NO_RECORD, NO_STORE };
    for (Fault fault : {Fault::NO_RECORD, Fault::NO_STORE}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (fault == Fault::NO_RECORD ? ", no window record" : ", no store"));
            const Snapshot before = snapshot();
            GtkTreeIter parent{}, current{};
            ASSERT_TRUE(standin::iter_of(PURPLE_BLIST_NODE(group_), &parent));
            if (c.with_row) {
                ASSERT_TRUE(standin::iter_of(c.node, &current));
            }
            GtkTreeIter out{};
            out.stamp = 0x5a5a;  // whatever the host had in it

            auto *window = static_cast<PidginBuddyList *>(purple_blist_get_ui_data());
            GtkTreeStore *store = window->treemodel;
            if (fault == Fault::NO_RECORD)
                standin::detach_window();
            else
                window->treemodel = nullptr;
            method_(c.node, purple_get_blist(), parent, c.with_row ? &current : nullptr, &out);
            if (fault == Fault::NO_RECORD)
                standin::attach_window();
            else
                window->treemodel = store;

            EXPECT_EQ(testenv::errors_logged(), 1);
            testenv::reset_errors_logged();
            EXPECT_EQ(out.stamp, 0x5a5a) << "the out row was written";
            EXPECT_EQ(out.user_data, nullptr) << "the out row was written";
            EXPECT_EQ(snapshot(), before) << "a store changed";
        }
    }
}

TEST_F(HostFaultTest, ListIsPlacedRightOnceTheWindowIsBack) {
    standin::detach_window();
    // Changes while the window is gone reach nothing: the host places no
    // rows then, and the module is not asked.
    purple_prefs_set_bool(PREF_SORT1_REVERSE, TRUE);
    PurpleContact *bob = testenv::add_contact(group_, account_, {"bob"});
    standin::attach_window();
    EXPECT_EQ(testenv::errors_logged(), 0);

    pidgin_blist_refresh(purple_get_blist());
    // Reversed by name: zed, lounge, bob, amy; bob had no row and gets one.
    EXPECT_EQ(standin::rows_of(group_),
              (std::vector<PurpleBlistNode *>{PURPLE_BLIST_NODE(zed_), PURPLE_BLIST_NODE(chat_),
                                              PURPLE_BLIST_NODE(bob), PURPLE_BLIST_NODE(amy_)}));
    EXPECT_EQ(standin::row_count(), 5);
    EXPECT_EQ(testenv::errors_logged(), 0);
}

}  // namespace
