#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: check_hardening.sh MODULE
# hardening-check on the built module: stack protector, fortified
# functions, read-only relocations, immediate binding and control-flow
# protection; and no library it does not call. The linker marks a shared object IBT/SHSTK only when every
# input carries the property, and Debian 12's crti.o carries none, so no
# shared object there (Pidgin's own modules included) is marked; there the
# module's own code is checked for the branch-target instructions instead.
set -u
# The tools' output is read by its English words (readelf's, hardening-check's).
export LC_ALL=C
module=$1
for tool in hardening-check readelf objdump; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

options=()
if readelf -h "$module" | grep -q 'X86-64'; then
    crti=$(${CXX:-c++} -print-file-name=crti.o)
    if ! readelf -n "$crti" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK'; then
        echo "note: $crti has no IBT/SHSTK property, so the linker cannot mark the module"
        # The entry point's first instruction, found through the dynamic
        # symbol table (a packaged module is stripped of the others).
        address=$(nm -D --defined-only "$module" | awk '$3 == "purple_init_plugin" { print $1 }')
        [ -n "$address" ] || { echo "FAIL: the module exports no purple_init_plugin"; exit 1; }
        entry=$(objdump -d --no-show-raw-insn --start-address="0x$address" --stop-address=$((0x$address + 4)) "$module" |
            awk '/^ *[0-9a-f]+:/ { print $2; exit }')
        [ "$entry" = endbr64 ] || { echo "FAIL: the module's code was built without -fcf-protection"; exit 1; }
        echo " Control flow integrity: in the code (purple_init_plugin starts with endbr64)"
        options+=(--nocfprotection)
    fi
fi
# Linked --as-needed: pkg-config names a dozen libraries of the GTK+ stack,
# and the module must need only those it calls, each defining at least one
# symbol the module takes.
wanted=$(mktemp)
trap 'rm -f "$wanted"' EXIT
nm -D --undefined-only "$module" | awk '{ print $2 }' | sed 's/@.*//' | sort -u > "$wanted"
for library in $(readelf -d "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(PATH=$PATH:/usr/sbin:/sbin ldconfig -p | awk -v lib="$library" '$1 == lib { print $NF; exit }')
    [ -n "$path" ] || { echo "FAIL: the module needs $library, which is not installed"; exit 1; }
    nm -D --defined-only "$path" | awk '{ print $3 }' | sed 's/@.*//' | sort -u | comm -12 - "$wanted" | grep -q . ||
        { echo "FAIL: the module needs $library but calls nothing of it"; exit 1; }
done
# Newer hardening-check (Debian 13) asks every architecture for AArch64's
# branch protection, which no x86 object can have; older ones do not know
# the option.
if ! readelf -h "$module" | grep -q AArch64 && hardening-check --help 2>&1 | grep -q -- --nobranchprotection; then
    options+=(--nobranchprotection)
fi
hardening-check "${options[@]}" "$module"
