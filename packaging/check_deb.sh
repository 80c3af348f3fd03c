#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: check_deb.sh SOURCE_DIR VERSION WORK_DIR PLUGINDIR LANG...
# Builds the Debian source and binary packages from the committed tree as
# a distribution would, with build_deb.sh (the release tarball as the
# .orig.tar.xz, the committed debian/ beside it, dpkg-buildpackage -us -uc,
# its in-process tests included), without root: run as root, it builds as
# the user nobody. Then checks the result: the build gives no compiler or
# linker warning, lintian --pedantic passes the one lintian rule
# (packaging/lintian_gate.sh), the module passes
# hardening-check, the AppStream metadata validates, the package holds the
# module, every catalogue and its documents, and the machine is as before.
# The packages stay in WORK_DIR for the install test.
set -u
src=$1 version=$2 work=$3 plugindir=$4; shift 4
langs=("$@")
status=0
fail() { echo "FAIL: $*"; status=1; }
. "$src/packaging/source_tree.sh"
source_is_checkout "$src" || { echo "SKIP: the package is built from a git checkout"; exit 77; }
for tool in dpkg-buildpackage dh lintian; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed (make deps)"; exit 77; }
done
packaged=$(source_git "$src" show HEAD:debian/changelog | dpkg-parsechangelog -l- -S Version)
[ "${packaged%-*}" = "$version" ] || { echo "FAIL: debian/changelog is at $packaged, the project at $version"; exit 1; }

# What a build must not change: the package database's entries of this
# package (never the whole database: anything else on the machine may
# install packages meanwhile) and the system folders the module would be
# installed to.
system_state() {
    dpkg-query -W -f='${Package} ${Status} ${Version}\n' 'pidgin-orvane*' 2>&1
    ls -la "$plugindir"/orvane* /usr/share/locale/*/LC_MESSAGES/pidgin-orvane.mo \
        /usr/share/metainfo/org.example.orvane* 2>&1
}
before=$(system_state)

rm -rf "$work" && mkdir -p "$work" || exit 1

# Run as root, the build is nobody's, in a scratch folder of its own under
# the temporary folder: the work folder's parents (a home folder, say) need
# not be open to nobody. The products are copied to the work folder.
builder=$work/build
as_user=()
run_as_builder() { "$@"; }
if [ "$(id -u)" = 0 ]; then
    id nobody >/dev/null 2>&1 || { echo "SKIP: no user nobody to build without root"; exit 77; }
    builder=$(mktemp -d "${TMPDIR:-/tmp}/orvane-deb.XXXXXX") || exit 1
    trap 'rm -rf "$builder"' EXIT
    as_user=(--user nobody)
    run_as_builder() { setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups -- "$@"; }
fi
"$src/packaging/build_deb.sh" "${as_user[@]}" "$src" "$builder" > "$work/build.log" 2>&1 ||
    { tail -80 "$work/build.log"; echo "FAIL: build_deb.sh (dpkg-buildpackage)"; exit 1; }
grep -E '^(building pidgin-orvane|dpkg-source: info: building|dpkg-buildpackage: info: full upload|.*tests passed)' "$work/build.log"
# The build from the release tarball, with the distribution's flags, is
# free of compiler and linker warnings.
warnings=$(grep -E '^[^ ]+:[0-9]+(:[0-9]+)?: warning:|(^|/)ld(\.[a-z]+)?: warning:' "$work/build.log")
[ -z "$warnings" ] || { printf '%s\n' "$warnings"; fail "the package build from the release tarball warns"; }
# lintian on the source and both binary packages, as the builder.
changes=$builder/pidgin-orvane_${packaged}_$(dpkg --print-architecture).changes
[ -f "$changes" ] || { echo "FAIL: dpkg-buildpackage made no $(basename "$changes")"; exit 1; }
(cd "$builder" && run_as_builder env HOME="$builder" TMPDIR="$builder" lintian --pedantic --display-info --display-experimental \
    --tag-display-limit 0 "$changes") > "$work/lintian.log" 2>&1
[ "$builder" = "$work" ] || find "$builder" -maxdepth 1 -type f -name 'pidgin-orvane*' -exec cp -t "$work" {} +

arch=$(dpkg --print-architecture)
deb=$work/pidgin-orvane_${packaged}_$arch.deb
for product in "$deb" "$work/pidgin-orvane-dbgsym_${packaged}_$arch.deb" "$work/pidgin-orvane_${packaged}.dsc" \
        "$work/pidgin-orvane_${version}.orig.tar.xz" "$work/pidgin-orvane_${packaged}.debian.tar.xz"; do
    [ -f "$product" ] || fail "dpkg-buildpackage made no $(basename "$product")"
done
[ $status = 0 ] || exit 1
cat "$work/lintian.log"
# The one lintian rule of every check, with its reasons.
"$src/packaging/lintian_gate.sh" "$work/lintian.log" || fail "lintian reports tags without an override"

root=$work/unpacked
dpkg-deb -x "$deb" "$root"
module=$root$plugindir/orvane.so
[ -f "$module" ] || fail "the package lacks $plugindir/orvane.so"
"$src/packaging/check_hardening.sh" "$module" || fail "hardening-check on the packaged module"
[ "$(nm -D --defined-only "$module" | awk '{print $3}')" = purple_init_plugin ] ||
    fail "the packaged module exports more than purple_init_plugin"
metainfo=$root/usr/share/metainfo/org.example.orvane.metainfo.xml
if [ -f "$metainfo" ]; then
    "$src/packaging/check_metainfo.sh" "$metainfo" "$version" "${langs[@]}" || fail "the packaged AppStream metadata"
else
    fail "the package lacks $metainfo"
fi
for lang in "${langs[@]}"; do
    [ -f "$root/usr/share/locale/$lang/LC_MESSAGES/pidgin-orvane.mo" ] || fail "the package lacks the $lang catalogue"
done
for doc in copyright changelog.Debian.gz NEWS.gz; do
    [ -f "$root/usr/share/doc/pidgin-orvane/$doc" ] || fail "the package lacks /usr/share/doc/pidgin-orvane/$doc"
done
# The installed README shows pictures from docs/: each must be there.
docdir=$root/usr/share/doc/pidgin-orvane
readme=$(ls "$docdir"/README.md* 2>/dev/null | head -1)
if [ -n "$readme" ]; then
    pictures=$(zcat -f "$readme" | grep -o '](docs/[^)]*)' | sed 's/^](//; s/)$//' | sort -u)
    [ -n "$pictures" ] || fail "the installed README links no pictures (the check expects some)"
    for picture in $pictures; do
        [ -f "$docdir/$picture" ] || fail "the installed README links $picture, which the package lacks"
    done
else
    fail "the package lacks /usr/share/doc/pidgin-orvane/README.md"
fi
find "$root" -path '*/.purple*' | grep -q . && fail "the package holds the per-user layout"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# dh_pidgin's range: the Pidgin 2 built against or a later 2.x.
case $depends in *"pidgin (<< 3.0), pidgin (>= 2."*) ;; *) fail "Depends lacks dh_pidgin's pidgin range" ;; esac
[ "$(dpkg-deb -f "$deb" Breaks)" = "pidgin (>= 3.0)" ] || fail "Breaks is not dh_pidgin's pidgin (>= 3.0)"

[ "$(system_state)" = "$before" ] || fail "building the package changed the machine"
exit $status
