// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "driver_module.h"

#include "test_module.h"

namespace driver_module {
namespace {

constexpr int READY_CHECKS = 3;

void (*start_fn)() = nullptr;
int ready_checks = 0;

// An enabled account that is still connecting holds the start back, while a disabled one is
// skipped. With no enabled account the window and its tree model are enough.
bool ready() {
    PidginBuddyList *window = pidgin_blist_get_default_gtk_blist();
    if (!window || !window->treemodel) return false;
    for (GList *entry = purple_accounts_get_all(); entry; entry = entry->next) {
        auto *account = static_cast<PurpleAccount *>(entry->data);
        if (purple_account_get_enabled(account, PIDGIN_UI) && !purple_account_is_connected(account))
            return false;
    }
    return true;
}

gboolean wait_ready_cb(gpointer) noexcept {
    // One failed check sets the count back to zero: after ready, ready, not ready, three more good
    // checks are needed.
    ready_checks = ready() ? ready_checks + 1 : 0;
    if (ready_checks < READY_CHECKS) return TRUE;
    start_fn();
    // FALSE removes the timeout, so start_fn runs once for each wait.
    return FALSE;
}

PurplePluginInfo descriptor_info() {
    PurplePluginInfo info = test_module::info(PURPLE_PLUGIN_STANDARD, DESCRIPTOR.id, DESCRIPTOR.name,
                                              DESCRIPTOR.summary, DESCRIPTOR.description);
    info.ui_requirement = host::text(PIDGIN_UI);
    info.load = DESCRIPTOR.load;
    return info;
}

}  // namespace

// The callback and the count are shared by the whole module, so only one wait can be pending at a
// time. The first check comes after one interval: at 500 ms, start runs after about 1500 ms at the
// earliest.
void start_when_ready(void (*start)(), guint interval_ms) {
    start_fn = start;
    ready_checks = 0;
    purple_timeout_add(interval_ms, wait_ready_cb, nullptr);
}

}  // namespace driver_module

extern "C" __attribute__((visibility("default"))) gboolean purple_init_plugin(PurplePlugin *plugin) {
    // Static because the plugin keeps a pointer to it after this function returns.
    static PurplePluginInfo info = driver_module::descriptor_info();
    plugin->info = &info;
    return purple_plugin_register(plugin);
}
