// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// Ownership of the few host objects the module frees itself.
#pragma once

#include <memory>

#include "host.h"

namespace raii {

struct GFreeDeleter {
    void operator()(gpointer p) const noexcept { g_free(p); }
};
// A string the module owns and g_free()s: take() it from the host's
// allocating calls.
using OwnedText = std::unique_ptr<gchar, GFreeDeleter>;
inline OwnedText take(gchar *p) noexcept { return OwnedText(p); }
// An array from g_new() that the module g_free()s.
template <typename T>
using OwnedArray = std::unique_ptr<T[], GFreeDeleter>;

struct TreePathDeleter {
    void operator()(GtkTreePath *p) const noexcept { gtk_tree_path_free(p); }
};
using TreePath = std::unique_ptr<GtkTreePath, TreePathDeleter>;

// A GValue that is unset when it goes, whatever it holds.
class Value {
public:
    Value() noexcept = default;
    Value(const Value &) = delete;
    Value &operator=(const Value &) = delete;
    ~Value() {
        if (G_IS_VALUE(&value_)) g_value_unset(&value_);
    }
    GValue *get() noexcept { return &value_; }

private:
    GValue value_ = G_VALUE_INIT;
};

}  // namespace raii
