#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: check_metainfo.sh METAINFO VERSION [--po PO_DIR] LANG...
# The AppStream metadata validates, names this version, extends Pidgin's
# desktop id, and carries the summary and the description in every
# catalogue language. With --po, every catalogue it merges from PO_DIR also
# offers those texts' translations under the metadata's own licence.
set -u
metainfo=$1 version=$2; shift 2
po=
if [ "${1:-}" = --po ]; then po=$2; shift 2; fi
status=0
fail() { echo "FAIL: $*"; status=1; }
command -v appstreamcli >/dev/null || { echo "SKIP: appstreamcli (Debian's appstream) is not installed"; exit 77; }

appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli validate"
grep -q '<extends>pidgin.desktop</extends>' "$metainfo" || fail "it does not extend pidgin.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "it does not name the release $version"
# The catalogue languages of the elements' xml:lang: gettext 0.21 (Debian
# 12) writes the catalogue's own name (pt_BR, zh_TW), gettext 0.23 (Debian
# 13) a BCP 47 tag (pt-BR, zh-Hant-TW).
languages_of() {
    grep -o "<$1 xml:lang=\"[^\"]*\">" "$metainfo" | sed -E 's/.*"([^"]*)".*/\1/; s/-Han[st]-/-/; s/-/_/g'
}
summaries=$(languages_of summary) descriptions=$(languages_of p)
for lang in "$@"; do
    grep -qx "$lang" <<<"$summaries" || fail "no $lang summary"
    grep -qx "$lang" <<<"$descriptions" || fail "no $lang description"
done
# The metadata is FSFAP while the catalogues are GPL-2+: their headers
# must grant FSFAP for the translations the metadata takes from them.
if [ -n "$po" ]; then
    licence=$(sed -n 's|.*<metadata_license>\(.*\)</metadata_license>.*|\1|p' "$metainfo")
    for lang in "$@"; do
        sed '/^msgid/,$d' "$po/$lang.po" | tr '\n' ' ' | grep -q "available under the .*($licence)" ||
            fail "$lang.po's header does not offer the AppStream texts' translations under $licence"
    done
fi
exit $status
