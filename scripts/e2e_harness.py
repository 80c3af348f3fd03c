# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""The end-to-end harness library, tests/e2e/orvane_e2e, for the scripts of
this folder: `from e2e_harness import orvane_e2e`. The one place that
knows where the library lives."""

import os
import sys

# No __pycache__ folders in the source tree, whichever script imports it.
sys.dont_write_bytecode = True
E2E = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "e2e")
if E2E not in sys.path:
    sys.path.insert(0, E2E)

import orvane_e2e  # noqa: E402

__all__ = ["orvane_e2e"]
