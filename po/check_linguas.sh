#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: check_linguas.sh SOURCE_DIR
# The languages the release ships are one list: every po/*.po is named in
# po/LINGUAS and every line of po/LINGUAS has its catalogue, and the users'
# README (README.user.md, which README.md links to for the languages) states
# that number and lists exactly those languages in its table. A language dropped from po/LINGUAS alone would
# otherwise only shrink the catalogue tests, which still pass.
set -u
# Byte-wise ranges and sorting, English messages of dpkg, whatever the build's locale.
export LC_ALL=C
src=$1
status=0
fail() { echo "FAIL: $*"; status=1; }

linguas=$(grep -v '^#' "$src/po/LINGUAS" | sed 's/[[:space:]]//g' | grep -v '^$' | sort)
files=$(cd "$src/po" && ls -- *.po | sed 's/\.po$//' | sort)
[ -n "$linguas" ] || fail "po/LINGUAS names no language"
[ "$(uniq -d <<<"$linguas")" = "" ] || fail "po/LINGUAS names a language twice: $(uniq -d <<<"$linguas")"
missing=$(comm -23 <(echo "$files") <(echo "$linguas"))
[ -z "$missing" ] || fail "po/ has catalogues that po/LINGUAS does not name: $missing"
orphans=$(comm -13 <(echo "$files") <(echo "$linguas"))
[ -z "$orphans" ] || fail "po/LINGUAS names languages without a catalogue: $orphans"
count=$(wc -l <<<"$linguas")

for readme in README.user.md; do
    file=$src/$readme
    [ -f "$file" ] || { fail "$readme is missing"; continue; }
    stated=$(tr '\n' ' ' <"$file" | sed -n 's/.*speaks \([0-9][0-9]*\) \(of them\|languages\).*/\1/p')
    [ "$stated" = "$count" ] || fail "$readme says it speaks ${stated:-no number of} languages; po/LINGUAS has $count"
    # The languages table: the rows between "| script | languages |" and the
    # first line after it that is not a row; each language as `code`.
    listed=$(awk '/^\| script \| languages \|/ { table = 1; next } table && !/^\|/ { exit } table' "$file" |
        grep -o '`[^`]*`' | tr -d '`' | sort)
    [ "$(uniq -d <<<"$listed")" = "" ] || fail "$readme lists a language twice: $(uniq -d <<<"$listed")"
    extra=$(comm -13 <(echo "$linguas") <(echo "$listed"))
    [ -z "$extra" ] || fail "$readme lists languages that po/LINGUAS does not: $extra"
    absent=$(comm -23 <(echo "$linguas") <(echo "$listed"))
    [ -z "$absent" ] || fail "$readme does not list: $absent"
done
[ $status = 0 ] && echo "$count languages: po/*.po, po/LINGUAS and the READMEs agree"
exit $status
