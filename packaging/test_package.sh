#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Usage: test_package.sh WORK_DIR PLUGINDIR LOCALE_DIR
# Installs the package that check_deb.sh left in WORK_DIR, runs the real
# Pidgin in German on a fresh profile that lists the system module, and
# removes the package. Its commands run through the e2e harness
# (tests/e2e/run_e2e.py --in-environment), as every test's Pidgin starts: in
# the environment of every test, their folders under WORK_DIR, in German as
# every language run is made, Pidgin on a private Xvfb. It changes the
# system, so it runs only when asked for (ORVANE_SYSTEM_TESTS=1, as CI does)
# and is skipped (77) otherwise, also for root. The system is put back
# whatever happens; the test is skipped where it would replace something it
# cannot put back. LOCALE_DIR holds the compiled test locales (de_DE.UTF-8).
set -u
work=$1 plugindir=$2 locales=$3
src=$(cd "$(dirname "$0")/.." && pwd)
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

# A command, or Pidgin until its German buddy list is up, in German in the
# environment of every test (its folders under $work/env).
german() {
    python3 "$src/tests/e2e/run_e2e.py" --in-environment "$work/env" --language de --test-locales "$locales" "$@"
}

installed=0
cleanup() {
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
translated=$(german -- gettext -d pidgin-orvane "$summary")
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
rm -rf "$work/env"
german --pidgin "$profile" --until-window 'Buddy-Liste' ||
    fail "no German buddy list window ('Buddy-Liste') came up, or Pidgin did not quit cleanly"
log=$work/env/pidgin.log
grep -q "Loading saved plugin $module" "$log" || fail "pidgin did not load $module"
grep -q "Unloading plugin Orvane" "$log" || fail "pidgin did not have the module loaded"
# Load made the module's method the active one, remembering the host's.
grep -q "/plugins/gtk/orvane/old_sort_method changed" "$log" ||
    fail "the module did not take the sort method over"
grep -i 'orvane' "$log"
[ $status = 0 ] || cat "$log"

$SUDO dpkg -r pidgin-orvane > "$work/dpkg.log" 2>&1 && installed=0 || { cat "$work/dpkg.log"; fail "dpkg -r"; }
[ -e "$module" ] && fail "dpkg -r left $module"
exit $status
