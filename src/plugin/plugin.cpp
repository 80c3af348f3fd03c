// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// The module's face towards the host: its descriptors, start-up, load and
// unload, and its one plug-in action.
#include "host.h"
#include "i18n.h"
#include "plugin/catalogue.h"
#include "plugin/preferences.h"
#include "plugin/sort_method.h"
#include "keys.h"
#include "ui/priority_menu.h"
#include "ui/settings_panel.h"

namespace orvane {
namespace {

// The oldest libpurple whose API the module uses. The descriptor names the
// headers it was built with, as Pidgin's own modules do: the host refuses a
// module built for a newer minor version than its own.
constexpr int OLDEST_MAJOR = 2, OLDEST_MINOR = 10;
static_assert(PURPLE_VERSION_CHECK(OLDEST_MAJOR, OLDEST_MINOR, 0), "Orvane needs libpurple 2.10 or later");

constexpr const char *SUMMARY = N_(
    // TRANSLATORS: The summary and description of the module in Tools->Plugins.
    "This Plugin allows you to sort your buddy list more flexible than pidgin does.");

gboolean plugin_load(PurplePlugin *plugin) noexcept {
    register_sort_method();
    activate_sort_method();
    follow_sort_type(plugin);
    subscribe_to_criteria(plugin);
    purple_signal_connect(purple_blist_get_handle(), "blist-node-extended-menu", plugin,
                          PURPLE_CALLBACK(build_priority_menu), nullptr);
    purple_signal_connect(pidgin_blist_get_handle(), "drawing-tooltip", plugin,
                          PURPLE_CALLBACK(append_priority_tooltip), nullptr);
    return TRUE;
}

gboolean plugin_unload(PurplePlugin *) noexcept {
    deactivate_sort_method();
    return TRUE;
}

void refresh_action_cb(PurplePluginAction *) noexcept { resort_buddy_list(); }

GList *plugin_actions(PurplePlugin *, gpointer) noexcept {
    // TRANSLATORS: The module's action in Pidgin's Tools->Orvane menu: sorts the whole buddy
    // list again. Use Pidgin's own word for "Buddy List".
    PurplePluginAction *refresh = purple_plugin_action_new(tr("Refresh Buddy List"), refresh_action_cb);
    return g_list_append(nullptr, refresh);
}

PidginPluginUiInfo plugin_ui_info = {
    .get_config_frame = get_config_frame,
    .page_num = 0,
    ._pidgin_reserved1 = nullptr,
    ._pidgin_reserved2 = nullptr,
    ._pidgin_reserved3 = nullptr,
    ._pidgin_reserved4 = nullptr,
};

PurplePluginInfo plugin_info = {
    .magic = PURPLE_PLUGIN_MAGIC,
    .major_version = PURPLE_MAJOR_VERSION,
    .minor_version = PURPLE_MINOR_VERSION,
    .type = PURPLE_PLUGIN_STANDARD,
    .ui_requirement = host::text(PIDGIN_PLUGIN_TYPE),
    .flags = 0,
    .dependencies = nullptr,
    .priority = PURPLE_PRIORITY_DEFAULT,
    .id = host::text(PLUGIN_ID),
    .name = nullptr,
    .version = host::text(ORVANE_VERSION),
    .summary = nullptr,
    .description = nullptr,
    .author = host::text("The Orvane developers <orvane@example.org>"),
    .homepage = host::text("https://orvane.example.org/"),
    .load = plugin_load,
    .unload = plugin_unload,
    .destroy = nullptr,
    .ui_info = &plugin_ui_info,
    .extra_info = nullptr,
    .prefs_info = nullptr,
    .actions = plugin_actions,
    ._purple_reserved1 = nullptr,
    ._purple_reserved2 = nullptr,
    ._purple_reserved3 = nullptr,
    ._purple_reserved4 = nullptr,
};

}  // namespace
}  // namespace orvane

extern "C" __attribute__((visibility("default"))) gboolean purple_init_plugin(PurplePlugin *plugin) noexcept {
    using namespace orvane;
    plugin->info = &plugin_info;
    bind_catalogue();
    plugin_info.name = host::text(tr("Orvane"));
    plugin_info.summary = host::text(tr(SUMMARY));
    plugin_info.description = host::text(tr(SUMMARY));
    declare_preferences();
    return purple_plugin_register(plugin);
}
