#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: test_package.sh WORK_DIR PLUGINDIR LOCALE_DIR ENVIRONMENT
# Installs the package that check_deb.sh left in WORK_DIR, runs the real
# Pidgin in German on a fresh profile that lists the system module, and
# removes the package. Its commands run in the environment of every test,
# their folders under WORK_DIR, and in German as every language run is made:
# both from ENVIRONMENT, the build's test-environment.txt. It changes the system, so it runs only when asked
# for (ORVANE_SYSTEM_TESTS=1, as CI does) and is skipped (77) otherwise,
# also for root. The system is put back whatever happens; the test is
# skipped where it would replace something it cannot put back.
# LOCALE_DIR holds the compiled test locales (de_DE.UTF-8).
set -u
work=$1 plugindir=$2 locales=$3 environment=$4
module=$plugindir/orvane.so
summary="This Plugin allows you to sort your buddy list more flexible than pidgin does."
status=0
fail() { echo "FAIL: $*"; status=1; }

if [ "${ORVANE_SYSTEM_TESTS:-}" != 1 ]; then
    echo "SKIP: installs the package system-wide; set ORVANE_SYSTEM_TESTS=1 to run it"; exit 77
fi
SUDO=
if [ "$(id -u)" != 0 ]; then
    sudo -n true 2>/dev/null || { echo "SKIP: needs root or password-less sudo"; exit 77; }
    SUDO="sudo -n"
fi
deb=$(ls "$work"/pidgin-orvane_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: no package in $work (check_deb.sh makes it)"; exit 1; }
if dpkg-query -W -f='${Status}' pidgin-orvane 2>/dev/null | grep -q 'installed'; then
    echo "SKIP: pidgin-orvane is installed on this machine; not replacing it"; exit 77
fi
if [ -e "$module" ] || ls /usr/share/locale/*/LC_MESSAGES/pidgin-orvane.mo >/dev/null 2>&1; then
    echo "SKIP: a system install of the module exists (make uninstall-system first)"; exit 77
fi
german_locale=$(awk '$1 == "de" { print $2 }' "$locales/languages.txt" 2>/dev/null)
[ -n "$german_locale" ] && [ -d "$locales/$german_locale" ] ||
    { echo "FAIL: no German test locale in $locales"; exit 1; }
[ -f "$environment" ] || { echo "FAIL: no test environment $environment"; exit 1; }

# The environment of every test (its folders under $work/env), then German,
# as env(1) arguments: the "test" then the "language" lines of $environment,
# each NAME=folder:PATH, NAME=set:VALUE or NAME=unset:, a later line of a
# name overriding an earlier one.
declare -A value_of=() unset_names=()
while read -r kind operation; do
    name=${operation%%=*} rest=${operation#*=}
    value=${rest#*:}
    value=${value//@LOCALE_DIR@/$locales} value=${value//@LOCALE@/$german_locale}
    case ${rest%%:*} in
        folder) mkdir -p -m 700 "$work/env/$value" && value_of[$name]=$work/env/$value
                unset "unset_names[$name]" ;;
        set) value_of[$name]=$value; unset "unset_names[$name]" ;;
        unset) unset "value_of[$name]"; unset_names[$name]=1 ;;
    esac
done < <(grep '^test ' "$environment"; grep '^language ' "$environment")
german=()
for name in "${!unset_names[@]}"; do german+=(-u "$name"); done
for name in "${!value_of[@]}"; do german+=("$name=${value_of[$name]}"); done

installed=0 xvfb_pid='' pidgin_pid=''
cleanup() {
    [ -n "$pidgin_pid" ] && kill -TERM "$pidgin_pid" 2>/dev/null && wait "$pidgin_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    if [ $installed = 1 ]; then
        $SUDO dpkg -r pidgin-orvane >/dev/null || echo "could not remove pidgin-orvane"
    fi
}
trap cleanup EXIT

echo "installing $(basename "$deb")"
$SUDO env DEBIAN_FRONTEND=noninteractive dpkg -i "$deb" > "$work/dpkg.log" 2>&1 && installed=1 ||
    { cat "$work/dpkg.log"; fail "dpkg -i"; exit 1; }
[ -f "$module" ] || fail "dpkg -i put no $module"

# The installed module binds the folder its catalogues were installed to.
grep -q -a /usr/share/locale "$module" || fail "$module does not name /usr/share/locale"
translated=$(env "${german[@]}" gettext -d pidgin-orvane "$summary")
[ "$translated" != "$summary" ] || fail "the installed German catalogue does not translate the summary"
echo "German summary: $translated"

# The real Pidgin, in German, on a fresh profile that lists the system module.
profile=$work/profile
rm -rf "$profile" && mkdir -p "$profile"
cat > "$profile/prefs.xml" <<PREFS
<?xml version='1.0' encoding='UTF-8' ?>
<pref version='1' name='/'>
 <pref name='pidgin'>
  <pref name='plugins'>
   <pref name='loaded' type='pathlist'><item value='$module'/></pref>
  </pref>
  <pref name='sound'><pref name='method' type='string' value='none'/></pref>
  <pref name='docklet'><pref name='show' type='string' value='never'/></pref>
  <pref name='blist'><pref name='list_visible' type='bool' value='1'/></pref>
 </pref>
</pref>
PREFS
exec 5> "$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 5>&-
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(head -1 "$work/display")
env "${german[@]}" DISPLAY=$display /usr/bin/pidgin -c "$profile" -d -n > "$work/pidgin.log" 2>&1 &
pidgin_pid=$!
# The buddy list window comes up after the saved modules are loaded.
window=0
for _ in $(seq 600); do
    DISPLAY=$display xdotool search --name '^Buddy-Liste$' >/dev/null 2>&1 && { window=1; break; }
    kill -0 $pidgin_pid 2>/dev/null || break
    sleep 0.1
done
kill -TERM $pidgin_pid 2>/dev/null
wait $pidgin_pid
pidgin_status=$?
pidgin_pid=
[ $pidgin_status = 0 ] || fail "pidgin exited with status $pidgin_status"
[ $window = 1 ] || fail "no German buddy list window ('Buddy-Liste') came up"
grep -q "Loading saved plugin $module" "$work/pidgin.log" || fail "pidgin did not load $module"
grep -q "Unloading plugin Orvane" "$work/pidgin.log" || fail "pidgin did not have the module loaded"
# Load made the module's method the active one, remembering the host's.
grep -q "/plugins/gtk/orvane/old_sort_method changed" "$work/pidgin.log" ||
    fail "the module did not take the sort method over"
grep -i 'orvane' "$work/pidgin.log"
[ $status = 0 ] || cat "$work/pidgin.log"

$SUDO dpkg -r pidgin-orvane > "$work/dpkg.log" 2>&1 && installed=0 || { cat "$work/dpkg.log"; fail "dpkg -r"; }
[ -e "$module" ] && fail "dpkg -r left $module"
exit $status
