# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""The environment of every test and of a run in one language, read from
their one definition, the lists ORVANE_TEST_VARIABLES and
ORVANE_LANGUAGE_VARIABLES of tests/environment.cmake.

The lists are read from that file here, without CMake, so that the harness
gives the same environment in a build folder, from a source tree that was
never configured, and in an installed package's test. The build writes the
same lists to BUILD/test-environment.txt for the shell scripts and the
i18n tests ("test OPERATION" and "language OPERATION" lines);
`run_e2e.py --check-environment BUILD/test-environment.txt` compares the
two (the CTest test test-environment.check).

An operation is NAME=folder:PATH (a folder under the run's own root),
NAME=set:VALUE or NAME=unset:."""

import os
import re

from .report import Failure

# tests/environment.cmake, two folders up from this package.
SOURCE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                      "environment.cmake")
TEST_LIST = "ORVANE_TEST_VARIABLES"
LANGUAGE_LIST = "ORVANE_LANGUAGE_VARIABLES"
OPERATION = re.compile(r"^([A-Za-z_][A-Za-z0-9_]*)=(folder|set|unset):(.*)$")


def _parse(word, where):
    match = OPERATION.match(word)
    if not match or (match[2] == "unset" and match[3]):
        raise Failure(f"{where}: not an environment operation: {word!r}")
    return match[1], match[2], match[3]


def read_lists(source=SOURCE):
    """{list name: [(name, kind, value)]} of the two lists in `source`:
    the words after "set(NAME" up to the closing parenthesis, comments
    left out."""
    words = []
    with open(source) as f:
        for line in f:
            words += line.split("#", 1)[0].split()
    lists = {}
    for name in (TEST_LIST, LANGUAGE_LIST):
        if "set(" + name not in words:
            raise Failure(f"{source}: no set({name} ...)")
        operations = []
        for word in words[words.index("set(" + name) + 1:]:
            closing = word.endswith(")")
            operations.append(_parse(word[:-1] if closing else word, source))
            if closing:
                break
        lists[name] = operations
    return lists


def read_written(path):
    """The same from a build's test-environment.txt."""
    lists = {TEST_LIST: [], LANGUAGE_LIST: []}
    kinds = {"test": TEST_LIST, "language": LANGUAGE_LIST}
    with open(path) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            kind, _, word = line.partition(" ")
            if kind not in kinds:
                raise Failure(f"{path}: not a test or language line: {line.strip()!r}")
            lists[kinds[kind]].append(_parse(word.strip(), path))
    return lists


def apply(env, operations, root=None):
    """`env` (a dict, changed in place) with the operations applied, each
    folder made (mode 700) under `root`."""
    for name, kind, value in operations:
        if kind == "unset":
            env.pop(name, None)
        elif kind == "set":
            env[name] = value
        else:
            if root is None:
                raise Failure(f"{name} is a folder, but no root was given")
            path = os.path.join(root, value)
            os.makedirs(path, mode=0o700, exist_ok=True)
            env[name] = path
    return env


def test_environment(root, base=None, source=SOURCE):
    """`base` (default: this process's environment) as every test runs in
    it, its HOME, XDG folders and TMPDIR made under `root`."""
    return apply(dict(os.environ if base is None else base), read_lists(source)[TEST_LIST], root)


def language_changes(locale_dir, locale, source=SOURCE):
    """A run in the test locale `locale` (de_DE.UTF-8) of `locale_dir`, as
    {name: value}, None for a variable to unset."""
    env = {}
    for name, kind, value in read_lists(source)[LANGUAGE_LIST]:
        env[name] = None if kind == "unset" else value.replace("@LOCALE_DIR@", locale_dir).replace(
            "@LOCALE@", locale)
    return env


def check(written):
    """0 when `written` (a build's test-environment.txt) holds what this
    module reads from the source; else 1, with the difference printed."""
    ours, theirs = read_lists(), read_written(written)
    if ours == theirs:
        print(f"{written} holds the lists of {SOURCE}")
        return 0
    for name in ours:
        if ours[name] != theirs[name]:
            print(f"{name}: {SOURCE} gives {ours[name]}, {written} holds {theirs[name]}")
    return 1

