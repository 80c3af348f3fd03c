#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: check_translation.sh LANG.po TEMPLATE
# Fails when the translation is malformed (msgfmt --check: syntax, header,
# format strings such as %s, access keys), has fuzzy or untranslated
# entries, lacks a text of the template or has one the template does not.
set -u
po=$1 template=$2
status=0

stats=$(LC_ALL=C msgfmt --check --statistics --output-file=/dev/null "$po" 2>&1) || {
    echo "$stats"; echo "$po is malformed"; exit 1; }
echo "$stats"
case $stats in
    *fuzzy*|*untranslated*) echo "$po has fuzzy or untranslated entries"; status=1 ;;
esac
if ! msgcmp "$po" "$template"; then
    echo "$po lacks translations of texts in $template: run 'make update-po' and translate"
    status=1
fi
if ! msgcmp --use-untranslated "$template" "$po"; then
    echo "$po has texts that $template does not: run 'make update-po'"
    status=1
fi
exit $status
