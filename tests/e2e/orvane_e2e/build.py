# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""Where a build keeps what a run in the real Pidgin needs."""

import dataclasses
import os


def test_locale_dir(build):
    """The folder of a build's compiled test locales: its own test-locales,
    or the one that builds share (`make test` gives every build one), as
    the build's CMake cache names it."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as cache:
            for line in cache:
                if line.startswith("ORVANE_TEST_LOCALE_DIR:"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return os.path.join(build, "test-locales")


@dataclasses.dataclass(frozen=True)
class BuildPaths:
    """The module, the e2e driver module, the folder of the test protocols,
    and optionally the stand-in probe, the compiled catalogues
    (LANG/LC_MESSAGES/*.mo) and the compiled test locales with their table."""

    module: str
    driver: str
    protocols: str
    standin: str = None
    locales: str = None
    test_locales: str = None

    def __post_init__(self):
        for field in dataclasses.fields(self):
            value = getattr(self, field.name)
            if value:
                object.__setattr__(self, field.name, os.path.abspath(value))

    @classmethod
    def from_build(cls, build):
        """The paths of a CMake build folder configured with the tests."""
        return cls(module=os.path.join(build, "orvane.so"),
                   driver=os.path.join(build, "e2e", "orvane-e2e-driver.so"),
                   protocols=os.path.join(build, "test-protocols"),
                   standin=os.path.join(build, "e2e", "orvane-e2e-standin"),
                   locales=os.path.join(build, "locale"),
                   test_locales=test_locale_dir(build))

    def missing(self, *names):
        """Those of the named paths that do not exist."""
        return [getattr(self, name) for name in names if not getattr(self, name)
                or not os.path.exists(getattr(self, name))]
