# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Sourced by the scripts that make Debian roots (packaging/debian_root.sh).
# What this machine's own apt uses, read through apt itself (apt-get
# indextargets, apt-config), so that any form of its sources and settings
# counts: the mirrors are the ones known to be reachable from here.

# host_mirror: the Debian archive of this machine's sources (the URI that
# serves its release itself, not an -updates or -security suite).
# host_security_mirror: the URI that serves its -security suite.
# Each prints nothing when the sources name none.
host_repo() {
    # shellcheck disable=SC2016 # apt's own $(...) fields
    apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 2>/dev/null |
        awk -v security="$1" '(security ? $2 ~ /-security$/ : $2 !~ /-/) { sub(/\/$/, "", $1); print $1; exit }'
}
host_mirror() { host_repo 0; }
host_security_mirror() { host_repo 1; }

# host_apt_proxy SCHEME: the proxy this machine's apt takes for SCHEME
# (http, https), empty when none.
host_apt_proxy() {
    local proxy=
    eval "$(apt-config shell proxy "Acquire::$1::Proxy")"
    [ "$proxy" = DIRECT ] || printf '%s' "$proxy"
}
