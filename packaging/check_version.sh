#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: check_version.sh SOURCE_DIR
# One version everywhere a release names it, read from the files of
# SOURCE_DIR as they are (a checkout or an unpacked release tarball): the
# project version and release date in CMakeLists.txt, the newest entry of
# NEWS (its version and date), the newest release of the AppStream metadata
# (its version and date, the build's placeholders read as the values they
# stand for) and the upstream part of debian/changelog's newest version. A
# release tarball has no debian/; the other three are checked then. No
# version may appear twice in NEWS or in the AppStream releases, and the
# AppStream releases go from the newest down, in version and in date.
set -u
src=$1
status=0
fail() { echo "FAIL: $*"; status=1; }
# first_match FILE SED_SCRIPT: the first line that SED_SCRIPT prints.
first_match() { sed -n "$2" "$1" 2>/dev/null | head -n 1; }

cmake=$src/CMakeLists.txt news=$src/NEWS metainfo=$src/packaging/org.example.orvane.metainfo.xml.in
for file in "$cmake" "$news" "$metainfo"; do
    [ -f "$file" ] || { echo "FAIL: no $file"; exit 1; }
done

version=$(first_match "$cmake" 's/^project(orvane VERSION \([0-9][0-9.]*\).*/\1/p')
date=$(first_match "$cmake" 's/^set(ORVANE_RELEASE_DATE \([0-9-]*\))$/\1/p')
[ -n "$version" ] || fail "CMakeLists.txt has no project(orvane VERSION ...)"
[ -n "$date" ] || fail "CMakeLists.txt has no set(ORVANE_RELEASE_DATE YYYY-MM-DD)"
echo "project: $version of $date"

# NEWS: each entry starts with a heading "Orvane VERSION (DATE)", newest first.
heading='s/^Orvane \([0-9][0-9.]*\) (\([0-9-]*\))$/\1 \2/p'
read -r news_version news_date <<<"$(first_match "$news" "$heading")"
echo "NEWS: ${news_version:-?} of ${news_date:-?}"
[ "${news_version:-}" = "$version" ] ||
    fail "the newest NEWS entry is for ${news_version:-no version} (a heading 'Orvane $version ($date)')"
[ "${news_date:-}" = "$date" ] || fail "the newest NEWS entry is dated ${news_date:-nothing}, not $date"
repeated=$(sed -n "$heading" "$news" | cut -d' ' -f1 | sort | uniq -d)
[ -z "$repeated" ] || fail "NEWS has more than one entry for $repeated"

# AppStream: the first <release> is the newest.
releases=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$metainfo" |
    sed "s/@PROJECT_VERSION@/$version/; s/@ORVANE_RELEASE_DATE@/$date/")
read -r appstream_version appstream_date <<<"$(head -n 1 <<<"$releases")"
echo "AppStream: ${appstream_version:-?} of ${appstream_date:-?}"
[ "${appstream_version:-}" = "$version" ] ||
    fail "the newest AppStream release is ${appstream_version:-missing}, not $version"
[ "${appstream_date:-}" = "$date" ] || fail "the newest AppStream release is dated ${appstream_date:-nothing}, not $date"
repeated=$(cut -d' ' -f1 <<<"$releases" | sort | uniq -d)
[ -z "$repeated" ] || fail "the AppStream metadata lists the release $repeated more than once"
# Newest first: each release is older than the one above it, in its
# version and in its date (software centres show the first as the latest).
newer=
while read -r release_version release_date; do
    [ -n "$release_version" ] || continue
    if [ -n "$newer" ]; then
        read -r newer_version newer_date <<<"$newer"
        older=$(printf '%s\n' "$release_version" "$newer_version" | sort -V | head -n 1)
        [ "$release_version" != "$newer_version" ] && [ "$older" = "$release_version" ] ||
            fail "the AppStream release $release_version is listed below $newer_version, which is not newer"
        [[ "$release_date" < "$newer_date" ]] ||
            fail "the AppStream release $release_version ($release_date) is dated no earlier than $newer_version ($newer_date) above it"
    fi
    newer="$release_version $release_date"
done <<<"$releases"

# debian/changelog: EPOCH:UPSTREAM-REVISION, the epoch and revision optional.
if [ -d "$src/debian" ]; then
    debian_version=$(first_match "$src/debian/changelog" 's/^pidgin-orvane (\([^)]*\)).*/\1/p')
    upstream=${debian_version#*:}
    upstream=${upstream%-*}
    echo "debian/changelog: ${debian_version:-?} (upstream ${upstream:-?})"
    [ -n "$upstream" ] && [ "$upstream" = "$version" ] ||
        fail "debian/changelog's newest entry is ${debian_version:-missing}, not for $version"
else
    echo "no debian/ (a release tarball): the Debian version is checked in the checkout"
fi
[ $status = 0 ] && echo "PASS: $version everywhere"
exit $status
