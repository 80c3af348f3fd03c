#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
#
# Usage: check_buildd.sh [OPTIONS] SOURCE_DIR
#
# Builds the Debian package as Debian's build daemons do, with Debian's own
# tools: the source package (build_deb.sh -S, from the release tarball of
# SOURCE_DIR's committed tree and debian/) is built by sbuild in its
# unshare mode in a `mmdebstrap --variant=buildd` root of the suite, which
# installs the Build-Depends and nothing else and builds as a user of its
# own, the package's tests included, in the C locale. Then, as asked:
#   --locale VAR=LOCALE  sbuild builds it again with VAR=LOCALE
#                        (LANG=de_DE.UTF-8, LC_ALL=et_EE.UTF-8, ...), the
#                        locale generated in its root; may be given more
#                        than once; every build must give the same .deb
#   --autopkgtest        sbuild runs debian/tests with autopkgtest
#                        (autopkgtest-virt-unshare, a fresh copy of the root)
#                        against the C-locale build
#   --lintian            sbuild runs the suite's lintian --pedantic
#                        --display-info --display-experimental on the source
#                        and binary packages; the one lintian rule of every
#                        check applies (packaging/lintian_gate.sh)
#   --reprotest          reprotest builds the source package again in a root
#                        of the suite (mmdebstrap, with reprotest's tools),
#                        varying what it varies by default (build path, time,
#                        CPUs, umask, time zone, locale, user, host name, file
#                        order, ...), and compares with the C-locale build
#   --suite SUITE        the Debian suite (default: debian/changelog's)
#   --cached             the roots kept in ORVANE_CI_CACHE/roots (default
#                        /var/cache/orvane-ci/roots) and reused for 7 days
#   --out DIR            keeps the logs and built files in DIR
#   -h, --help           this text
#
# Everything else lives in one temporary folder, removed at the end whatever
# happens; sbuild, autopkgtest and reprotest's root run in namespaces of
# their own, so no mount or process outlives them. Needs a subordinate id
# range for the caller (/etc/subuid, /etc/subgid; sbuild's and
# autopkgtest's unshare modes map the root's users into it) and mmdebstrap,
# sbuild, autopkgtest and uidmap. Not part of `make test`: it takes a
# network mirror and some minutes; run it by hand or from CI (.ci/run).
# Environment: ORVANE_BUILDD_MIRROR (default: the Debian archive of this
# machine's apt sources; the security mirror likewise, from
# ORVANE_BUILDD_SECURITY_MIRROR), ORVANE_JOBS (parallel jobs, default 6),
# ORVANE_CI_CACHE, ORVANE_KEEP_TMP=1 keeps the temporary folder.
set -euo pipefail
export PATH=/usr/local/sbin:/usr/sbin:/sbin:$PATH

usage() { sed -n '/^# Usage:/,/^# Environment/p' "$0" | sed 's/^# \{0,1\}//'; }
bad_usage() { echo "check_buildd.sh: $*" >&2; usage >&2; exit 2; }

suite='' out='' autopkgtest=0 lintian=0 reprotest=0 cached=0 src=''
locales=()
while [ $# -gt 0 ]; do
    case $1 in
        -h | --help) usage; exit 0 ;;
        --suite | --locale | --out) [ $# -ge 2 ] || bad_usage "$1 needs a value" ;;&
        --suite) suite=$2; shift ;;
        --locale) locales+=("$2"); shift ;;
        --out) out=$2; shift ;;
        --autopkgtest) autopkgtest=1 ;;
        --lintian) lintian=1 ;;
        --reprotest) reprotest=1 ;;
        --cached) cached=1 ;;
        -*) bad_usage "unknown option $1" ;;
        *) [ -z "$src" ] || bad_usage "one SOURCE_DIR only"; src=$1 ;;
    esac
    shift
done
[ -n "$src" ] || bad_usage "no SOURCE_DIR"
src=$(cd "$src" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
jobs=${ORVANE_JOBS:-6}
# The distribution the changelog targets: sbuild's -d, whatever root it
# builds in (lintian checks the .changes against the changelog).
. "$here/source_tree.sh"
distribution=$(source_git "$src" show HEAD:debian/changelog | dpkg-parsechangelog -l- -S Distribution)
suite=${suite:-$distribution}
case $suite in *[!a-z0-9-]* | '') echo "--suite wants a Debian suite name, not '$suite'"; exit 2 ;; esac
for setting in "${locales[@]}"; do
    case $setting in LANG=*.UTF-8 | LC_ALL=*.UTF-8 | LC_[A-Z]*=*.UTF-8) ;;
        *) echo "--locale wants VAR=xx_YY.UTF-8, not $setting"; exit 2 ;; esac
done
for tool in mmdebstrap sbuild newuidmap flock; do
    command -v $tool >/dev/null || { echo "check_buildd.sh needs $tool (apt-get install mmdebstrap sbuild uidmap)"; exit 2; }
done
[ $autopkgtest = 0 ] || command -v autopkgtest-virt-unshare >/dev/null ||
    { echo "--autopkgtest needs autopkgtest on this machine (apt-get install autopkgtest)"; exit 2; }
[ $reprotest = 0 ] || [ "$(id -u)" = 0 ] || { echo "--reprotest needs root (its root is entered with chroot)"; exit 2; }
# sbuild's and autopkgtest's unshare modes map the root's users into the
# caller's subordinate range; util-linux 2.38's `unshare --map-auto`
# (autopkgtest) takes the first line it finds, so the caller's must come
# before any other in the file.
for file in /etc/subuid /etc/subgid; do
    case $(head -1 "$file" 2>/dev/null | cut -d: -f1) in
        "$(id -un)" | "$(id -u)") ;;
        *) echo "check_buildd.sh needs a subordinate id range of $(id -un) as the first line of $file, e.g.:"
           echo "  usermod --add-subuids 100000-165535 --add-subgids 100000-165535 $(id -un)"; exit 2 ;;
    esac
done

ROOT_TAG="buildd $suite"
ROOT_CACHED=
[ $cached = 0 ] || ROOT_CACHED=1
. "$here/debian_root.sh"
mirror=${ORVANE_BUILDD_MIRROR:-$(host_mirror)}
security=${ORVANE_BUILDD_SECURITY_MIRROR:-$(host_security_mirror)}
[ -n "$mirror" ] || { echo "no Debian archive in this machine's apt sources; set ORVANE_BUILDD_MIRROR"; exit 2; }

exec 3>&1 4>&2
failed=0
work=$(mktemp -d "${TMPDIR:-/var/tmp}/orvane-buildd.XXXXXX")
ROOT_WORK=$work ROOT_LOGS=$work/logs ROOT_NEW_TARBALL=
# sbuild unpacks its root in here as a user of the caller's subordinate
# range, who must be able to reach it.
chmod 0755 "$work"
mkdir -p "$ROOT_LOGS"

cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    set +e
    # A signal may come while a step's output goes to its log: the summary
    # and any complaint go where the run's own output goes.
    exec >&3 2>&4
    end_steps "$status"
    echo
    print_steps
    if [ -n "$out" ]; then
        mkdir -p "$out" && cp -r "$ROOT_LOGS/." "$out/"
        for dir in "$work"/build-*/; do
            [ -d "$dir" ] || continue
            mkdir -p "$out/${dir#"$work/build-"}"
            find "$dir" -maxdepth 1 -type f -name 'pidgin-orvane*' -exec cp -t "$out/${dir#"$work/build-"}" {} +
        done 2>/dev/null
        say "logs and built files in $out"
    fi
    if [ "${ORVANE_KEEP_TMP:-}" = 1 ]; then
        say "kept $work"
    else
        rm -rf --one-file-system -- "$work" || status=1
    fi
    [ $status != 0 ] || status=$failed
    exit $status
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

arch=$(dpkg --print-architecture)
ROOT_PLAN=("source package from the release tarball" "root buildd-$suite" "sbuild in the C locale")
[ $lintian = 0 ] || ROOT_PLAN+=("lintian (sbuild's run)")
[ $autopkgtest = 0 ] || ROOT_PLAN+=("autopkgtest (sbuild's run)")
ROOT_PLAN+=("the package's relations")
for setting in "${locales[@]}"; do ROOT_PLAN+=("sbuild with $setting"); done
[ ${#locales[@]} = 0 ] || ROOT_PLAN+=("every build gives the same .deb")
[ $reprotest = 0 ] || ROOT_PLAN+=("root reprotest-$suite" "reprotest against the C-locale build")

say "work folder $work, mirror $mirror${security:+, security mirror $security}"
step "source package from the release tarball" "$ROOT_LOGS/source.log" \
    env ORVANE_JOBS="$jobs" "$here/build_deb.sh" "$src" "$work/source" -S -d || exit 1
dsc=$(cd "$work/source" && ls pidgin-orvane_*.dsc)
version=${dsc#pidgin-orvane_}; version=${version%.dsc}

# The root: what a buildd starts from, plus ca-certificates for a mirror
# reached over https.
root_tarball "buildd-$suite" "$suite" "$mirror" "$security" --variant=buildd --include=ca-certificates ||
    die "no $suite buildd root could be made from $mirror (see above); nothing is left behind"
buildd_tarball=$ROOT_TARBALL

# sbuild_config NAME [VAR=LOCALE]: the sbuild configuration of one build.
sbuild_config() {
    local conf=$work/sbuild-$1.conf setting=${2:-}
    local var=${setting%%=*} value=${setting#*=}
    {
        echo "\$chroot_mode = 'unshare';"
        # Its unpacked root lives in the work folder, removed with it.
        echo "\$unshare_tmpdir_template = '$work/sbuild-root.XXXXXXXXXX';"
        # The build runs as sbuild's own unprivileged user, as on a buildd,
        # also when the caller is root.
        echo "\$build_user = 'sbuild';"
        echo "\$run_lintian = $([ "$1" = C ] && echo $lintian || echo 0);"
        echo "\$lintian_opts = ['--pedantic', '--display-info', '--display-experimental', '--tag-display-limit', '0'];"
        echo "\$run_autopkgtest = $([ "$1" = C ] && echo $autopkgtest || echo 0);"
        # autopkgtest runs on this machine as the caller; its fresh root is
        # the same tarball, which has no apt lists yet: -U updates them.
        echo "\$autopkgtest_root_args = '';"
        echo "\$autopkgtest_opts = ['-U', '--', 'unshare', '--tarball', '$buildd_tarball', '--arch', '$arch'];"
        # sbuild sets LC_ALL=C.UTF-8 for the build; a locale build sets
        # its variable and clears LC_ALL unless that is the variable.
        if [ -n "$setting" ]; then
            if [ "$var" = LC_ALL ]; then
                echo "\$build_environment = { 'LC_ALL' => '$value' };"
            else
                echo "\$build_environment = { '$var' => '$value', 'LC_ALL' => '' };"
            fi
        fi
        echo "1;"
    } >"$conf"
    echo "$conf"
}

# sbuild_build NAME [VAR=LOCALE]: sbuild builds the .dsc into build-NAME.
sbuild_build() {
    local name=$1 conf extra=()
    conf=$(sbuild_config "$@")
    mkdir -p "$work/build-$name"
    [ -z "${2:-}" ] || extra=(--starting-build-commands="sh -ec 'echo ${2#*=} UTF-8 >> /etc/locale.gen; locale-gen'")
    (cd "$work/build-$name" && env -i PATH="$PATH" HOME="$work" LANG=C.UTF-8 SBUILD_CONFIG="$conf" \
        sbuild --chroot-mode=unshare --chroot="$buildd_tarball" --dist="$distribution" --arch="$arch" --jobs="$jobs" \
            --no-source --nolog "${extra[@]}" "$work/source/$dsc")
}

# The summary line sbuild ends its log with for FIELD.
summary_field() { sed -n "s/^$2: //p" "$1" | tail -1; }

# sbuild exits 0 with "Status: successful" when its lintian or autopkgtest
# failed: each gets its own verdict from the log.
build_log=$ROOT_LOGS/sbuild-C.log
if step "sbuild in the C locale" "$build_log" sbuild_build C &&
    [ "$(summary_field "$build_log" Status)" = successful ]; then
    deb=$work/build-C/pidgin-orvane_${version}_$arch.deb
    grep -E 'tests passed|tests failed' "$build_log" | sed 's/^/    /' || true
    if [ $lintian = 1 ]; then
        grep -E '^[EWIPXN]: pidgin-orvane|^N: [0-9]+ hints' "$build_log" | sed 's/^/    /' || true
        noted "lintian (sbuild's run)" "sbuild says lintian: $(summary_field "$build_log" Lintian); the rule decides" "${build_log##*/}" \
            "$here/lintian_gate.sh" "$build_log" || failed=1
    fi
    if [ $autopkgtest = 1 ]; then
        result=$(summary_field "$build_log" Autopkgtest)
        sed -n '/@@@@@@@@@@@@@@@@@@@@ summary/,/^$/p' "$build_log" | sed 's/^/    /'
        noted "autopkgtest (sbuild's run)" "autopkgtest $result" "${build_log##*/}" [ "$result" = pass ] || failed=1
    fi
    # dh_pidgin's relations exactly once: Depends on a Pidgin 2 from the
    # built-against version on, Breaks with Pidgin 3, nothing more (under
    # compat 14 dh_gencontrol would add ${misc:Conflicts} as Conflicts too).
    dpkg-deb -f "$deb" Depends Breaks Conflicts | sed 's/^/    /'
    relations_ok() {
        case $(dpkg-deb -f "$deb" Depends) in "pidgin (<< 3.0), pidgin (>= 2."*) ;; *) return 1 ;; esac
        [ "$(dpkg-deb -f "$deb" Breaks)" = "pidgin (>= 3.0)" ] && [ -z "$(dpkg-deb -f "$deb" Conflicts)" ]
    }
    noted "the package's relations" "Depends, Breaks, no Conflicts" "" relations_ok || failed=1
else
    [ -z "${ROOT_RAN[sbuild in the C locale]:-}" ] || [ "$(summary_field "$build_log" Status)" = successful ] ||
        ROOT_STEPS+=("FAIL  sbuild: Status $(summary_field "$build_log" Status)")
    exit 1
fi

for setting in "${locales[@]}"; do
    name=${setting//[^A-Za-z0-9]/-}
    log=$ROOT_LOGS/sbuild-$name.log
    if step "sbuild with $setting" "$log" sbuild_build "$name" "$setting" &&
        [ "$(summary_field "$log" Status)" = successful ]; then
        grep -E 'tests passed|tests failed' "$log" | sed 's/^/    /' || true
    else
        failed=1
    fi
done
if [ ${#locales[@]} -gt 0 ]; then
    (cd "$work" && sha256sum build-*/"pidgin-orvane_${version}_$arch.deb") >"$ROOT_LOGS/debs.sha256" 2>&1
    sed 's/^/    /' "$ROOT_LOGS/debs.sha256"
    same_debs() {
        [ "$(awk '{print $1}' "$ROOT_LOGS/debs.sha256" | sort -u | wc -l)" = 1 ] &&
            [ "$(wc -l <"$ROOT_LOGS/debs.sha256")" = $((${#locales[@]} + 1)) ]
    }
    noted "every build gives the same .deb" "sha256" debs.sha256 same_debs || failed=1
fi

if [ $reprotest = 1 ]; then
    # reprotest has no unshare backend: it runs as root in a root of the
    # suite (`-- null`), entered with in_root. It varies the user (a second
    # one, builder2), the host name through sudo (a UTS namespace; sudo -h
    # localhost needs /etc/hosts), and the file order through disorderfs,
    # which needs a /dev/fuse any user may open.
    if root_tarball "reprotest-$suite" "$suite" "$mirror" "$security" --variant=buildd \
        --include=ca-certificates,reprotest,faketime,disorderfs,diffoscope-minimal,locales-all,sudo \
        --customize-hook='chroot "$1" useradd --system --user-group --home-dir /nonexistent --no-create-home builder2' \
        --customize-hook='printf "127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n" > "$1/etc/hosts"'; then
        root=$work/reprotest-root
        unpack_root "$ROOT_TARBALL" "$root"
        # The machine's host name, which sudo looks up, and the FUSE node
        # (mmdebstrap's tarballs keep only their own device nodes; the
        # host's may be root's alone).
        printf '127.0.1.1\t%s\n' "$(hostname)" >>"$root/etc/hosts"
        mknod -m 0666 "$root/dev/fuse" c 10 229
        # The control build laid out as reprotest keeps its own builds.
        mkdir -p "$root/build/control/source-root"
        cp "$work/source/"pidgin-orvane_* "$root/build/"
        cp "$work/build-C/pidgin-orvane_${version}_$arch.deb" "$root/build/control/source-root/"
        step "reprotest against the C-locale build" "$ROOT_LOGS/reprotest.log" in_root "$root" sh -ec "
            apt-get update -q; apt-get build-dep -y -q /build/$dsc
            cd /build && env DEB_BUILD_OPTIONS=parallel=$jobs reprotest --store-dir=/build/reprotest \
                --control-build=/build/control \
                --vary=domain_host.use_sudo=1 --vary=user_group.available+=builder2:builder2 \
                --min-cpus=$jobs $dsc 'pidgin-orvane_*.deb' -- null" || failed=1
        grep -E 'Reproduction|reproducible|tests passed' "$ROOT_LOGS/reprotest.log" | sed 's/^/    /' || true
    else
        failed=1
    fi
fi

exit $failed
