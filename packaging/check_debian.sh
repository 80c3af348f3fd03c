#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: check_debian.sh SOURCE_DIR
# What the Debian package promises, from debian/ itself, without a root:
# - the build configures the tests (-DBUILD_TESTING=ON) and runs all of the
#   package labels of tests/run_settings.sh under Xvfb, unless nocheck;
#   a failing test fails the build, which is dh's cmake one and needs no
#   root (3.0 (quilt));
# - the package's README is README.user.md, never the developers' README.md;
# - the binary package is Architecture: any, enhances pidgin, and takes
#   dh_pidgin's Pidgin range and no other; it is built hardened and ships NEWS;
# - each autopkgtest runs with the built package installed (@ or its name),
#   and its Depends bring every program its script runs; every script in
#   debian/tests is named in debian/tests/control;
# - one homepage in debian/control, debian/copyright and the AppStream
#   metadata; debian/copyright licenses each file as its SPDX line does,
#   and the catalogues under the metadata's licence too;
# - Build-Depends, with build-essential and what they pull in, hold every
#   file the configure step looks at (found programs, pkg-config modules,
#   CMake packages, locale sources), every program a test of the package
#   labels checks for before it runs (a missing one only skips its test) and
#   the GTK+ modules they load: what a root built from Build-Depends alone has.
# Exits 77 when there is no debian/ (a release tarball) or no dpkg/apt.
set -u
# Byte-wise ranges and sorting, English messages of dpkg, whatever the build's locale.
export LC_ALL=C
src=$(cd "$1" && pwd)
status=0
fail() { echo "FAIL: $*"; status=1; }
[ -d "$src/debian" ] || { echo "SKIP: no debian/ (a release tarball)"; exit 77; }
for tool in make dpkg dpkg-query apt-cache cmake ctest; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
cd "$src"

# The values of the project's run settings, as the rules read them.
labels=$(. tests/run_settings.sh && printf '%s' "$ORVANE_PACKAGE_LABELS")
# A make of its own, not a child of the package build's (its jobserver and
# variables stay out).
rules_dry_run() { env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u DEB_BUILD_OPTIONS -u DEB_BUILD_PROFILES make -s -n -f debian/rules "$@" 2>&1; }

configure=$(rules_dry_run override_dh_auto_configure)
grep -q -- '-DBUILD_TESTING=ON' <<<"$configure" || fail "the package build does not configure the tests: $configure"
test_run=$(rules_dry_run override_dh_auto_test)
grep -qF -- "-L '$labels'" <<<"$test_run" || fail "the package build does not run the labels $labels: $test_run"
grep -q 'xvfb-run' <<<"$test_run" || fail "the package build runs its tests without Xvfb: $test_run"
# The rules' test step, run with a dh_auto_test that fails (and an xvfb-run
# that only runs its command): a failing test fails the package build.
stubs=$(mktemp -d)
printf '#!/bin/sh\nexit 1\n' >"$stubs/dh_auto_test"
printf '#!/bin/sh\nwhile [ $# -gt 0 ]; do case $1 in -s|-n|-f|-e|-p|-w) shift 2 ;; -*) shift ;; *) break ;; esac; done\nexec "$@"\n' \
    >"$stubs/xvfb-run"
chmod +x "$stubs/dh_auto_test" "$stubs/xvfb-run"
if env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u DEB_BUILD_OPTIONS -u DEB_BUILD_PROFILES PATH="$stubs:$PATH" make -s -f debian/rules override_dh_auto_test >/dev/null 2>&1; then
    fail "the package build goes on when its tests fail"
fi
rm -rf "$stubs"
[ "$(cat debian/source/format)" = "3.0 (quilt)" ] ||
    fail "debian/source/format is $(cat debian/source/format), not 3.0 (quilt) for the upstream tarball and a Debian revision"
nocheck=$(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u DEB_BUILD_PROFILES DEB_BUILD_OPTIONS=nocheck make -s -n -f debian/rules override_dh_auto_configure override_dh_auto_test 2>&1)
grep -q -- '-DBUILD_TESTING=OFF' <<<"$nocheck" || fail "nocheck still configures the tests: $nocheck"
! grep -q 'ctest\|xvfb-run' <<<"$nocheck" || fail "nocheck still runs the tests: $nocheck"

docs=$(rules_dry_run execute_after_dh_installdocs)
grep -Eq 'README\.user\.md +debian/pidgin-orvane/usr/share/doc/pidgin-orvane/README\.md' <<<"$docs" ||
    fail "the package's README.md is not README.user.md: $docs"
! grep -Eqx '[[:space:]]*README(\.md)?[[:space:]]*' debian/docs 2>/dev/null ||
    fail "debian/docs ships the developers' README.md"

# field FILE PARAGRAPH_KEY PARAGRAPH_VALUE FIELD: a field of the paragraph
# whose PARAGRAPH_KEY is PARAGRAPH_VALUE, its lines joined, comments dropped.
field() {
    awk -v RS= -v key="$2" -v value="$3" '
        { gsub(/\n#[^\n]*/, ""); sub(/^#[^\n]*\n/, "") }
        $0 ~ ("(^|\n)" key ":[ \t]*" value "[ \t]*(\n|$)") { print; exit }' "$1" |
        awk -v want="$4" '
            /^[^ \t]/ { take = (index($0, want ":") == 1); if (take) { sub("^" want ":", ""); print }; next }
            take { print }' | tr '\n' ' ' | sed 's/[[:space:]]\+/ /g; s/^ //; s/ $//'
}

[ "$(field debian/control Source pidgin-orvane Rules-Requires-Root)" = no ] ||
    fail "the package build asks for root (Rules-Requires-Root)"
grep -q -- '--buildsystem=cmake' <<<"$(rules_dry_run build-arch)" || fail "the package is not built with dh's cmake build system"
# The Pidgin relation is dh_pidgin's alone (in ${misc:Depends}).
! grep -Eq '(^|[ ,])pidgin[ ]*\(' <<<"$(field debian/control Package pidgin-orvane Depends)" ||
    fail "pidgin-orvane's Depends names a Pidgin version of its own: $(field debian/control Package pidgin-orvane Depends)"
enhances=$(field debian/control Package pidgin-orvane Enhances)
grep -Eq '(^|[ ,])pidgin([ ,(]|$)' <<<"$enhances" || fail "pidgin-orvane does not enhance pidgin (Enhances: $enhances)"

packages=$(sed -n 's/^Package:[[:space:]]*//p' debian/control)
while read -r tests; do
    [ -n "$tests" ] || continue
    depends=$(field debian/tests/control Tests "$tests" Depends)
    found=0
    for item in $(tr ',' ' ' <<<"$depends"); do
        [ "$item" = @ ] && found=1
        grep -qx -- "$item" <<<"$packages" && found=1
    done
    [ $found = 1 ] || fail "the autopkgtest $tests runs without the built package (Depends: $depends)"
done < <(awk -v RS= '{ gsub(/\n#[^\n]*/, "") } { print }' debian/tests/control | sed -n 's/^Tests:[[:space:]]*//p')

# A compiled module is built for each architecture; the build gives it
# Pidgin's range (dh_pidgin into ${misc:Depends} and ${misc:Conflicts}),
# hardened; the users get the NEWS beside the README.
[ "$(field debian/control Package pidgin-orvane Architecture)" = any ] ||
    fail "pidgin-orvane, a compiled module, is not Architecture: any"
grep -qx 'dh_pidgin' <<<"$(rules_dry_run execute_after_dh_install | sed 's/^[[:space:]]*//')" ||
    fail "the package build does not run dh_pidgin"
grep -qF '${misc:Depends}' <<<"$(field debian/control Package pidgin-orvane Depends)" ||
    fail "pidgin-orvane's Depends lacks \${misc:Depends} (dh_pidgin's Pidgin range)"
grep -qF '${misc:Conflicts}' <<<"$(field debian/control Package pidgin-orvane Breaks)" ||
    fail "pidgin-orvane's Breaks lacks \${misc:Conflicts} (dh_pidgin's Pidgin 3)"
maint=$(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u DEB_BUILD_OPTIONS -u DEB_BUILD_PROFILES make -s -f debian/rules --eval 'orvane-print-%: ; @echo $($*)' orvane-print-DEB_BUILD_MAINT_OPTIONS 2>/dev/null)
grep -q 'hardening=+all' <<<"$maint" || fail "the package is not built with hardening=+all (DEB_BUILD_MAINT_OPTIONS: $maint)"
grep -qx 'NEWS' debian/docs || fail "debian/docs does not ship NEWS"

# The catalogues hold the translations of the metadata's texts: their
# paragraph grants the metadata's licence besides the sources' one.
metadata_licence=$(sed -n 's|.*<metadata_license>\(.*\)</metadata_license>.*|\1|p' packaging/org.example.orvane.metainfo.xml.in)
po_licence=$(awk -v RS= '/(^|\n)Files:[^\n]*po\/\*/ { gsub(/\n[ \t]+/, " "); print }' debian/copyright | sed -n 's/^License:[[:space:]]*//p')
# A licence expression: the short names between "and", "or" and commas.
po_names=" $(sed 's/,/ /g; s/ and / /g; s/ or / /g' <<<"$po_licence") "
case "$po_names" in *" $metadata_licence "*) ;;
    *) fail "debian/copyright gives po/* ${po_licence:-no licence}, without the metadata's $metadata_licence" ;; esac

# One homepage: the package's, the metadata's and the copyright's source.
homepage=$(field debian/control Source pidgin-orvane Homepage)
appstream_home=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' packaging/org.example.orvane.metainfo.xml.in)
copyright_source=$(sed -n 's/^Source:[[:space:]]*//p' debian/copyright | head -n 1)
[ -n "$homepage" ] && [ "$homepage" = "$appstream_home" ] && [ "$homepage" = "$copyright_source" ] ||
    fail "the homepage differs: debian/control $homepage, the AppStream metadata $appstream_home, debian/copyright $copyright_source"

# debian/copyright gives each file the licence its SPDX line names (the
# last paragraph whose patterns match it, as the format reads it), in
# Debian's short names: GPL-2.0-or-later is GPL-2+.
paragraphs=$(awk -v RS= '/(^|\n)Files:/ {
        gsub(/\n[ \t]+/, " "); files = ""; licence = ""; n = split($0, lines, "\n")
        for (i = 1; i <= n; i++) {
            if (lines[i] ~ /^Files:/) { files = lines[i]; sub(/^Files:[ \t]*/, "", files) }
            if (lines[i] ~ /^License:/) { licence = lines[i]; sub(/^License:[ \t]*/, "", licence) }
        }
        print licence "\t" files }' debian/copyright)
if type -P git >/dev/null && [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$src" ]; then
    sources=$(git ls-files)
else
    # No checkout (a package build): the tree without debian/, build folders
    # (a CMake cache) and unpacked copies of the tree (a NEWS of their own).
    sources=$(find . -type f -not -path './.git/*' -not -path './debian/*' -not -path './obj-*' | sed 's|^\./||' |
        while read -r file; do
            dir=$file
            while dir=$(dirname "$dir"); [ "$dir" != . ]; do
                [ -f "$dir/CMakeCache.txt" ] || [ -f "$dir/NEWS" ] && continue 2
            done
            echo "$file"
        done)
fi
# debian_licence ID: Debian's short name of an SPDX id.
debian_licence() {
    if [[ $1 =~ ^(L?GPL|AGPL)-([0-9.]+)\.0-or-later$ ]]; then echo "${BASH_REMATCH[1]}-${BASH_REMATCH[2]}+"
    elif [[ $1 =~ ^(L?GPL|AGPL)-([0-9.]+)\.0-only$ ]]; then echo "${BASH_REMATCH[1]}-${BASH_REMATCH[2]}"
    else echo "$1"; fi
}
mapfile -t listed < <(tr -d '\r' <<<"$paragraphs")
while IFS= read -r line; do
    file=${line%%:SPDX-License-Identifier: *} id=${line##*: }
    granted=
    set -f  # the patterns are the format's, not this folder's file names
    for paragraph in "${listed[@]}"; do
        for pattern in ${paragraph#*$'\t'}; do
            # shellcheck disable=SC2254
            case $file in $pattern) granted=${paragraph%%$'\t'*} ;; esac
        done
    done
    set +f
    wanted=$(debian_licence "$id")
    case " ${granted// and / } " in *" $wanted "*) ;;
        *) fail "debian/copyright gives $file ${granted:-no licence}; its SPDX line says $id ($wanted)" ;; esac
done < <(tr '\n' '\0' <<<"$sources" | xargs -0 grep -m 1 -o -H 'SPDX-License-Identifier: [A-Za-z0-9.+-]*' 2>/dev/null)

# What a root built from Build-Depends alone has: those packages, the
# build-essential ones and the essential ones, with all they depend on.
build_depends=$(field debian/control Source pidgin-orvane Build-Depends | tr ',' '\n' |
    sed 's/([^)]*)//g; s/<[^>]*>//g; s/\[[^]]*\]//g; s/|.*//; s/:any//; s/[[:space:]]//g' | grep -v '^$')
essential=$(dpkg-query -W -f '${Package} ${Essential}\n' 2>/dev/null | awk '$2 == "yes" { print $1 }')
root=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $(sed 's/^debhelper-compat$/debhelper/' <<<"$build_depends") build-essential $essential 2>/dev/null |
    grep -v '^ ' | sed 's/^<\(.*\)>$/\1/; s/:.*//' | sort -u)
# apt-cache knows each package installed here; one it cannot name is
# missing from this machine: the build itself fails on that one.
for package in $(sed 's/^debhelper-compat$/debhelper/' <<<"$build_depends"); do
    grep -qx -- "$package" <<<"$root" || echo "note: $package is not known to apt here"
done

# The configure step as the package build runs it, in a scratch folder,
# with CMake's trace: the paths it looks at and what it found.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake -S "$src" -B "$scratch/build" -DBUILD_TESTING=ON -DORVANE_TEST_LOCALE_DIR="$scratch/locales" \
    --trace-expand --trace-format=json-v1 --trace-redirect="$scratch/trace.json" >"$scratch/configure.log" 2>&1 ||
    { cat "$scratch/configure.log"; fail "the configure step fails"; exit 1; }
needed=$( {
    # Paths named in this project's own CMake files, as they ran.
    grep -F "\"file\":\"$src/" "$scratch/trace.json" | grep -o '/usr/[^"; <>$\\]*'
    # What find_program, find_package and pkg-config found.
    sed -n 's|^[A-Za-z0-9_]*\(_EXECUTABLE\|_DIR\|_PROGRAM\|_INCLUDE_DIR\|_LIBRARY\)\?:\(FILEPATH\|PATH\)=\(/usr/.*\)|\3|p' \
        "$scratch/build/CMakeCache.txt"
    for module in $(grep -F '"cmd":"pkg_check_modules"' "$scratch/trace.json" | grep -o '"args":\[[^]]*\]' |
        tr -d '[]"' | sed 's/^args://' | tr ',' '\n' | grep -v '^[A-Z_]*$'); do
        pkg-config --path "$module" 2>/dev/null || echo "pkg-config:$module"
    done
    # What the package's tests check for and load.
    for script in $(cd "$scratch/build" && ctest -N -L "$labels" --show-only=json-v1 2>/dev/null |
        grep -o '"/[^"]*\.sh"' | tr -d '"' | sort -u); do
        grep -o 'command -v [A-Za-z0-9_.+-][A-Za-z0-9_.+-]*' "$script" | awk '{ print "program:" $3 }'
    done
    # xvfb-run runs xauth for the display's cookie (xvfb only recommends it).
    grep -q 'xvfb-run' <<<"$test_run" && printf 'program:xvfb-run\nprogram:xauth\n'
    # The test suites' environments, as the CMake files set them (the test
    # executables' cases are only listed after a build).
    grep -F "\"file\":\"$src/" "$scratch/trace.json" | grep -o 'GTK_MODULES=[a-z]*:[A-Za-z0-9_:-]*' |
        sed 's/GTK_MODULES=[a-z]*://' | tr ':' '\n' | sort -u | sed 's/^/gtk-module:/'
    # The CMake packages' configuration files.
    grep '^FIND_PACKAGE_MESSAGE_DETAILS_' "$scratch/build/CMakeCache.txt" | grep -o '\[/usr/[^]]*\]' | tr -d '[]'
} | sort -u)

# commands_of SCRIPT: the words a shell script runs as commands (the first
# word of each command, past keywords and assignments), its comments and
# here-documents left out.
commands_of() {
    awk '
        heredoc != "" { if ($0 ~ ("^[ \t]*" heredoc "$")) heredoc = ""; next }
        /^[ \t]*#/ { next }
        { print; if (match($0, /<<-?[ \t]*["\047]?[A-Za-z_]+/)) {
              heredoc = substr($0, RSTART, RLENGTH); sub(/^<<-?[ \t]*["\047]?/, "", heredoc) } }' "$1" |
        sed 's/\$(/\n/g; s/[|;&(){}`]/\n/g' |
        sed -E 's/^[[:space:]]*//; :k; s/^(then|do|else|elif|if|while|until|!|exec|time|env|command)[[:space:]]+//; t k;
            :a; s/^[A-Za-z_][A-Za-z0-9_]*=("[^"]*"|\x27[^\x27]*\x27|[^[:space:]]*)[[:space:]]*//; t a; s/^-u[[:space:]]+[A-Za-z_]+[[:space:]]+//; t a' |
        grep -oE '^[A-Za-z][A-Za-z0-9_.+-]*' | sort -u
}

# owners_of PATH: the packages that install PATH (or the file it links to),
# one a line, from one dpkg -S of every path asked for (load_owners).
declare -A owner_cache
load_owners() {
    local line paths=() path
    for path in "$@"; do paths+=("$path" "$(readlink -f "$path")"); done
    while IFS= read -r line; do
        case $line in diversion*) continue ;; esac
        owner_cache[${line#*: }]=$(sed 's/: .*//' <<<"$line" | tr ',' '\n' | sed 's/[[:space:]]//g; s/:.*//' | sort -u)
    done < <(dpkg -S "${paths[@]}" 2>/dev/null)
}
owners_of() {
    if [ -n "${owner_cache[$1]:-}" ]; then echo "${owner_cache[$1]}"; else echo "${owner_cache[$(readlink -f "$1")]:-}"; fi
}
autopkgtests=$(awk -v RS= '{ gsub(/\n#[^\n]*/, "") } { print }' debian/tests/control | sed -n 's/^Tests:[[:space:]]*//p')
candidates() {
    local tests word item
    grep '^/' <<<"$needed"
    for item in $(grep '^program:' <<<"$needed"); do type -P "${item#program:}"; done
    for tests in $autopkgtests; do
        [ -f "debian/tests/$tests" ] || continue
        for word in $(commands_of "debian/tests/$tests"); do type -P "$word"; done
    done
    ls /usr/lib/*/gtk-2.0/modules/*.so 2>/dev/null
}
mapfile -t candidate_paths < <(candidates | sort -u)
load_owners "${candidate_paths[@]}"

while read -r item; do
    [ -n "$item" ] || continue
    case $item in
        program:*) path=$(command -v "${item#program:}") || { fail "the tests check for ${item#program:}, which no package here has"; continue; } ;;
        gtk-module:*)
            path=$(ls /usr/lib/*/gtk-2.0/modules/lib"${item#gtk-module:}".so 2>/dev/null | head -n 1)
            [ -n "$path" ] || { fail "the tests load the GTK+ module ${item#gtk-module:}, which no package here has"; continue; } ;;
        pkg-config:*) fail "pkg-config finds no ${item#pkg-config:}"; continue ;;
        *) path=$item ;;
    esac
    # A folder belongs to many packages; its files tell which one.
    [ -f "$path" ] || continue
    owners=$(owners_of "$path")
    [ -n "$owners" ] || continue
    grep -qxF -f <(echo "$owners") <<<"$root" ||
        fail "$item needs $(echo $owners | tr ' ' '|'), which no Build-Depend brings"
done <<<"$needed"

# Every script in debian/tests runs: each is named by a Tests field.
for script in debian/tests/*; do
    name=$(basename "$script")
    [ "$name" = control ] && continue
    grep -qw -- "$name" <<<"$autopkgtests" || fail "debian/tests/$name is in no Tests field of debian/tests/control"
done

# Each autopkgtest's Depends, the package's own Pidgin relation and the
# essential packages hold every program its script runs.
while read -r tests; do
    [ -n "$tests" ] || continue
    depends=$(field debian/tests/control Tests "$tests" Depends | tr ',' '\n' |
        sed 's/([^)]*)//g; s/[[:space:]]//g; s/^@$/pidgin/; s/^pidgin-orvane$/pidgin/' | grep -v '^$')
    test_root=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
        --no-replaces --no-enhances $depends $essential 2>/dev/null | grep -v '^ ' | sed 's/^<\(.*\)>$/\1/; s/:.*//' | sort -u)
    for script in $tests; do
        [ -f "debian/tests/$script" ] || { fail "no debian/tests/$script"; continue; }
        for word in $(commands_of "debian/tests/$script"); do
            path=$(type -P "$word" 2>/dev/null) || continue
            owners=$(owners_of "$path")
            [ -n "$owners" ] || continue
            grep -qxF -f <(echo "$owners") <<<"$test_root" ||
                fail "the autopkgtest $script runs $word ($(echo $owners | tr ' ' '|')), which its Depends do not bring"
        done
    done
done <<<"$autopkgtests"

[ $status = 0 ] && echo "PASS: debian/ builds, tests, documents and relates the package as it should"
exit $status
