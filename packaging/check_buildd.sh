#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
#
# Usage: check_buildd.sh [OPTIONS] SOURCE_DIR
#
# Builds the Debian package as Debian's build daemons do: the source package
# (build_deb.sh -S, from the release tarball of SOURCE_DIR's committed tree)
# goes into a fresh `debootstrap --variant=buildd` root, `apt-get build-dep`
# on its .dsc installs what debian/control asks for (no Recommends) and
# nothing else, and an ordinary user with no home builds it with
# dpkg-buildpackage, its tests included. Then, as asked:
#   --locale VAR=LOCALE  the build again with VAR=LOCALE (LANG=de_DE.UTF-8,
#                        LC_ALL=et_EE.UTF-8, ...), the locale generated in the
#                        root; may be given more than once
#   --autopkgtest        debian/tests run by autopkgtest (virt-chroot) against
#                        the built package in that root
#   --lintian            the suite's own lintian --pedantic on the source and
#                        binary packages; no error or warning may remain
#   --reprotest          reprotest builds the source package twice in the root,
#                        varying what it varies by default (build path, time,
#                        CPUs, umask, time zone, locale, environment, file
#                        order, ...); the .debs must be the same
#   --suite SUITE        the Debian suite (default bookworm: trixie, unstable)
#   --out DIR            keeps the logs and built files in DIR
#
# Everything lives in one temporary folder, removed at the end whatever
# happens, and every mount is made in a private mount namespace of its own, so
# no mount outlives its step; processes left running in the root are ended.
# Needs root (debootstrap, chroot, mount). Not part of `make test`: it takes a
# network mirror and some minutes; run it by hand or from CI.
# Environment: ORVANE_BUILDD_MIRROR (default: the Debian archive of this
# machine's apt sources), ORVANE_JOBS (parallel jobs, default 6),
# ORVANE_KEEP_TMP=1 keeps the temporary folder (its name is printed).
set -euo pipefail
export PATH=/usr/local/sbin:/usr/sbin:/sbin:$PATH

suite=bookworm out='' autopkgtest=0 lintian=0 reprotest=0
locales=()
while [ $# -gt 1 ]; do
    case $1 in
        --suite) suite=$2; shift 2 ;;
        --locale) locales+=("$2"); shift 2 ;;
        --autopkgtest) autopkgtest=1; shift ;;
        --lintian) lintian=1; shift ;;
        --reprotest) reprotest=1; shift ;;
        --out) out=$2; shift 2 ;;
        *) break ;;
    esac
done
[ $# = 1 ] || { sed -n '/^# Usage:/,/^# Environment/p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
src=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
jobs=${ORVANE_JOBS:-6}
[ "$(id -u)" = 0 ] || { echo "check_buildd.sh needs root (debootstrap, chroot, mount)"; exit 2; }
for tool in debootstrap unshare chroot dpkg-buildpackage; do
    command -v $tool >/dev/null || { echo "check_buildd.sh needs $tool (apt-get install debootstrap dpkg-dev)"; exit 2; }
done
[ $autopkgtest = 0 ] || command -v autopkgtest >/dev/null ||
    { echo "--autopkgtest needs autopkgtest on this machine (apt-get install autopkgtest)"; exit 2; }
for setting in "${locales[@]}"; do
    case $setting in LANG=*.UTF-8 | LC_ALL=*.UTF-8 | LC_[A-Z]*=*.UTF-8) ;;
        *) echo "--locale wants VAR=xx_YY.UTF-8, not $setting"; exit 2 ;; esac
done

. "$here/host_mirror.sh"
mirror=${ORVANE_BUILDD_MIRROR:-$(host_mirror)}
[ -n "$mirror" ] || { echo "no Debian archive in this machine's apt sources; set ORVANE_BUILDD_MIRROR"; exit 2; }

exec 3>&1 4>&2
results=()
failed=0
child=''
work=$(mktemp -d "${TMPDIR:-/var/tmp}/orvane-buildd.XXXXXX")
root=$work/root logs=$work/logs
mkdir -p "$logs"

# Whatever still runs inside the root (an Xvfb a failed test left, say) is
# ended by its process id; then the folder goes. The mounts went with their
# namespaces; should one have leaked into this one, it is unmounted first,
# and rm never crosses into another file system.
end_tree() {
    local pid
    for pid in $(ps -o pid= --ppid "$1" 2>/dev/null); do end_tree "$pid"; done
    kill -TERM "$1" 2>/dev/null || true
}
cleanup() {
    local status=$? pid link tries
    trap - EXIT INT TERM
    # A signal may come while a step's output goes to its log: the summary
    # and any complaint go where the run's own output goes.
    exec >&3 2>&4
    if [ ${#results[@]} -gt 0 ]; then
        echo
        say "summary"
        printf '    %s\n' "${results[@]}"
    fi
    [ -z "$child" ] || end_tree "$child"
    for tries in 1 2 3; do
        local left=()
        for pid in /proc/[0-9]*; do
            link=$(readlink "$pid/root" 2>/dev/null) || continue
            [ "$link" = "$root" ] && left+=("${pid#/proc/}")
        done
        [ ${#left[@]} = 0 ] && break
        kill -TERM "${left[@]}" 2>/dev/null || true
        sleep 1
    done
    awk -v r="$root" '$5 == r || index($5, r "/") == 1 { print $5 }' /proc/self/mountinfo |
        sort -r | while read -r mount; do umount -l "$mount" || true; done
    if [ -n "$out" ]; then
        mkdir -p "$out" && cp -r "$logs/." "$out/" 2>/dev/null || true
        for dir in "$root"/build/*/; do
            [ -d "$dir" ] || continue
            mkdir -p "$out/$(basename "$dir")"
            find "$dir" -maxdepth 1 -type f -name 'pidgin-orvane*' -exec cp -t "$out/$(basename "$dir")" {} +
        done 2>/dev/null || true
        [ -d "$work/autopkgtest" ] && cp -r "$work/autopkgtest" "$out/" 2>/dev/null || true
    fi
    if [ "${ORVANE_KEEP_TMP:-}" = 1 ]; then
        echo "kept $work"
    else
        rm -rf --one-file-system "$work"
    fi
    exit $status
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

say() { printf '[buildd %s] %s\n' "$suite" "$*"; }
# interruptible COMMAND...: COMMAND in the background, waited for, so that a
# signal reaches the traps at once rather than when COMMAND ends; cleanup
# ends it and what it started.
interruptible() {
    local status=0
    "$@" &
    child=$!
    wait "$child" || status=$?
    child=''
    return $status
}
# step NAME LOG COMMAND...: runs COMMAND, its output in LOG; notes the result.
step() {
    local name=$1 log=$2 start=$SECONDS; shift 2
    say "$name"
    if interruptible "$@" > "$log" 2>&1; then
        results+=("PASS  $name ($((SECONDS - start)) s)")
    else
        results+=("FAIL  $name ($((SECONDS - start)) s, $(basename "$log"))")
        failed=1
        tail -40 "$log" | sed 's/^/    /'
        return 1
    fi
}

# in_mounted_root DIR COMMAND...: COMMAND on this machine, in a mount
# namespace of its own in which the root DIR has /proc, /sys, a private
# /dev/pts and /dev/shm (and /dev/fuse where there is one); they go with it.
in_mounted_root() {
    unshare --mount --propagation private -- /bin/sh -ec '
        r=$1; shift
        mount -t proc proc "$r/proc"
        mount -t sysfs sysfs "$r/sys"
        mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$r/dev/pts"
        mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$r/dev/shm"
        if [ -c /dev/fuse ]; then
            [ -e "$r/dev/fuse" ] || touch "$r/dev/fuse"
            mount --bind /dev/fuse "$r/dev/fuse"
        fi
        exec "$@"' in_mounted_root "$@"
}
# in_root COMMAND...: COMMAND as root inside the root, so mounted.
in_root() {
    in_mounted_root "$root" chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root TERM=dumb "$@"
}
# as_builder COMMAND...: COMMAND as the build user, in a cleaned environment
# like a build daemon's: no home, no locale unless one is given.
as_builder() {
    in_root setpriv --reuid=builder --regid=builder --init-groups -- \
        env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/nonexistent USER=builder LOGNAME=builder "$@"
}

say "work folder $work, mirror $mirror"
step "source package from the release tarball" "$logs/source.log" \
    env ORVANE_JOBS="$jobs" "$here/build_deb.sh" "$src" "$work/source" -S -d || exit 1
dsc=$(cd "$work/source" && ls pidgin-orvane_*.dsc)
version=${dsc#pidgin-orvane_}; version=${version%.dsc}
arch=$(dpkg --print-architecture)

step "debootstrap --variant=buildd $suite" "$logs/debootstrap.log" \
    debootstrap --variant=buildd "$suite" "$root" "$mirror" || exit 1
printf 'APT::Install-Recommends "false";\nAPT::Install-Suggests "false";\n' > "$root/etc/apt/apt.conf.d/90buildd"
mkdir -p "$root/build"
find "$work/source" -maxdepth 1 -type f -name 'pidgin-orvane_*' \
    \( -name '*.dsc' -o -name '*.tar.*' \) -exec cp -t "$root/build" {} +
in_root useradd --system --user-group --home-dir /nonexistent --no-create-home --shell /bin/sh builder
chown "$(chroot "$root" id -u builder):$(chroot "$root" id -g builder)" "$root/build"
step "apt-get build-dep on the .dsc" "$logs/build-dep.log" \
    in_root sh -ec "apt-get update -q; DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q /build/$dsc" || exit 1

if [ ${#locales[@]} -gt 0 ]; then
    gen=$(printf '%s\n' "${locales[@]}" | sed 's/^[A-Z_]*=//' | sort -u)
    step "locales generated: $(echo $gen)" "$logs/locale-gen.log" in_root sh -ec "
        [ -f /etc/locale.gen ] || { echo 'locales is not installed (Build-Depends)'; exit 1; }
        for l in $(echo $gen); do echo \"\$l UTF-8\" >> /etc/locale.gen; done
        locale-gen" || exit 1
fi

# build NAME [VAR=VALUE...]: the .dsc unpacked afresh in /build/NAME/src and
# built there; the packages land in /build/NAME.
build() {
    local name=$1; shift
    as_builder "$@" DEB_BUILD_OPTIONS="parallel=$jobs" sh -ec "
        mkdir -p /build/$name && cd /build/$name && rm -rf src
        dpkg-source -x ../$dsc src && cd src && dpkg-buildpackage -us -uc -b"
}
builds=(plain)
step "dpkg-buildpackage -b (no locale)" "$logs/build.log" build plain || exit 1
for setting in "${locales[@]}"; do
    name=locale-${setting%%.*}; name=${name//=/-}
    builds+=("$name")
    step "dpkg-buildpackage -b with $setting" "$logs/build-$name.log" build "$name" "$setting" || true
done
grep -HE 'tests passed|tests failed' "$logs"/build*.log | sed "s|^$logs/||" || true
# Every build of the same source should give the same package.
for name in "${builds[@]}"; do
    deb=$root/build/$name/pidgin-orvane_${version}_$arch.deb
    [ -f "$deb" ] && (cd "$root/build" && sha256sum "$name/${deb##*/}")
done > "$logs/debs.sha256" || true
sed 's/^/    /' "$logs/debs.sha256"
debs=("$root/build/plain/pidgin-orvane_${version}_$arch.deb" "$root/build/plain/pidgin-orvane-dbgsym_${version}_$arch.deb")

if [ $autopkgtest = 1 ]; then
    step "autopkgtest (virt-chroot) in the $suite root" "$logs/autopkgtest.log" \
        in_mounted_root "$root" autopkgtest --output-dir "$root/../autopkgtest" \
            "${debs[0]}" "$root/build/$dsc" -- chroot "$root" || true
fi

if [ $lintian = 1 ]; then
    if step "lintian installed in the root" "$logs/lintian-install.log" \
        in_root sh -ec "DEBIAN_FRONTEND=noninteractive apt-get install -y -q lintian"; then
        # The source package and the binary packages of the first build.
        interruptible as_builder lintian --pedantic --display-info --display-experimental --tag-display-limit 0 \
            "/build/$dsc" "/build/plain/pidgin-orvane_${version}_$arch.changes" > "$logs/lintian.log" 2>&1 || true
        say "lintian $(in_root dpkg-query -W -f='${Version}' lintian), --pedantic --display-info --display-experimental:"
        sed 's/^/    /' "$logs/lintian.log"
        # As in check_deb.sh: the package follows unstable's Debian Policy,
        # and a lintian older than it (Debian 12's) may warn only that.
        if grep -E '^[EW]: ' "$logs/lintian.log" |
            grep -vE '^W: pidgin-orvane source: newer-standards-version ' | grep -q .; then
            results+=("FAIL  lintian: errors or warnings (lintian.log)"); failed=1
        else
            results+=("PASS  lintian: $(grep -cE '^[A-Z]: ' "$logs/lintian.log") tags, no error or warning")
        fi
    fi
fi

if [ $reprotest = 1 ]; then
    step "reprotest installed in the root" "$logs/reprotest-install.log" \
        in_root sh -ec "DEBIAN_FRONTEND=noninteractive apt-get install -y -q reprotest faketime disorderfs diffoscope-minimal locales-all sudo
            id builder2 >/dev/null 2>&1 || useradd --system --user-group --home-dir /nonexistent --no-create-home builder2" &&
    # In a chroot the kernel refuses a user namespace, so the host and domain
    # names are varied through sudo (a UTS namespace as root); the second
    # build runs as another user.
    step "reprotest: two builds with varied environment, must give the same .debs" "$logs/reprotest.log" \
        in_root sh -ec "cd /build && mkdir -p reprotest
            env DEB_BUILD_OPTIONS=parallel=$jobs reprotest --store-dir=/build/reprotest \
                --vary=domain_host.use_sudo=1 --vary=user_group.available+=builder2:builder2 \
                --min-cpus=$jobs $dsc 'pidgin-orvane_*.deb' -- null" || true
fi

exit $failed
