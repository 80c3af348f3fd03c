#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: check_template.sh TEMPLATE XGETTEXT-ARGS... -- SOURCES...
#            [-- DATA-XGETTEXT-ARGS... -- DATA-FILES...]
# Extracts the texts of SOURCES afresh and fails when TEMPLATE lacks one of
# them or still has one they lost, or when a text comes without a comment
# for its translators. Run from the source folder.
set -u
template=$1; shift
args=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do args+=("$1"); shift; done
shift
sources=() data_args=() data=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do sources+=("$1"); shift; done
if [ $# -gt 0 ]; then
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do data_args+=("$1"); shift; done
    shift
    data=("$@")
fi
fresh=$(mktemp --suffix=.pot)
trap 'rm -f "$fresh"' EXIT

xgettext "${args[@]}" --force-po --output="$fresh" "${sources[@]}" || exit 1
if [ ${#data[@]} -gt 0 ]; then
    xgettext "${data_args[@]}" --join-existing --output="$fresh" "${data[@]}" || exit 1
fi
[ -f "$template" ] || { echo "no template $template: run 'make pot'"; exit 1; }

status=0
if ! msgcmp --use-untranslated "$template" "$fresh"; then
    echo "the sources have texts that $template lacks: run 'make pot'"
    status=1
fi
if ! msgcmp --use-untranslated "$fresh" "$template"; then
    echo "$template has texts that the sources no longer have: run 'make pot'"
    status=1
fi
# Every text tells its translator where it appears: a TRANSLATORS: comment
# in the sources just before it.
uncommented=$(msgattrib --no-wrap "$fresh" 2>/dev/null | awk '
    /^#\. TRANSLATORS:/ { commented = 1 }
    /^msgid / { if (!commented && $0 != "msgid \"\"") print; commented = 0 }')
if [ -n "$uncommented" ]; then
    echo "texts without a TRANSLATORS: comment in the sources:"
    echo "$uncommented"
    status=1
fi
count=$(grep -c '^msgid "' "$fresh")
echo "$((count - 1)) texts in the sources"
exit $status
