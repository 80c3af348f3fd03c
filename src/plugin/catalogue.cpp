// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "plugin/catalogue.h"

#include <libintl.h>

#include "i18n.h"
#include "raii.h"

#ifndef ORVANE_LOCALEDIR
#error "ORVANE_LOCALEDIR names the install prefix's locale folder"
#endif

namespace orvane {
namespace {

// The literal handed to the lookup is the one its answer is compared with:
// an untranslated lookup returns its very argument.
// TRANSLATORS: The module's name: in Tools->Plugins, as a menu under Tools, as a sort
// method in Buddies->Sort Buddies and as the title of its hint window. A name, usually
// kept as it is.
constexpr const char *MODULE_NAME = N_("Orvane");

// Where the host's own catalogues live. Pidgin's Windows builds ask
// wpurple_locale_dir(); elsewhere it is the folder the module was installed
// beside.
const char *host_locale_dir() { return ORVANE_LOCALEDIR; }

}  // namespace

void bind_catalogue() noexcept {
    raii::OwnedText user_dir = raii::take(g_build_filename(purple_user_dir(), "locale", nullptr));
    bindtextdomain(TEXT_DOMAIN, user_dir.get());
    if (tr(MODULE_NAME) == MODULE_NAME) bindtextdomain(TEXT_DOMAIN, host_locale_dir());
    bind_textdomain_codeset(TEXT_DOMAIN, "UTF-8");
}

}  // namespace orvane
