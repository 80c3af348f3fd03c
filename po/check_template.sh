#!/bin/bash
# Usage: check_template.sh TEMPLATE XGETTEXT-ARGS... -- SOURCES...
# Extracts the texts of SOURCES afresh and fails when TEMPLATE lacks one of
# them or still has one they lost. Run from the source folder.
set -u
template=$1; shift
args=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do args+=("$1"); shift; done
shift
fresh=$(mktemp --suffix=.pot)
trap 'rm -f "$fresh"' EXIT

xgettext "${args[@]}" --force-po --output="$fresh" "$@" || exit 1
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
count=$(grep -c '^msgid "' "$fresh")
echo "$((count - 1)) texts in the sources"
exit $status
