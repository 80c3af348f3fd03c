# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""What the e2e world (fixtures/world) looks like sorted: the orders the
scenarios expect of it."""

from collections import namedtuple

from orvane_e2e import (ACCOUNT, CRITERIA, LAST_NAME, LOG_SIZE, NAME, NOTHING, ONLINE, ONLINE_TIME, PRIORITY,
                        PROTOCOL, STATUS)

# The host's own sort methods, in the order it registers them.
HOST_METHODS = ["none", "alphabetical", "status", "log_size"]
# How a group's rows stand under one criterion, and under it reversed.
Order = namedtuple("Order", "given reversed")

# The "Friends" group of the world, every criterion with Name as the second
# one to break its ties. See the comment in fixtures/world/blist.xml for
# what each contact carries.
ORDERS = {criterion: Order(*orders) for criterion, *orders in [
    (NAME, ["Anna Berg", "bob", "#Book Club", "Carl de Vries", "Dora Adams", "Eve Young", "ivan"],
     ["ivan", "Eve Young", "Dora Adams", "Carl de Vries", "#Book Club", "bob", "Anna Berg"]),
    # From the last blank on: " Adams" < " Berg" < " Club" < ... < "bob".
    (LAST_NAME, ["Dora Adams", "Anna Berg", "#Book Club", "Carl de Vries", "Eve Young", "bob", "ivan"],
     ["ivan", "bob", "Eve Young", "Carl de Vries", "#Book Club", "Anna Berg", "Dora Adams"]),
    # As libpurple's purple_presence_compare ranks them (measured): the
    # idle ivan before the other available ones, then away, then offline;
    # chats last.
    (STATUS, ["ivan", "Anna Berg", "Eve Young", "bob", "Carl de Vries", "Dora Adams", "#Book Club"],
     ["#Book Club", "Carl de Vries", "Dora Adams", "bob", "Anna Berg", "Eve Young", "ivan"]),
    # Eve Young is online through her second buddy.
    (ONLINE, ["Anna Berg", "bob", "Eve Young", "ivan", "Carl de Vries", "Dora Adams", "#Book Club"],
     ["#Book Club", "Carl de Vries", "Dora Adams", "Anna Berg", "bob", "Eve Young", "ivan"]),
    # prpl-orvanetest-a before -b; the chat goes by its account's protocol.
    (PROTOCOL, ["bob", "#Book Club", "Carl de Vries", "ivan", "Anna Berg", "Dora Adams", "Eve Young"],
     ["Anna Berg", "Dora Adams", "Eve Young", "bob", "#Book Club", "Carl de Vries", "ivan"]),
    # The priority buddy's level: Dora's contact node says Very High, her
    # buddy nothing (Normal); Eve's online buddy says Very High.
    (PRIORITY, ["Eve Young", "bob", "Anna Berg", "Dora Adams", "ivan", "#Book Club", "Carl de Vries"],
     ["Carl de Vries", "#Book Club", "Anna Berg", "Dora Adams", "ivan", "bob", "Eve Young"]),
    # Login time when online, last_seen when offline, later first; chats last.
    (ONLINE_TIME, ["bob", "Carl de Vries", "Eve Young", "ivan", "Anna Berg", "Dora Adams", "#Book Club"],
     ["#Book Club", "Dora Adams", "Anna Berg", "ivan", "Eve Young", "Carl de Vries", "bob"]),
    # 400, 150+200, 300, 250 (the chat's log, under its room books), 100, 0, 0.
    (LOG_SIZE, ["Anna Berg", "Eve Young", "Dora Adams", "#Book Club", "bob", "Carl de Vries", "ivan"],
     ["Carl de Vries", "ivan", "bob", "#Book Club", "Dora Adams", "Eve Young", "Anna Berg"]),
    # The account list: cedar@a, birch@b, amber@a.
    (ACCOUNT, ["ivan", "Anna Berg", "Dora Adams", "Eve Young", "bob", "#Book Club", "Carl de Vries"],
     ["bob", "#Book Club", "Carl de Vries", "Anna Berg", "Dora Adams", "Eve Young", "ivan"]),
]}


def missing_orders():
    """The criteria of the module's headers that the world gives no order
    for: a new criterion needs one here before the scenarios pass."""
    return [CRITERIA[c].label for c in CRITERIA if c != NOTHING and c not in ORDERS]


BY_NAME = ORDERS[NAME].given
BY_LAST_NAME = ORDERS[LAST_NAME].given
BY_ONLINE = ORDERS[ONLINE].given
BY_ACCOUNT = ORDERS[ACCOUNT].given
WORK = {"olga", "Paul Smith", "#standup", "#lobby", "#garden"}
# "Work" by Log Size, then Name: the chats by the logs under their
# conversation names (lobby@conference.example.org 500, garden 300,
# standup 120), the buddies without logs after them.
WORK_CHATS_BY_LOG_SIZE = ["#lobby", "#garden", "#standup"]
WORK_BUDDIES = ["olga", "Paul Smith"]
WORK_BY_LOG_SIZE = WORK_CHATS_BY_LOG_SIZE + WORK_BUDDIES
