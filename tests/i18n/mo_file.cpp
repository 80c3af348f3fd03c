// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
#include "mo_file.h"

#include <glib.h>

#include <cstdint>
#include <cstring>

namespace i18ntest {
namespace {

// Reads a compiled gettext catalogue into a map from text to translation. read_mo loads the whole
// file, settles the byte order from the first word, then walks the two parallel tables of
// originals and translations through MoReader, which checks every read against the file's size.
constexpr std::uint32_t MO_MAGIC = 0x950412de;

// Reverses the four bytes: 0x950412de becomes 0xde120495.
std::uint32_t swap_bytes(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
}

struct MoReader {
    const char *data;
    std::size_t size;
    bool swapped;

    bool word(std::size_t offset, std::uint32_t &out) const {
        if (offset + 4 > size) return false;
        // Copied, since the offset may not be aligned for a 32-bit read.
        std::memcpy(&out, data + offset, 4);
        if (swapped) out = swap_bytes(out);
        return true;
    }
    // The string whose length and offset sit at `entry` of a table.
    bool text(std::size_t entry, std::string &out) const {
        std::uint32_t length = 0, offset = 0;
        if (!word(entry, length) || !word(entry + 4, offset) || offset + std::size_t{length} > size)
            return false;
        // Taken by length, so a plural entry keeps the NUL between its forms.
        out.assign(data + offset, length);
        return true;
    }
};

}  // namespace

std::map<std::string, std::string> read_mo(const std::string &path) {
    std::map<std::string, std::string> entries;
    gchar *contents = nullptr;
    gsize size = 0;
    // An unreadable file gives an empty map, which host_catalogues takes as no catalogue.
    if (!g_file_get_contents(path.c_str(), &contents, &size, nullptr)) return entries;
    MoReader mo{contents, size, false};
    std::uint32_t magic = 0, count = 0, originals = 0, translations = 0;
    if (mo.word(0, magic) && (magic == MO_MAGIC || swap_bytes(magic) == MO_MAGIC)) {
        // Must be set before the next reads, which depend on it.
        mo.swapped = magic != MO_MAGIC;
        if (mo.word(8, count) && mo.word(12, originals) && mo.word(16, translations)) {
            for (std::uint32_t i = 0; i < count; ++i) {
                std::string msgid, msgstr;
                // A bad entry ends the walk; those before it are kept.
                if (!mo.text(originals + 8 * i, msgid) || !mo.text(translations + 8 * i, msgstr)) break;
                // Leaves out the catalogue's header, stored under the empty text.
                if (!msgid.empty()) entries.emplace(msgid, msgstr);
            }
        }
    }
    g_free(contents);
    return entries;
}

std::string catalogue_path(const std::string &locale_dir, const std::string &lang) {
    return locale_dir + "/" + lang + "/LC_MESSAGES/pidgin-orvane.mo";
}

}  // namespace i18ntest
