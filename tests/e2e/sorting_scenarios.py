# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""Sorting scenarios in the real Pidgin on the e2e world: start-up, each
criterion, re-sorts on change, unload and load, the host's Sort Buddies
menu, the priority submenu and tooltip, the stand-in against the host."""

import gettext
import os
import shutil

from orvane_e2e import (WORLD, CRITERIA, LEVEL_LABELS, TEXTS, ACCOUNT, HIGH, LOW, LAST_NAME, LOG_SIZE, NAME, NORMAL, NOTHING, OLD_METHOD, ONLINE, PRIORITY, PROTOCOL,
                        PRIORITY_SETTING, SORT_TYPE, STATUS, VERY_HIGH, VERY_LOW, Checks, Failure, Suite, built_catalogue, catalogue_text, edited_catalogue, groups, methods, pref,
                        reverse_key, rows, set_criteria, sort_key, values)
from world import (BY_ACCOUNT, BY_LAST_NAME, BY_NAME, BY_ONLINE, HOST_METHODS, ORDERS, WORK, WORK_BUDDIES,
                   WORK_BY_LOG_SIZE, WORK_CHATS_BY_LOG_SIZE, missing_orders)

SUITE = Suite()


@SUITE.scenario
def startup(run):
    """Start-up with a stored host method: Orvane is active, the old one kept."""
    prefs = dict(run.prefs(), **{SORT_TYPE: "status", sort_key(1): LAST_NAME})
    report = run.pidgin(prefs, [f"pref {SORT_TYPE}", f"pref {OLD_METHOD}", "methods", "rows start",
                                f"pref {sort_key(1)}", f"pref {sort_key(2)}"])
    check = Checks()
    check.equal("sort_type", pref(report, SORT_TYPE), "orvane")
    check.equal("old_sort_method", pref(report, OLD_METHOD), "status")
    check.equal("stored criteria", [pref(report, sort_key(1)), pref(report, sort_key(2))],
                [str(LAST_NAME), str(NAME)])
    # Saved modules load before the host registers its own methods.
    check.equal("sort methods", methods(report, 0), ["orvane"] + HOST_METHODS)
    check.equal("Friends sorted by Last Name, Name", rows(report, "start"), BY_LAST_NAME)
    check.equal("groups keep the host's order", groups(report, "start"), ["Friends", "Work"])
    check.done()


@SUITE.scenario
def criteria(run):
    """Each criterion and its reversal, Name breaking ties; changed through
    the preferences alone, so every step also proves the re-sort on change."""
    check = Checks()
    # Every criterion of the module's headers, so that a new one fails here
    # until the world says how it sorts.
    check.equal("criteria the world gives no order for", missing_orders(), [])
    script = []
    for criterion in ORDERS:
        for reverse in (False, True):
            script += set_criteria(criterion, reverse) + [f"rows c{criterion}r{int(reverse)}"]
    report = run.pidgin(run.prefs(), script)
    for criterion, order in ORDERS.items():
        for reverse, expected in ((False, order.given), (True, order.reversed)):
            tag = f"c{criterion}r{int(reverse)}"
            check.equal(f"{CRITERIA[criterion].label}{' reversed' if reverse else ''}", rows(report, tag), expected)
            check.equal(f"Work untouched at {tag}", set(rows(report, tag, "Work")), WORK)
            check.equal(f"no duplicate rows at {tag}", len(rows(report, tag, "Work")), len(WORK))
    check.done()


@SUITE.scenario
def chat_log_size(run):
    """Log Size ranks chats by the logs Pidgin writes for them: under the
    conversation name their protocol's get_chat_name gives (the room books
    of the aliased Book Club, lobby@conference.example.org of the chat with
    a server), and by the room where the protocol has no get_chat_name;
    never under the alias or the bare room of a chat with a server.
    Reversed, the ties stay in Name's order."""
    report = run.pidgin(run.prefs(), set_criteria(LOG_SIZE) + ["rows by-size"] +
                        set_criteria(LOG_SIZE, True) + ["rows reversed"])
    check = Checks()
    check.equal("Friends by Log Size", rows(report, "by-size"), ORDERS[LOG_SIZE].given)
    check.equal("Work by Log Size", rows(report, "by-size", "Work"), WORK_BY_LOG_SIZE)
    check.equal("Friends by Log Size reversed", rows(report, "reversed"), ORDERS[LOG_SIZE].reversed)
    check.equal("Work by Log Size reversed", rows(report, "reversed", "Work"),
                WORK_BUDDIES + list(reversed(WORK_CHATS_BY_LOG_SIZE)))
    check.done()


@SUITE.scenario
def three_criteria(run):
    """All three criteria at work, one reversed: Online, Priority reversed,
    Last Name."""
    script = set_criteria(ONLINE, False, PRIORITY, True, LAST_NAME, False) + ["rows three"]
    report = run.pidgin(run.prefs(), script)
    check = Checks()
    check.equal("Online, Priority reversed, Last Name", rows(report, "three"),
                ["Anna Berg", "ivan", "bob", "Eve Young", "Carl de Vries", "Dora Adams", "#Book Club"])
    check.done()


@SUITE.scenario
def pref_change(run):
    """A change of a criterion preference re-sorts without anything else;
    old_sort_method and other preferences do not."""
    report = run.pidgin(dict(run.prefs(), **{sort_key(1): NAME}), [
        "rows before",
        f"set_int {sort_key(1)} {LAST_NAME}", "rows after",
        # Not a criterion: the account order changes nothing by itself.
        "reorder_account amber@a 0", f"set_string {OLD_METHOD} status", "rows unrelated",
        f"set_bool {reverse_key(2)} true", f"set_int {sort_key(1)} {ACCOUNT}", "rows account",
    ])
    check = Checks()
    check.equal("stored Name", rows(report, "before"), BY_NAME)
    check.equal("after sort1 := Last Name", rows(report, "after"), BY_LAST_NAME)
    check.equal("after unrelated changes", rows(report, "unrelated"), BY_LAST_NAME)
    check.equal("Account (amber@a now first), Name reversed", rows(report, "account"),
                ["Carl de Vries", "#Book Club", "bob", "ivan", "Eve Young", "Dora Adams", "Anna Berg"])
    check.done()


@SUITE.scenario
def status_change(run):
    """A buddy's status change re-places its contact at once."""
    report = run.pidgin(dict(run.prefs(), **{sort_key(1): ONLINE}), [
        "rows start",
        "status birch@b zoe offline", "rows zoe-off",
        "status amber@a carl available", "rows carl-on",
        # Eve's online buddy goes: her other buddy is offline too.
        "status birch@b eve-b offline", "rows eve-off",
        "status amber@a eve-a away", "rows eve-a-on",
    ])
    check = Checks()
    check.equal("start", rows(report, "start"), BY_ONLINE)
    check.equal("Anna Berg offline", rows(report, "zoe-off"),
                ["bob", "Eve Young", "ivan", "Anna Berg", "Carl de Vries", "Dora Adams", "#Book Club"])
    check.equal("Carl de Vries online", rows(report, "carl-on"),
                ["bob", "Carl de Vries", "Eve Young", "ivan", "Anna Berg", "Dora Adams", "#Book Club"])
    check.equal("Eve Young offline", rows(report, "eve-off"),
                ["bob", "Carl de Vries", "ivan", "Anna Berg", "Dora Adams", "Eve Young", "#Book Club"])
    check.equal("Eve Young online through her other buddy", rows(report, "eve-a-on"),
                ["bob", "Carl de Vries", "Eve Young", "ivan", "Anna Berg", "Dora Adams", "#Book Club"])
    check.done()


@SUITE.scenario
def refresh_action(run):
    """The account order is not watched; "Refresh Buddy List" re-sorts."""
    report = run.pidgin(dict(run.prefs(), **{sort_key(1): ACCOUNT}), [
        "rows start", "reorder_account amber@a 0", "rows reordered",
        "action 'Refresh Buddy List'", "rows refreshed", "accounts",
    ])
    check = Checks()
    check.equal("start", rows(report, "start"), BY_ACCOUNT)
    check.equal("reordered, not yet refreshed", rows(report, "reordered"), BY_ACCOUNT)
    check.equal("accounts", values(report, "accounts")[0], ["amber@a+", "cedar@a+", "birch@b+"])
    check.equal("after the action", rows(report, "refreshed"),
                ["bob", "#Book Club", "Carl de Vries", "ivan", "Anna Berg", "Dora Adams", "Eve Young"])
    check.done()


@SUITE.scenario
def unload(run):
    """Unload gives the remembered method back and withdraws Orvane's; the
    host's built-in methods work afterwards; criterion changes no longer
    re-sort."""
    prefs = dict(run.prefs(), **{SORT_TYPE: "alphabetical", sort_key(1): LAST_NAME})
    report = run.pidgin(prefs, [
        "rows loaded", "unload", f"pref {SORT_TYPE}", f"pref {OLD_METHOD}", "methods", "rows unloaded",
        f"set_int {sort_key(1)} {ONLINE}", "rows changed",
        f"set_string {SORT_TYPE} status", "rows status",
        f"set_string {SORT_TYPE} alphabetical", "rows alphabetical",
        "status birch@b zoe offline", "rows zoe-off",
    ])
    check = Checks()
    check.equal("loaded", rows(report, "loaded"), BY_LAST_NAME)
    check.equal("sort_type after unload", pref(report, SORT_TYPE), "alphabetical")
    check.equal("old_sort_method is kept", pref(report, OLD_METHOD), "alphabetical")
    check.equal("sort methods", methods(report, 0), HOST_METHODS)
    check.equal("the host's Alphabetical", rows(report, "unloaded"), BY_NAME)
    check.equal("a criterion change after unload", rows(report, "changed"), BY_NAME)
    check.equal("the host's By status keeps every row", sorted(rows(report, "status")), sorted(BY_NAME))
    check.equal("the host's Alphabetical again", rows(report, "alphabetical"), BY_NAME)
    check.equal("a status change under the host's Alphabetical", rows(report, "zoe-off"), BY_NAME)
    check.done()


# The host's sort methods as Buddies -> Sort Buddies names them.
HOST_METHOD_LABELS = {"none": "Manually", "alphabetical": "Alphabetically", "status": "By status",
                      "log_size": "By recent log activity"}
SORT_MENU_SCRIPT = ["sort_menu", "unload", f"pref {SORT_TYPE}", "sort_menu", "load", "sort_menu",
                    "unload", "sort_menu"]


def sort_menus(report):
    """(checked label, every label) of each sort_menu line."""
    return [(line[0], line[1].split(",")) for line in values(report, "sort_menu")]


@SUITE.scenario
def sort_menu(run):
    """Buddies -> Sort Buddies as the user sees it: Orvane checked while
    loaded; after unload the method the user had before, for each of the
    host's own. The host rebuilds the menu when a method is withdrawn and
    checks the item the preference names at that moment, so the module
    must switch back before it withdraws its method."""
    check = Checks()
    for method, label in HOST_METHOD_LABELS.items():
        report = run.pidgin(dict(run.prefs(), **{SORT_TYPE: method}), SORT_MENU_SCRIPT)
        menus = sort_menus(report)
        check.equal(f"{method}: menus read", len(menus), 4)
        if len(menus) != 4:
            continue
        host_labels = list(HOST_METHOD_LABELS.values())
        # Saved modules load before the host registers its own methods.
        check.equal(f"{method}: Orvane checked at start-up", menus[0], ("Orvane", ["Orvane"] + host_labels))
        check.equal(f"{method}: sort_type after unload", pref(report, SORT_TYPE), method)
        check.equal(f"{method}: checked after unload", menus[1], (label, host_labels))
        check.equal(f"{method}: checked after loading again", menus[2], ("Orvane", host_labels + ["Orvane"]))
        check.equal(f"{method}: checked after the second unload", menus[3], (label, host_labels))
    check.done()


@SUITE.scenario
def sort_menu_translated(run):
    """In German, Buddies -> Sort Buddies names the module as its catalogue
    does and the host's methods as Pidgin's does. The German catalogue
    keeps the name "Orvane", so a second run installs a copy of it that
    renames the module: the item must follow the catalogue, not the
    source text."""
    language = "de"
    real = built_catalogue(run.paths.locales, language)
    renamed = edited_catalogue(built_catalogue(run.paths.locales, language), run.folder(), {"Orvane": "Orvane-Sortierung"})
    host = gettext.translation("pidgin", "/usr/share/locale", languages=[language])
    by_status = host.gettext("By status")
    check = Checks()
    check.true(f"Pidgin's {language} catalogue translates By status", by_status != "By status")
    for catalogue in (real, renamed):
        name = catalogue_text(catalogue, "Orvane")
        report = run.pidgin(dict(run.prefs(), **{SORT_TYPE: "status"}), SORT_MENU_SCRIPT[:4], language,
                            catalogue)
        menus = sort_menus(report)
        check.equal(f"{catalogue}: menus read", len(menus), 2)
        if len(menus) == 2:
            check.equal(f"{catalogue}: the module's item while loaded", menus[0][0], name)
            check.true(f"{catalogue}: {by_status} among the items: {menus[0][1]}", by_status in menus[0][1])
            check.equal(f"{catalogue}: checked after unload", menus[1][0], by_status)
            check.true(f"{catalogue}: no item for the module after unload", name not in menus[1][1])
    check.done()


@SUITE.scenario
def unregistered_old_method(run):
    """old_sort_method names a method no longer registered: unload falls
    back to "none" and placing rows afterwards does not crash."""
    prefs = dict(run.prefs(), **{SORT_TYPE: "orvane", OLD_METHOD: "gone-method",
                                 sort_key(1): LAST_NAME})
    report = run.pidgin(prefs, [
        f"pref {OLD_METHOD}", "rows loaded", "unload", f"pref {SORT_TYPE}", "methods",
        "status birch@b zoe offline", "status amber@a carl available", "refresh", "rows after",
    ])
    check = Checks()
    check.equal("old_sort_method survives the load", pref(report, OLD_METHOD), "gone-method")
    check.equal("loaded", rows(report, "loaded"), BY_LAST_NAME)
    check.equal("sort_type after unload", pref(report, SORT_TYPE), "none")
    check.equal("sort methods", methods(report, 0), HOST_METHODS)
    check.equal("every row still there", sorted(rows(report, "after")), sorted(BY_NAME))
    check.done()


@SUITE.scenario
def load_with_stored_orvane(run):
    """sort_type already "orvane" from an earlier run while the module is
    not loaded at start-up: the host falls back to its own method; setting
    the same value again changes nothing; loading the module switches the
    host to Orvane's method for real."""
    prefs = dict(run.prefs(at_startup=("driver",)), **{SORT_TYPE: "orvane", OLD_METHOD: "status",
                                                          sort_key(1): LAST_NAME})
    report = run.pidgin(prefs, [
        f"pref {SORT_TYPE}", "methods", "rows before",
        f"set_string {SORT_TYPE} orvane", "rows same-value",
        "load", "loaded", f"pref {SORT_TYPE}", f"pref {OLD_METHOD}", "methods", "rows loaded",
        "status birch@b zoe offline", "rows zoe-off",
    ])
    check = Checks()
    check.equal("sort_type as stored", pref(report, SORT_TYPE), "orvane")
    check.equal("methods before", methods(report, 0), HOST_METHODS)
    check.true(f"the host is not sorting by Last Name before the load: {rows(report, 'before')}",
               rows(report, "before") != BY_LAST_NAME)
    check.equal("the same value again", rows(report, "same-value"), rows(report, "before"))
    check.equal("loaded", values(report, "loaded"), [["true"]])
    check.equal("sort_type after load", pref(report, SORT_TYPE, 1), "orvane")
    check.equal("old_sort_method untouched", pref(report, OLD_METHOD), "status")
    check.equal("methods after", methods(report, 1), HOST_METHODS + ["orvane"])
    check.equal("the host sorts with Orvane after the load", rows(report, "loaded"), BY_LAST_NAME)
    check.equal("and places changed rows with it", rows(report, "zoe-off"), BY_LAST_NAME)
    check.done()


@SUITE.scenario
def load_cycles(run):
    """20 unload/load cycles leave one method, the right preferences and a
    sorted list without duplicates; the final unload still restores."""
    prefs = dict(run.prefs(), **{SORT_TYPE: "alphabetical", sort_key(1): LAST_NAME})
    report = run.pidgin(prefs, [
        "cycles 20", "loaded", f"pref {SORT_TYPE}", f"pref {OLD_METHOD}", "methods", "rows cycled",
        f"set_int {sort_key(1)} {ACCOUNT}", "rows account",
        "action 'Refresh Buddy List'", "rows refreshed",
        "unload", f"pref {SORT_TYPE}", "methods", "rows unloaded",
    ])
    check = Checks()
    check.equal("loaded", values(report, "loaded"), [["true"]])
    check.equal("sort_type", pref(report, SORT_TYPE), "orvane")
    check.equal("old_sort_method", pref(report, OLD_METHOD), "alphabetical")
    check.equal("one Orvane method", methods(report, 0), HOST_METHODS + ["orvane"])
    check.equal("sorted after the cycles", rows(report, "cycled"), BY_LAST_NAME)
    check.equal("one subscription per criterion: re-sorted", rows(report, "account"), BY_ACCOUNT)
    check.equal("refreshed", rows(report, "refreshed"), BY_ACCOUNT)
    check.equal("Work without duplicates", sorted(rows(report, "refreshed", "Work")), sorted(WORK))
    check.equal("sort_type after the last unload", pref(report, SORT_TYPE, 1), "alphabetical")
    check.equal("methods after the last unload", methods(report, 1), HOST_METHODS)
    check.equal("the host's Alphabetical", rows(report, "unloaded"), BY_NAME)
    check.done()


# The module's hint texts, through the host's pidgin_make_pretty_arrows.
ARROW_TEXTS = ["Accounts->Manage Accounts", "Tools->Orvane->Refresh", "a<-b", "<->", "no arrows", ""]


@SUITE.scenario
def pretty_arrows(run):
    """The host's pidgin_make_pretty_arrows against the stand-in's."""
    script = [f"arrows '{text}'" for text in ARROW_TEXTS]
    real = {line[0]: line[1] for line in values(run.pidgin(run.prefs(), script), "arrows")}
    standin = {line[0]: line[1] for line in values(run.standin(run.prefs(), script), "arrows")}
    check = Checks()
    for text in ARROW_TEXTS:
        check.equal(f"arrows of {text!r}: stand-in vs Pidgin", standin.get(text), real.get(text))
    check.done()


@SUITE.scenario
def standin_matches_host(run):
    """The same profile and criteria through the in-process stand-in and
    through the real Pidgin give the same rows."""
    script = []
    for criterion in ORDERS:
        script += set_criteria(criterion, criterion % 2 == 0) + [f"rows c{criterion}"]
    script += set_criteria(ONLINE, False, PRIORITY, True, LAST_NAME) + ["rows three"]
    script += ["status birch@b zoe offline", "status amber@a carl available", "rows changed"]
    # Pidgin's own sorting methods too (the stand-in's are checked here).
    script += host_orders_script("h")
    prefs = run.prefs()
    real = run.pidgin(prefs, script)
    standin = run.standin(prefs, script)
    check = Checks()
    host_tags = [f"h-{m}{after}" for m in ("alphabetical", "status", "log_size") for after in ("", "-refreshed")]
    for tag in [f"c{c}" for c in ORDERS] + ["three", "changed"] + host_tags:
        check.equal(f"groups at {tag}", groups(standin, tag), groups(real, tag))
        for group in groups(real, tag):
            check.equal(f"{group} at {tag}: stand-in vs Pidgin", rows(standin, tag, group),
                        rows(real, tag, group))
    check.done()




SET_PRIORITY = TEXTS["PRIORITY_SUBMENU"]
PRIORITY_MENU = SET_PRIORITY + "[{}]"
# The submenu's entries, highest first.
LEVELS = list(LEVEL_LABELS.values())


def tooltip_line(level):
    """The tooltip line of a level, as the driver reports it (its line
    break written as "\\n")."""
    return TEXTS["PRIORITY_TOOLTIP_LINE"].replace("%s", LEVEL_LABELS[level]).replace("\n", "\\n")


def priority_menu(current):
    """The submenu with `current` as the entry that cannot be chosen."""
    return PRIORITY_MENU.format(";".join(("!" if level == current else "") + level for level in LEVELS))


@SUITE.scenario
def priority_menu_and_tooltip(run):
    """The "Set Priority" submenu through the real "blist-node-extended-menu"
    signal, a chosen level re-sorting at once, and the tooltip line through
    "drawing-tooltip" as the host emits it."""
    prefs = dict(run.prefs(), **{sort_key(1): NAME, sort_key(2): NOTHING})
    report = run.pidgin(prefs, [
        # Priority not among the criteria: no submenu, no line.
        "menu buddy:bob", "tooltip buddy:bob",
        f"set_int {sort_key(3)} {PRIORITY}",
        "menu buddy:bob", "menu buddy:ivan", "menu contact:dora", "menu 'chat:Book Club'", "menu group:Friends",
        "tooltip buddy:bob", "tooltip buddy:ivan", "tooltip contact:dora", "tooltip 'chat:Book Club'",
        "tooltip group:Friends",
        f"set_int {sort_key(1)} {PRIORITY}", f"set_int {sort_key(2)} {NAME}", f"set_int {sort_key(3)} {NOTHING}",
        "rows priority",
        f"choose buddy:ivan '{SET_PRIORITY}/{LEVEL_LABELS[VERY_HIGH]}'", f"node_int buddy:ivan {PRIORITY_SETTING}",
        "rows ivan-very-high",
        f"choose 'chat:Book Club' '{SET_PRIORITY}/{LEVEL_LABELS[NORMAL]}'",
        f"node_int 'chat:Book Club' {PRIORITY_SETTING}",
        "rows book-normal", "menu 'chat:Book Club'", "tooltip 'chat:Book Club'",
        f"choose contact:carl '{SET_PRIORITY}/{LEVEL_LABELS[HIGH]}'", f"node_int contact:carl {PRIORITY_SETTING}",
        f"node_int buddy:carl {PRIORITY_SETTING}", "rows contact-level",
    ])
    menus = values(report, "menu")
    tips = values(report, "tooltip")
    check = Checks()
    check.true(f"no submenu without Priority: {menus[0]}", SET_PRIORITY not in menus[0][1])
    check.equal("no tooltip line without Priority", tips[0], ["buddy:bob", ""])
    check.true(f"submenu comes last: {menus[1]}", menus[1][1].endswith(priority_menu(LEVEL_LABELS[HIGH])))
    check.true(f"unset reads Normal: {menus[2]}", menus[2][1].endswith(priority_menu(LEVEL_LABELS[NORMAL])))
    check.true(f"the contact node's own level: {menus[3]}", menus[3][1].endswith(priority_menu(LEVEL_LABELS[VERY_HIGH])))
    check.true(f"chat at Low: {menus[4]}", menus[4][1].endswith(priority_menu(LEVEL_LABELS[LOW])))
    check.true(f"no submenu for a group: {menus[5]}", SET_PRIORITY not in menus[5][1])
    check.equal("tooltip lines", tips[1:6], [
        ["buddy:bob", tooltip_line(HIGH)], ["buddy:ivan", ""],
        ["contact:dora", tooltip_line(VERY_HIGH)], ["chat:Book Club", tooltip_line(LOW)],
        ["group:Friends", ""]])
    check.equal("by Priority, Name", rows(report, "priority"), ORDERS[PRIORITY].given)
    check.equal("ivan's level stored", values(report, "node_int")[0], ["buddy:ivan", PRIORITY_SETTING, str(VERY_HIGH)])
    check.equal("re-sorted at once", rows(report, "ivan-very-high"),
                ["Eve Young", "ivan", "bob", "Anna Berg", "Dora Adams", "#Book Club", "Carl de Vries"])
    check.equal("Normal is stored", values(report, "node_int")[1], ["chat:Book Club", PRIORITY_SETTING, str(NORMAL)])
    check.equal("the chat at Normal", rows(report, "book-normal"),
                ["Eve Young", "ivan", "bob", "Anna Berg", "#Book Club", "Dora Adams", "Carl de Vries"])
    check.true(f"Normal cannot be chosen again: {menus[6]}", menus[6][1].endswith(priority_menu(LEVEL_LABELS[NORMAL])))
    check.equal("no line at Normal", tips[6], ["chat:Book Club", ""])
    check.equal("a contact node's level stays on it", values(report, "node_int")[2:4],
                [["contact:carl", PRIORITY_SETTING, str(HIGH)], ["buddy:carl", PRIORITY_SETTING, str(VERY_LOW)]])
    check.equal("the contact node's level does not sort", rows(report, "contact-level"),
                rows(report, "book-normal"))
    check.done()



# --- the view across a re-sort ---

LONG_GROUP = "Many"


def long_group_world(folder, size=60, twin=20):
    """A world of one group of `size` contacts, "Contact 00" on, all
    available on amber@a, contact number `twin` with a second buddy so
    that it can be expanded; the e2e world's accounts."""
    world = os.path.join(folder, "world")
    os.makedirs(world)
    shutil.copy(os.path.join(WORLD, "accounts.xml"), world)
    contacts = []
    for number in range(size):
        buddies = [f"c{number:02d}"] + ([f"c{number:02d}b"] if number == twin else [])
        contacts.append(f"<contact alias='Contact {number:02d}'>" + "".join(
            f"<buddy account='amber@a' proto='prpl-orvanetest-a'><name>{name}</name>"
            "<setting name='orvanetest-status' type='string'>available</setting></buddy>" for name in buddies)
            + "</contact>")
    with open(os.path.join(world, "blist.xml"), "w") as f:
        f.write(f"<?xml version='1.0' encoding='UTF-8' ?>\n<purple version='1.0'><blist><group name='{LONG_GROUP}'>"
                "<setting name='collapsed' type='bool'>0</setting>" + "".join(contacts)
                + "</group></blist><privacy/></purple>\n")
    with open(os.path.join(world, "logs.txt"), "w") as f:
        f.write("# no logs\n")
    return world


class View:
    """A `view TAG` report line: the list as the user sees it."""

    def __init__(self, report, tag):
        found = [line[1:] for line in values(report, "view") if line[0] == tag]
        if not found:
            raise Failure(f"no view reported at {tag}")
        fields = found[0]
        self.value, self.upper, self.page = map(int, fields[0:3])
        self.top = fields[3]
        self.selected = fields[4].split(",") if fields[4] else []
        self.expanded = fields[5].split(",") if fields[5] else []


@SUITE.scenario
def resort_keeps_view(run):
    """A re-sort that moves nearly every row of a group too long for the
    window (Reverse ticked on Name), and the Refresh Buddy List after it,
    keep what the user set up: the same contact expanded with its buddies
    under it, the same node selected, and the list scrolled where the user
    left it. The scrolled position is the vertical adjustment's value: the
    viewport stays still and the rows move under it, as in the host's own
    re-sorts, so the row at the top is the one that now sits at the old
    top row's place; following one row instead would jump the list."""
    world = long_group_world(run.folder())
    prefs = dict(run.prefs(), **{sort_key(1): NAME, sort_key(2): NOTHING})
    report = run.pidgin(prefs, [
        "context_menu contact:c20 Expand", "select contact:c40", "scroll_to contact:c10",
        "view before", "rows before",
        f"set_bool {reverse_key(1)} true", "view reversed", "rows reversed",
        "action 'Refresh Buddy List'", "view refreshed", "rows refreshed",
    ], world=world)
    before, order = View(report, "before"), rows(report, "before", LONG_GROUP)
    check = Checks()
    check.equal("the group's order by Name", order, sorted(order))
    check.true(f"the group is longer than the window: {before.upper} px, {before.page} px shown",
               before.upper > 2 * before.page)
    check.equal("the contact expanded", before.expanded, ["Contact 20"])
    check.equal("the row selected", before.selected, ["Contact 40"])
    check.equal("scrolled to Contact 10", before.top, "Contact 10")
    check.true(f"scrolled: {before.value} px", before.value > 0)
    for tag in ("reversed", "refreshed"):
        after = View(report, tag)
        moved = rows(report, tag, LONG_GROUP)
        check.equal(f"reversed at {tag}", moved, list(reversed(order)))
        check.equal(f"the same contact expanded at {tag}", after.expanded, before.expanded)
        check.equal(f"the same row selected at {tag}", after.selected, before.selected)
        check.equal(f"the list as long at {tag}", after.upper, before.upper)
        check.equal(f"scrolled as far at {tag}", after.value, before.value)
        check.equal(f"the row at the old top row's place on top at {tag}", after.top,
                    moved[order.index(before.top)])
    check.done()


def moves(report, tag):
    """The row moves that changed an order, at the `moves TAG` command."""
    return [int(line[1]) for line in values(report, "moves") if line[0] == tag][0]


# Each re-sort the module asks for, as the user causes it: (name, commands),
# run once under each of the host's methods. Second and Last change with
# the method, so that each is a change; Last is Priority, so that the menu
# offers Set Priority.
def module_triggers(round):
    second = [STATUS, ACCOUNT, PROTOCOL, ONLINE][round]
    level = LEVEL_LABELS[[VERY_LOW, HIGH][round % 2]]
    return [
        ("criterion", [f"set_int {sort_key(2)} {second}"]),
        ("reverse", [f"set_bool {reverse_key(2)} {str(round % 2 == 0).lower()}"]),
        ("refresh", ["action 'Refresh Buddy List'"]),
        ("priority", [f"choose buddy:ivan '{SET_PRIORITY}/{level}'"]),
    ]


@SUITE.scenario
def resort_under_host_methods(run):
    """Under each of Pidgin's own methods, chosen from Buddies -> Sort
    Buddies, a re-sort the module asks for is one refresh that re-places the
    rows by the host's method: it moves no row (Orvane's order, Name
    reversed, differs from each), and the list stays as the host sorted it.
    Then Orvane chosen from the same menu puts each group into its order
    with one move at most, and a refresh afterwards moves nothing."""
    prefs = dict(run.prefs(), **{sort_key(1): NAME, reverse_key(1): True, sort_key(2): NOTHING,
                                 sort_key(3): PRIORITY})
    script, names = ["moves start"], []
    for round, method in enumerate(["alphabetical", "status", "log_size", "none"]):
        label = HOST_METHOD_LABELS[method]
        script += [f"sort_by '{label}'", f"moves {method}-switch", f"rows {method}-switch"]
        for name, commands in module_triggers(round):
            tag = f"{method}-{name}"
            script += commands + [f"moves {tag}", f"rows {tag}"]
            names.append((method, tag))
    script += ["sort_by Orvane", "moves orvane-switch", "rows orvane-switch",
               "refresh", "moves orvane-refresh", "rows orvane-refresh"]
    report = run.pidgin(prefs, script)
    check = Checks()
    for method, tag in names:
        for group in ("Friends", "Work"):
            check.equal(f"{tag}: {group} as the host's method left it",
                        rows(report, tag, group), rows(report, f"{method}-switch", group))
        check.equal(f"{tag}: row moves", moves(report, tag), 0)
    check.true(f"the switch to Orvane: one move per group at most ({moves(report, 'orvane-switch')})",
               moves(report, "orvane-switch") <= 2)
    check.equal("a refresh after the switch moves nothing", moves(report, "orvane-refresh"), 0)
    for group in ("Friends", "Work"):
        check.equal(f"{group} where the walk puts it", rows(report, "orvane-refresh", group),
                    rows(report, "orvane-switch", group))
    check.equal("Friends by Priority, Name reversed", rows(report, "orvane-switch")[-1], "Anna Berg")
    check.done()


@SUITE.scenario
def menu_switch_keeps_view(run):
    """Orvane chosen from Buddies -> Sort Buddies on a long group sorted the
    other way round by the host: the rows turn round in one move, the same
    contact stays expanded, the same row selected, the list scrolled as
    far. Loaded at start-up, before Pidgin builds its window, the module's
    callback on the host's preference runs before Pidgin's own; enabled
    later (unload and load, as from Tools -> Plugins), after it: both."""
    world = long_group_world(run.folder())
    prefs = dict(run.prefs(), **{sort_key(1): NAME, reverse_key(1): True, sort_key(2): NOTHING})
    check = Checks()
    for when, enable in (("loaded at start-up", []), ("enabled later", ["unload", "load"])):
        report = run.pidgin(prefs, enable + [
            "sort_by Alphabetically", "rows host",
            "context_menu contact:c20 Expand", "select contact:c40", "scroll_to contact:c10",
            "view before", "moves before",
            "sort_by Orvane", "view switched", "moves switched", "rows switched",
        ], world=world)
        before, after = View(report, "before"), View(report, "switched")
        host_order = rows(report, "host", LONG_GROUP)
        check.equal(f"{when}: the host's Alphabetically", host_order, sorted(host_order))
        check.equal(f"{when}: Orvane's order, Name reversed", rows(report, "switched", LONG_GROUP),
                    list(reversed(host_order)))
        check.equal(f"{when}: one move", moves(report, "switched"), 1)
        check.equal(f"{when}: the same contact expanded", after.expanded, before.expanded)
        check.equal(f"{when}: the same row selected", after.selected, before.selected)
        check.equal(f"{when}: the list as long", after.upper, before.upper)
        check.equal(f"{when}: scrolled as far", after.value, before.value)
    check.done()


# --- the host's own orders, and leaving Orvane for them ---

def host_orders_script(prefix):
    """Each of the host's sorting methods chosen from Orvane's order, with
    a refresh after it: the rows at each step, tagged PREFIX-METHOD."""
    script = []
    for method in ("alphabetical", "status", "log_size"):
        script += [f"set_string {SORT_TYPE} {SORT_TYPE_ORVANE}", f"rows {prefix}-orvane-{method}",
                   f"set_string {SORT_TYPE} {method}", f"rows {prefix}-{method}", "refresh",
                   f"rows {prefix}-{method}-refreshed"]
    return script


SORT_TYPE_ORVANE = "orvane"


@SUITE.scenario
def host_orders(run):
    """Pidgin's Alphabetically, By status and By recent log activity, each
    chosen while the rows stand in Orvane's order (Name reversed, Status
    first): the rows the real Pidgin gives, and the same through the
    stand-in, which the in-process tests of leaving Orvane rely on."""
    check = Checks()
    for first, reverse in ((NAME, True), (STATUS, True)):
        prefs = dict(run.prefs(), **{sort_key(1): first, reverse_key(1): reverse, sort_key(2): NAME,
                                     sort_key(3): NOTHING})
        script = host_orders_script("h")
        real = run.pidgin(prefs, script)
        standin = run.standin(prefs, script)
        for method in ("alphabetical", "status", "log_size"):
            for tag in (f"h-{method}", f"h-{method}-refreshed"):
                for group in ("Friends", "Work"):
                    check.equal(f"{first}: {group} at {tag}: stand-in vs Pidgin", rows(standin, tag, group),
                                rows(real, tag, group))
    check.done()


@SUITE.scenario
def leave_for_host_methods(run):
    """Leaving Orvane (Name reversed) for each of Pidgin's sorting methods,
    by Buddies -> Sort Buddies and by unloading it: the rows end where the
    host's method puts them (a refresh then moves nothing). Unloading puts
    each group into that order first, one move per group, whichever
    callback on the host's preference runs first; the menu does so where
    the module's runs first (loaded at start-up). Enabled later, the
    module hears of the menu's switch after Pidgin has re-placed the rows
    one by one."""
    prefs = dict(run.prefs(), **{sort_key(1): NAME, reverse_key(1): True, sort_key(2): NOTHING,
                                 sort_key(3): NOTHING})
    check = Checks()
    for method in ("alphabetical", "status", "log_size"):
        for when, enable in (("loaded at start-up", []), ("enabled later", ["unload", "load"])):
            name = f"{method}, {when}"
            report = run.pidgin(dict(prefs, **{SORT_TYPE: method}), enable + [
                "moves start", "rows orvane",
                f"set_string {SORT_TYPE} {method}", "moves switched", "rows switched",
                "refresh", "moves switched-refresh", "rows switched-refresh",
                f"set_string {SORT_TYPE} {SORT_TYPE_ORVANE}", "moves back", "rows back",
                "unload", f"pref {SORT_TYPE}", "moves unloaded", "rows unloaded",
                "refresh", "moves unloaded-refresh", "rows unloaded-refresh",
            ])
            check.equal(f"{name}: the method given back", pref(report, SORT_TYPE), method)
            for group in ("Friends", "Work"):
                check.true(f"{name}: {group} in Orvane's order differs from the host's",
                           rows(report, "orvane", group) != rows(report, "switched", group)
                           or group == "Work")
                for tag in ("switched", "unloaded"):
                    check.equal(f"{name}: {group} after {tag} as the host's method keeps it",
                                rows(report, f"{tag}-refresh", group), rows(report, tag, group))
                check.equal(f"{name}: {group} the same by the menu and by unload",
                            rows(report, "unloaded", group), rows(report, "switched", group))
            for tag in ("switched-refresh", "unloaded-refresh"):
                check.equal(f"{name}: moves at {tag}", moves(report, tag), 0)
            check.true(f"{name}: unload, one move per group at most ({moves(report, 'unloaded')})",
                       moves(report, "unloaded") <= 2)
            if enable:
                check.true(f"{name}: the host's own re-placement moves rows one by one "
                           f"({moves(report, 'switched')})", moves(report, "switched") > 2)
            else:
                check.true(f"{name}: the menu's switch, one move per group at most "
                           f"({moves(report, 'switched')})", moves(report, "switched") <= 2)
    check.done()
