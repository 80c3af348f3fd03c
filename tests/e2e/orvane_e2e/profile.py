# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""Seeding a Pidgin configuration folder: prefs.xml, a world's accounts,
buddy list and log files, the test protocols, the module's catalogue."""

import gettext
import os
import re
import shutil
import subprocess
from xml.sax.saxutils import quoteattr

from .environment import language_changes
from .module import NAME, SORT_TYPE, sort_key
from .report import Failure

# The e2e world: fixtures/world beside this package.
WORLD = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "fixtures", "world")
# The name the host's logger gives a log file: a date-time stamp.
LOG_STAMP = "2024-01-01.120000+0000UTC.txt"


class Raw:
    """A preference written with a type and a text of our choosing, such as
    a boolean holding 5."""

    def __init__(self, kind, text):
        self.kind, self.text = kind, text


def prefs_xml(prefs):
    """prefs.xml for a {full path: value} dict; Pidgin adds the rest. A bool,
    int, str or list of str gives that type; a Raw value is written as it
    is."""
    tree = {}
    for path, value in prefs.items():
        node = tree
        parts = path.strip("/").split("/")
        for part in parts[:-1]:
            node = node.setdefault(part, {})
        node[parts[-1]] = value

    def render(name, value, indent):
        pad = " " * indent
        if isinstance(value, dict):
            inner = "".join(render(k, v, indent + 1) for k, v in value.items())
            return f"{pad}<pref name={quoteattr(name)}>\n{inner}{pad}</pref>\n"
        if isinstance(value, Raw):
            return f"{pad}<pref name={quoteattr(name)} type={quoteattr(value.kind)} value={quoteattr(value.text)}/>\n"
        if isinstance(value, bool):
            return f"{pad}<pref name={quoteattr(name)} type='bool' value='{int(value)}'/>\n"
        if isinstance(value, int):
            return f"{pad}<pref name={quoteattr(name)} type='int' value='{value}'/>\n"
        if isinstance(value, list):
            items = "".join(f"{pad} <item value={quoteattr(v)}/>\n" for v in value)
            return f"{pad}<pref name={quoteattr(name)} type='pathlist'>\n{items}{pad}</pref>\n"
        return f"{pad}<pref name={quoteattr(name)} type='string' value={quoteattr(str(value))}/>\n"

    body = "".join(render(k, v, 1) for k, v in tree.items())
    return f"<?xml version='1.0' encoding='UTF-8' ?>\n<pref version='1' name='/'>\n{body}</pref>\n"


def base_prefs(loaded):
    """The preferences every run starts from, with the modules of `loaded`
    (paths) loaded at start-up."""
    return {
        "/pidgin/plugins/loaded": list(loaded),
        # No tray under Xvfb: the list would wait for one, hidden.
        "/pidgin/docklet/show": "never",
        "/pidgin/blist/list_visible": True,
        "/pidgin/blist/show_offline_buddies": True,
        "/pidgin/blist/show_empty_groups": False,
        # Sign-on sounds hang Pidgin at quit under Xvfb.
        "/pidgin/sound/method": "none",
        SORT_TYPE: "alphabetical",
        sort_key(2): NAME,
    }


def write_prefs(directory, prefs):
    with open(os.path.join(directory, "prefs.xml"), "w") as f:
        f.write(prefs_xml(prefs))


def install_protocols(directory, protocols, letters="ab"):
    """The test protocols orvanetest-LETTER.so of the build's folder
    `protocols`, in the profile's plugins folder, where Pidgin loads them."""
    plugins = os.path.join(directory, "plugins")
    os.makedirs(plugins, exist_ok=True)
    for letter in letters:
        name = f"orvanetest-{letter}.so"
        os.symlink(os.path.join(protocols, name), os.path.join(plugins, name))


def write_logs(directory, table):
    """The log files of a logs.txt table: lines of <protocol icon> <escaped
    account> <escaped buddy, or escaped conversation name + ".chat"> <bytes>,
    '#' starting a comment; each becomes one log file of that size."""
    with open(table) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            icon, account, target, size = line.split()
            folder = os.path.join(directory, "logs", icon, account, target)
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, LOG_STAMP), "w") as log:
                log.write("x" * int(size))


def seed_profile(directory, prefs, protocols, world=WORLD, letters="ab"):
    """A profile in `directory` (which must exist) from a world folder
    (accounts.xml, blist.xml, logs.txt), `prefs` and the test protocols."""
    for name in ("accounts.xml", "blist.xml"):
        shutil.copy(os.path.join(world, name), directory)
    write_prefs(directory, prefs)
    write_logs(directory, os.path.join(world, "logs.txt"))
    install_protocols(directory, protocols, letters)



# --- languages ---

def language_table(test_locales):
    """{language: locale} from the build's table of compiled test locales."""
    with open(os.path.join(test_locales, "languages.txt")) as f:
        return dict(line.split() for line in f if line.strip())


def language_env(test_locales, language):
    """The changes that run a session in `language` (environment.py's
    language run, None unsetting), for isolated_env's `extra`: LC_MESSAGES
    from the language's real test locale, LANGUAGE unset."""
    locale = language_table(test_locales).get(language)
    if not locale:
        raise Failure(f"no test locale for {language} in {test_locales}")
    return language_changes(test_locales, locale)


def built_catalogue(locales, language):
    return os.path.join(locales, language, "LC_MESSAGES", "pidgin-orvane.mo")


def install_catalogue(directory, language, source):
    """The module's catalogue `source` in the profile, as `make install`
    puts it for `language`."""
    if not os.path.exists(source):
        raise Failure(f"no compiled catalogue {source}: build the catalogues first")
    target = os.path.join(directory, "locale", language, "LC_MESSAGES")
    os.makedirs(target)
    shutil.copy(source, os.path.join(target, "pidgin-orvane.mo"))


def _po_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def edited_catalogue(source, folder, replacements):
    """A copy of the compiled catalogue `source` in `folder`, with the
    translations of {msgid: msgstr} replaced; its path."""
    text = subprocess.run(["msgunfmt", "--no-wrap", source], capture_output=True, text=True, check=True).stdout
    for msgid, msgstr in replacements.items():
        pattern = re.compile(r"^msgid " + re.escape(_po_string(msgid)) + r"\nmsgstr .*$", re.MULTILINE)
        text, count = pattern.subn(lambda _: f"msgid {_po_string(msgid)}\nmsgstr {_po_string(msgstr)}", text)
        if count != 1:
            raise Failure(f"no translation of {msgid!r} in {source}")
    edited = os.path.join(folder, "edited-" + os.path.basename(source))
    subprocess.run(["msgfmt", "--check", "--output-file", edited, "-"], input=text, text=True, check=True)
    return edited


def catalogue_text(path, msgid):
    """What the compiled catalogue `path` makes of `msgid`."""
    with open(path, "rb") as f:
        return gettext.GNUTranslations(f).gettext(msgid)
