# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""The environment of every test and of a run in one language, from their
one definition, tests/environment.txt: "test OPERATION" and "language
OPERATION" lines, which CMake reads for CTest as well. Read from the source
tree, so that the harness gives the same environment in a build folder,
from a source tree that was never configured, and in an installed
package's test.

An operation is NAME=folder:PATH (a folder under the run's own root),
NAME=set:VALUE or NAME=unset:."""

import os
import re

from .report import Failure

# tests/environment.txt, two folders up from this package.
SOURCE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                      "environment.txt")
LINE = re.compile(r"^(test|language) ([A-Za-z_][A-Za-z0-9_]*)=(folder|set|unset):(\S*)$")


def read(source=SOURCE):
    """{"test": [(name, kind, value)], "language": [...]} from `source`."""
    lists = {"test": [], "language": []}
    with open(source) as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            match = LINE.match(line)
            if (not match or (match[3] == "unset" and match[4]) or (match[3] == "folder" and not match[4])
                    or (match[1] == "language" and match[3] == "folder")):
                raise Failure(f"{source}:{number}: not a test or language operation: {line!r}")
            lists[match[1]].append((match[2], match[3], match[4]))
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
    return apply(dict(os.environ if base is None else base), read(source)["test"], root)


def language_changes(locale_dir, locale, source=SOURCE):
    """A run in the test locale `locale` (de_DE.UTF-8) of `locale_dir`, as
    {name: value}, None for a variable to unset."""
    env = {}
    for name, kind, value in read(source)["language"]:
        env[name] = None if kind == "unset" else value.replace("@LOCALE_DIR@", locale_dir).replace(
            "@LOCALE@", locale)
    return env
