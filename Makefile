# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Set-up, build and test on Debian. Only `make deps`, `make test` and `make
# demo` install Debian packages (with sudo when not root); every other target
# checks for what it needs and stops with the command that installs it. `make test` builds and runs every test; `make demo` runs
# Pidgin with the module on a throwaway demo profile.
BUILD ?= build
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# Extra arguments for every CMake configure step, e.g. CMAKE_ARGS=-DCMAKE_BUILD_TYPE=Debug.
# CXXFLAGS, CPPFLAGS and LDFLAGS from the environment are honoured as well.
CMAKE_ARGS ?=

# Debian packages: what building the module needs, what the tests, the
# Debian package, the benchmarks and the demo need on top.
BUILD_PACKAGES := build-essential cmake pkgconf gettext pidgin-dev libpurple-dev libgtk2.0-dev
TEST_PACKAGES := libgtest-dev pidgin xvfb xauth xdotool imagemagick x11-apps valgrind \
	locales python3 clang devscripts appstream binutils \
	fonts-dejavu-core fonts-droid-fallback libgail-common \
	fonts-nanum fonts-sil-padauk fonts-lohit-beng-bengali fonts-lohit-deva \
	fonts-lohit-gujr fonts-lohit-guru fonts-lohit-knda fonts-lohit-orya
DEB_PACKAGES := debhelper dpkg-dev lintian
BENCH_PACKAGES := libbenchmark-dev valgrind python3 xvfb xauth pidgin
DEMO_PACKAGES := pidgin xvfb xauth xdotool imagemagick x11-apps python3

# $(call missing,PACKAGES): those of PACKAGES that are not installed.
missing = $(shell for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | \
	grep -q 'install ok installed' || echo $$p; done)
# $(call install,PACKAGES): installs the missing ones. The environment goes
# through env, since sudo drops the caller's (debconf would then try to ask).
define install
	@missing="$(call missing,$(1))"; \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi
endef
# $(call require,PACKAGES): stops, naming the missing ones and the command.
define require
	@missing="$(call missing,$(1))"; \
	if [ -n "$$missing" ]; then \
		echo "Missing Debian packages: $$missing"; \
		echo "Install them with:  sudo apt-get install $$missing   (or: make deps)"; \
		exit 1; \
	fi
endef

.PHONY: all deps build test test-default demo install uninstall clean check-build check-deb \
	install-system uninstall-system deb dist distcheck pot update-po test-sanitize \
	test-clang bench screenshots memcheck

all: build

deps:
	$(call install,$(BUILD_PACKAGES) $(TEST_PACKAGES) $(DEB_PACKAGES) $(BENCH_PACKAGES) $(DEMO_PACKAGES))

check-build:
	$(call require,$(BUILD_PACKAGES))

# `make` builds the module alone (CMake builds no tests unless asked, and
# an existing build folder keeps its choice); `make test`, `make bench` and
# the sanitizer and clang builds turn them on.
TESTING_ARG = $(if $(TESTING),-DBUILD_TESTING=ON)
# `make demo` adds the demo's test protocols and driver, without the tests.
DEMO_ARG = $(if $(DEMO),-DORVANE_DEMO=ON)

# The default, sanitizer and clang builds share one folder of compiled test
# locales beside them.
TEST_LOCALES ?= $(BUILD)-locales
TEST_LOCALES_ARG = -DORVANE_TEST_LOCALE_DIR=$(abspath $(TEST_LOCALES))

build: check-build
	cmake -S . -B $(BUILD) $(CMAKE_ARGS) $(TESTING_ARG) $(if $(TESTING),$(TEST_LOCALES_ARG)) $(DEMO_ARG)
	cmake --build $(BUILD) -j $(JOBS)

# How the suites run (tests/run_settings.sh, which the scripts read too):
# widget tests need a display, so every suite runs under a private Xvfb.
run_setting = $(shell . ./tests/run_settings.sh && printf '%s' "$$$(1)")
XVFB_ARGS := $(call run_setting,ORVANE_XVFB_ARGS)
XVFB := xvfb-run -a -s "$(XVFB_ARGS)"

# Every test of the default build, then the in-process suites again under
# the sanitizers and once built with clang++. The test that installs the
# Debian package system-wide runs only with ORVANE_SYSTEM_TESTS=1 (CI sets
# it inside its Debian 13 root); elsewhere it is skipped with a message,
# also for root. Every stage runs whatever the one before it gave, and the
# failing ones are named at the end.
test:
	$(call install,$(BUILD_PACKAGES) $(TEST_PACKAGES) $(DEB_PACKAGES))
	@failed=; \
	for stage in test-default test-sanitize test-clang; do \
		$(MAKE) --no-print-directory $$stage || failed="$$failed $$stage"; \
	done; \
	if [ -n "$$failed" ]; then echo "make test: FAILED:$$failed"; exit 1; fi; \
	echo "make test: every stage passed (test-default test-sanitize test-clang)"

test-default:
	$(call require,$(BUILD_PACKAGES) $(TEST_PACKAGES))
	$(MAKE) --no-print-directory build TESTING=1
	cd $(BUILD) && $(XVFB) ctest --output-on-failure --output-junit junit.xml -j $(JOBS)

# Tests are selected by label, by what they need: inprocess (the real
# libpurple and the stand-in only; with unit, gui for a display, robust),
# build-check (the built files checked by the host's tools), install (the
# install targets into scratch folders), e2e (the real Pidgin), memcheck
# (the real Pidgin under valgrind), dist (a git checkout), package (the
# Debian package built), system (the package installed system-wide),
# catalogue (the catalogues' content, without the module). The in-process
# suites are what the sanitizer and clang builds run.
IN_PROCESS_TESTS := -L '$(call run_setting,ORVANE_INPROCESS_LABELS)'

# The in-process suites again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (without the benchmarks and the end-to-end
# driver, which no in-process test runs): any report fails the run. The sanitizer
# options and the one suppression file (tests/support/lsan.supp: leaks of
# the host's own start-up, each with its reason) are part of every test's
# environment (tests/environment.cmake). The end-to-end and packaging tests
# run the real Pidgin, which is not built with the sanitizers, and stay out.
SANITIZE_BUILD ?= $(BUILD)-asan

test-sanitize:
	$(call require,$(BUILD_PACKAGES) $(TEST_PACKAGES))
	cmake -S . -B $(SANITIZE_BUILD) $(CMAKE_ARGS) -DBUILD_TESTING=ON $(TEST_LOCALES_ARG) -DORVANE_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(XVFB) ctest --output-on-failure --output-junit junit.xml -j $(JOBS) $(IN_PROCESS_TESTS)

# The module, the tests and the benchmarks built with clang++, warnings
# fatal, and the in-process suites run from that build.
CLANG_BUILD ?= $(BUILD)-clang

test-clang:
	$(call require,$(BUILD_PACKAGES) $(TEST_PACKAGES))
	CXX=clang++ cmake -S . -B $(CLANG_BUILD) $(CMAKE_ARGS) -DBUILD_TESTING=ON $(TEST_LOCALES_ARG) -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && $(XVFB) ctest --output-on-failure --output-junit junit.xml -j $(JOBS) $(IN_PROCESS_TESTS)

# The module under valgrind in the real Pidgin: start-up, refreshes with
# every criterion, the panel and the submenu built and freed, fifty
# load/unload cycles; fails on an invalid access in the module or a block it
# lost. These are the tests labelled memcheck, which `make test` runs too.
memcheck:
	$(call require,$(BUILD_PACKAGES) $(TEST_PACKAGES))
	$(MAKE) --no-print-directory build TESTING=1
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j $(JOBS) -L '^memcheck$$'

# For one user: the module into ~/.purple/plugins, the catalogues into
# ~/.purple/locale (ORVANE_USER_DIR=DIR for a profile run with `pidgin -c DIR`).
install: build
	cmake --build $(BUILD) --target install-user

uninstall:
	cmake --build $(BUILD) --target uninstall-user

# System-wide, from a build for the prefix /usr: the module into Pidgin's
# plugin folder, the catalogues into /usr/share/locale. The Debian package
# (make deb) is the better way on Debian.
SYSTEM_BUILD ?= $(BUILD)-system

install-system: check-build
	cmake -S . -B $(SYSTEM_BUILD) $(CMAKE_ARGS) -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF
	cmake --build $(SYSTEM_BUILD) -j $(JOBS)
	$(SUDO) cmake --install $(SYSTEM_BUILD)

uninstall-system:
	$(SUDO) cmake --build $(SYSTEM_BUILD) --target uninstall-system

# The Debian packages pidgin-orvane and pidgin-orvane-dbgsym, and the
# source package over the release tarball, built from the committed tree
# with dpkg-buildpackage (no root needed), into $(DEB_OUT), by
# packaging/build_deb.sh. The in-process tests run during the build unless
# DEB_BUILD_OPTIONS=nocheck; their packages are needed then. What the build
# needs is debian/control's Build-Depends, as dpkg-checkbuilddeps reads them.
DEB_OUT ?= $(BUILD)-deb
DEB_PROFILES := $(if $(findstring nocheck,$(DEB_BUILD_OPTIONS) $(DEB_BUILD_PROFILES)),-P nocheck)

check-deb:
	$(call require,dpkg-dev git xz-utils)
	@unmet=$$(dpkg-checkbuilddeps $(DEB_PROFILES) 2>&1 | sed -n 's/.*Unmet build dependencies: //p' | \
		sed 's/ ([^)]*)//g; s/ <[^>]*>//g'); \
	if [ -n "$$unmet" ]; then \
		echo "Missing Debian packages: $$unmet"; \
		echo "Install them with:  sudo apt-get install $$unmet   (or: make deps)"; \
		exit 1; \
	fi

deb: check-deb
	ORVANE_JOBS=$(JOBS) packaging/build_deb.sh . $(DEB_OUT)
	@ls $(DEB_OUT)/*.deb

# The release tarball pidgin-orvane-<version>.tar.xz of the committed tree
# (without debian/), in $(BUILD); it needs only git and xz. `make distcheck`
# also checks what it holds (the dist tests), then unpacks it in a scratch
# folder, builds it there and runs what a package build runs from it (the
# Debian package build, part of `make test`, does the same from the same
# tarball, with its warnings checked).
DISTCHECK_DIR ?= $(BUILD)-distcheck
PACKAGE_TESTS := -L '$(call run_setting,ORVANE_PACKAGE_LABELS)'

dist:
	$(call require,git xz-utils)
	packaging/make_dist.sh . $(BUILD)

distcheck:
	$(call require,$(BUILD_PACKAGES) $(TEST_PACKAGES) git xz-utils)
	$(MAKE) --no-print-directory build TESTING=1
	cd $(BUILD) && ctest --output-on-failure -L '^dist$$'
	rm -rf $(DISTCHECK_DIR) && mkdir -p $(DISTCHECK_DIR)
	tarball=$$(packaging/make_dist.sh . $(DISTCHECK_DIR) | tail -1) && \
		tar -xJf "$$tarball" -C $(DISTCHECK_DIR) && \
		cmake -S "$${tarball%.tar.xz}" -B $(DISTCHECK_DIR)/build $(CMAKE_ARGS) -DBUILD_TESTING=ON && \
		cmake --build $(DISTCHECK_DIR)/build -j $(JOBS) && \
		cd $(DISTCHECK_DIR)/build && $(XVFB) ctest --output-on-failure -j $(JOBS) $(PACKAGE_TESTS)
	rm -rf $(DISTCHECK_DIR)
	@echo "make distcheck: the release tarball builds and passes its suites"

# The catalogue template afresh from the sources, then merged into every
# translation.
pot: check-build
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)
	cmake --build $(BUILD) --target update-pot

update-po: pot
	cmake --build $(BUILD) --target update-po

# Figures, not tests: the in-process micro-benchmark, its callgrind
# instruction counts, then refresh timings inside the real Pidgin under Xvfb
# and the re-sorts and switches of method a user causes beside them. By
# default lists of up to 2,000 contacts, two lists at a time (each Pidgin
# compares its methods itself): under 10 minutes on 15 cores; the README's
# Speed section says how long each part takes. Larger lists on request, e.g.
# BENCH_SIZES=250,1000,2000,4000 (a 4,000-contact group takes many times as
# long: Pidgin's own switches grow with the cube of a group).
# BENCH_ARGS go to both runs of scripts/bench_pidgin.py, e.g. --jobs 1.
BENCH_BUILD ?= $(BUILD)-bench
BENCH_SIZES ?= 250,1000,2000
BENCH_JOBS ?= 2
BENCH_ARGS ?=
BENCH_RUN = scripts/bench_pidgin.py --build $(BENCH_BUILD) --sizes $(BENCH_SIZES) --rounds 3 --refreshes 2 \
	--jobs $(BENCH_JOBS)

bench:
	$(call require,$(BUILD_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES))
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_ARGS) -DBUILD_TESTING=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target orvane orvanetest-a orvane-bench-driver orvane_microbench
	$(BENCH_BUILD)/bench/orvane_microbench
	scripts/bench_callgrind.sh $(BENCH_BUILD)
	$(BENCH_RUN) $(BENCH_ARGS)
	$(BENCH_RUN) --resort $(BENCH_ARGS)

# The real Pidgin with the module on a throwaway demo profile: with a
# display its window opens; without one it runs under Xvfb, saves a
# screenshot to $(BUILD)/demo and prints the sorted groups. It needs the
# build packages and Pidgin, Xvfb and the screenshot tools, not the test
# toolchain: its test protocols and driver are built without the tests.
demo:
	$(call install,$(BUILD_PACKAGES) $(DEMO_PACKAGES))
	$(MAKE) --no-print-directory build DEMO=1
	scripts/orvane_demo.py demo --build $(BUILD)

# Real screenshots under Xvfb into docs/: the sorted buddy list, the
# settings panel, the priority submenu and a tooltip.
screenshots:
	$(call require,$(BUILD_PACKAGES) $(TEST_PACKAGES) $(DEMO_PACKAGES))
	$(MAKE) --no-print-directory build TESTING=1
	scripts/orvane_demo.py screenshots --build $(BUILD) --out docs

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(CLANG_BUILD) $(SYSTEM_BUILD) $(DEB_OUT) $(BENCH_BUILD) \
		$(TEST_LOCALES) $(DISTCHECK_DIR)
