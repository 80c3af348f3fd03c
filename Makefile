# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Set-up, build and test on Debian 12. `make test` installs what it needs,
# builds and runs every test; `make demo` runs Pidgin with the module on a
# throwaway demo profile.
BUILD ?= build
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Debian packages the build, the tests and the demo need.
PACKAGES := build-essential cmake pkg-config libgtest-dev \
	pidgin pidgin-dev libpurple-dev libgtk2.0-dev \
	xvfb xauth xdotool imagemagick x11-apps gettext valgrind \
	libbenchmark-dev python3

.PHONY: all deps build test demo install uninstall clean \
	install-system uninstall-system deb pot update-po test-sanitize bench screenshots memcheck

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

# Widget tests need a display: the suite runs under a private Xvfb.
XVFB := xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp"

test: build
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-sanitize

# The in-process suites again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer: any report fails the run. Leaks of the host's
# own start-up are suppressed in tests/support/lsan.supp, each with its
# reason. The end-to-end and packaging tests run the real Pidgin, which is
# not built with the sanitizers, and stay out.
SANITIZE_BUILD ?= $(BUILD)-asan
SANITIZE_ENV := PURPLE_LEAKCHECK_HELP=1 \
	ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
SANITIZE_TESTS := -L 'unit|gui|robust' -E '^(install|package|catalogue)\.'

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) $(XVFB) ctest --output-on-failure -j $(JOBS) $(SANITIZE_TESTS)

# The module under valgrind in the real Pidgin: start-up, refreshes with
# every criterion, the panel and the submenu built and freed, fifty
# load/unload cycles; fails on an invalid access in the module or a block it
# lost. `make test` runs it too, beside a smaller one (label memcheck).
memcheck: build
	cmake --build $(BUILD) --target memcheck

# For one user: the module into ~/.purple/plugins, the catalogues into
# ~/.purple/locale (ORVANE_USER_DIR=DIR for a profile run with `pidgin -c DIR`).
install: build
	cmake --build $(BUILD) --target install-user

uninstall:
	cmake --build $(BUILD) --target uninstall-user

# System-wide, from a build for the prefix /usr: the module into Pidgin's
# plugin folder, the catalogues into /usr/share/locale.
SYSTEM_BUILD ?= $(BUILD)-system
DEB_BUILD ?= $(BUILD)-deb

install-system: deps
	cmake -S . -B $(SYSTEM_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF
	cmake --build $(SYSTEM_BUILD) -j $(JOBS)
	$(SUDO) cmake --install $(SYSTEM_BUILD)

uninstall-system:
	$(SUDO) cmake --build $(SYSTEM_BUILD) --target uninstall-system

# The Debian package pidgin-orvane_<version>_<arch>.deb in $(DEB_BUILD).
deb: deps
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF
	cmake --build $(DEB_BUILD) -j $(JOBS)
	cd $(DEB_BUILD) && cpack -G DEB

# The catalogue template afresh from the sources, then merged into every
# translation.
pot: $(BUILD)/Makefile
	cmake --build $(BUILD) --target update-pot

update-po: $(BUILD)/Makefile
	cmake --build $(BUILD) --target update-po

# Figures, not tests: the in-process micro-benchmark, its callgrind
# instruction counts, then refresh timings inside the real Pidgin under Xvfb
# (BENCH_ARGS go to scripts/bench_pidgin.py, e.g. --sizes 250,1000 --jobs 4).
BENCH_BUILD ?= $(BUILD)-bench
BENCH_ARGS ?=

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target orvane orvanetest-a orvane-bench-driver orvane_microbench
	$(BENCH_BUILD)/bench/orvane_microbench
	scripts/bench_callgrind.sh $(BENCH_BUILD)
	scripts/bench_pidgin.py --build $(BENCH_BUILD) $(BENCH_ARGS)

# The real Pidgin with the module on a throwaway demo profile: with a
# display its window opens; without one it runs under Xvfb, saves a
# screenshot to $(BUILD)/demo and prints the sorted groups.
demo: build
	scripts/orvane_demo.py demo --build $(BUILD)

# Real screenshots under Xvfb into docs/: the sorted buddy list, the
# settings panel, the priority submenu and a tooltip.
screenshots: build
	scripts/orvane_demo.py screenshots --build $(BUILD) --out docs

clean:
	rm -rf $(BUILD)
