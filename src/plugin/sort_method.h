// The module's sort method in the host's registry, and the switch of the
// host's active method to it and back.
#pragma once

#include "host.h"

namespace orvane {

// The plug-in as the host passed it at load: owner of the module's signal
// connections and preference subscriptions, which the host drops at unload.
extern PurplePlugin *plugin_handle;

void register_sort_method();
// Makes the module's method the active one, remembering the previous one,
// and re-sorts whenever a criterion preference changes.
void activate_sort_method();
// Gives the list back to the remembered method and withdraws the module's.
void deactivate_sort_method();

void sort_pref_changed_cb(const char *name, PurplePrefType type, gconstpointer value,
                          gpointer data) noexcept;

}  // namespace orvane
