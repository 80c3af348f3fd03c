// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Every host include of the module goes through this header.
//
// Pidgin's headers are C without extern "C" guards, and gtkblist.h names a
// parameter `new`; libpurple, GLib and GTK+ guard themselves. GLib and GTK+
// come first so that the guarded headers are already in when Pidgin's pull
// them in again.
#pragma once

#include <glib.h>
#include <gtk/gtk.h>

#include <libpurple/account.h>
#include <libpurple/blist.h>
#include <libpurple/connection.h>
#include <libpurple/core.h>
#include <libpurple/debug.h>
#include <libpurple/log.h>
#include <libpurple/plugin.h>
#include <libpurple/prefs.h>
#include <libpurple/prpl.h>
#include <libpurple/signals.h>
#include <libpurple/status.h>
#include <libpurple/util.h>
#include <libpurple/version.h>

extern "C" {
// Renaming a keyword is the point here; clang warns about any such macro.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define new new_node
#include <pidgin/gtkblist.h>
#include <pidgin/gtkplugin.h>
#include <pidgin/gtkutils.h>
#undef new
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
}

// pidgin.h pulls in Xlib, whose macros clash with ordinary C++ names.
#undef None
#undef Status
#undef Bool
#undef True
#undef False

namespace host {

// Pidgin's per-node UI record (a node's ui_data) is private to Pidgin; only
// its first member, the reference to the node's row, is stable across 2.x.
struct NodeUi {
    GtkTreeRowReference *row;
};

// The host's API wants char* for texts it only reads.
inline char *text(const char *s) { return const_cast<char *>(s); }

}  // namespace host
