#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: check_metainfo.sh METAINFO VERSION [--po PO_DIR] [--src SOURCE_DIR] LANG...
# The AppStream metadata validates, names this version, extends Pidgin's
# desktop id, and carries the summary and the description in every
# catalogue language. With --po, every catalogue it merges from PO_DIR also
# offers those texts' translations under the metadata's own licence. With
# --src, the project licence is the one SPDX id of the sources in src/. No
# summary, the English or a translation, ends with a full stop.
set -u
metainfo=$1 version=$2; shift 2
po=
src=
while [ $# -ge 2 ]; do
    case $1 in
        --po) po=$2; shift 2 ;;
        --src) src=$2; shift 2 ;;
        *) break ;;
    esac
done
status=0
fail() { echo "FAIL: $*"; status=1; }
command -v appstreamcli >/dev/null || { echo "SKIP: appstreamcli (Debian's appstream) is not installed"; exit 77; }

appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli validate"
grep -q '<extends>pidgin.desktop</extends>' "$metainfo" || fail "it does not extend pidgin.desktop"
# Software centres find the file by its component id: the id is the file's name.
id=$(sed -n 's|^  <id>\(.*\)</id>$|\1|p' "$metainfo")
[ "$id.metainfo.xml" = "$(basename "$metainfo")" ] || fail "the component id ${id:-(none)} is not the file's name $(basename "$metainfo")"
grep -q "<release version=\"$version\"" "$metainfo" || fail "it does not name the release $version"
# AppStream's summary is a line under the name, without a full stop at its
# end, in any script's: . 。 । ۔ ። ။ (a catalogue can add one the English lacks).
while IFS= read -r summary; do
    case $summary in
        *. | *。 | *। | *॥ | *۔ | *። | *။ | *．) fail "a summary ends with a full stop: $summary" ;;
    esac
done < <(sed -n 's|.*<summary[^>]*>\(.*\)</summary>.*|\1|p' "$metainfo")
[ -n "$(sed -n 's|.*<summary>\(.*\)</summary>.*|\1|p' "$metainfo")" ] || fail "no English summary"
if [ -n "$src" ]; then
    ids=$(grep -rhoE 'SPDX-License-Identifier: [^ *]+' "$src/src" | sed 's/.*: //' | sort -u)
    project=$(sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' "$metainfo")
    [ "$(wc -l <<<"$ids")" = 1 ] || fail "the sources carry more than one licence: $ids"
    [ "$project" = "$ids" ] || fail "the project licence is ${project:-missing}; the sources are $ids"
fi
# The xml:lang that msgfmt --xml writes for each catalogue language differs
# between gettext releases: 0.21 (Debian 12) writes the catalogue's own name
# (pt_BR, ca@valencia), 0.23 (Debian 13) a BCP 47 tag (pt-BR, zh-Hant-TW,
# ca-valencia, ...). This machine's msgfmt is asked: it merges a one-text
# catalogue per language into a small metainfo file, each translation naming
# its catalogue, and says so with the tag it gives.
command -v msgfmt >/dev/null || { echo "SKIP: msgfmt (Debian's gettext) is not installed"; exit 77; }
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
for lang in "$@"; do
    printf 'msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n\nmsgid "Probe"\nmsgstr "Probe %s"\n' \
        "$lang" > "$probe/$lang.po"
    echo "$lang" >> "$probe/LINGUAS"
done
printf '<?xml version="1.0" encoding="UTF-8"?>\n<component type="addon">\n  <id>probe</id>\n  <name>Probe</name>\n</component>\n' \
    > "$probe/probe.metainfo.xml.in"
msgfmt --xml --template="$probe/probe.metainfo.xml.in" -d "$probe" -o "$probe/probe.metainfo.xml" ||
    fail "msgfmt --xml on a one-text metainfo file"
for lang in "$@"; do
    tag=$(sed -n "s|.*<name xml:lang=\"\([^\"]*\)\">Probe $lang</name>.*|\1|p" "$probe/probe.metainfo.xml")
    [ -n "$tag" ] || { fail "msgfmt --xml gives no tag for $lang"; continue; }
    grep -qF "<summary xml:lang=\"$tag\">" "$metainfo" || fail "no $lang summary (xml:lang=\"$tag\")"
    grep -qF "<p xml:lang=\"$tag\">" "$metainfo" || fail "no $lang description (xml:lang=\"$tag\")"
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
