# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# The environment of every test, written once. Each test runs with its
# HOME, XDG folders and TMPDIR inside this build folder's scratch area, so
# that nothing it or the host libraries write (GStreamer's registry,
# PulseAudio's cookie and runtime folders, libpurple's and the tests' own
# temporary folders) lands in the real home or in /tmp. The area is made
# afresh before the first test of a run and removed after the last one
# (kept with ORVANE_KEEP_TMP=1); what a test left there is listed then.
#
# Tests run in a fixed locale whatever the caller's is: a test that needs a
# language selects it itself, with the operations of ORVANE_LANGUAGE_VARIABLES
# below (orvane_language_environment in tests/CMakeLists.txt).
#
# The two lists below are the only definition. The build writes them to
# test-environment.txt in the build folder for the shell scripts and the
# i18n tests; the e2e harness (tests/e2e/orvane_e2e/environment.py) reads
# them from this file itself, also where there is no build folder (an
# installed package's test), and test-environment.check compares the two.
# So they hold plain words only: no quotes, no variables, one operation a
# word, comments on lines of their own.
#
# NAME=folder:PATH is a folder under the test's own root: the build's
# scratch area for CTest, a session's work folder for the harness. The
# others are CTest ENVIRONMENT_MODIFICATION operations (set:, unset:): they
# apply first, and a test's own operations, applied after them, may add to
# them.
set(ORVANE_TEST_VARIABLES
  HOME=folder:home
  XDG_CONFIG_HOME=folder:home/.config
  XDG_CACHE_HOME=folder:home/.cache
  XDG_DATA_HOME=folder:home/.local/share
  XDG_STATE_HOME=folder:home/.local/state
  XDG_RUNTIME_DIR=folder:run
  TMPDIR=folder:tmp
  # A package build may run in any locale (LANG=de_DE.UTF-8, LC_ALL=et_EE.UTF-8):
  # Pidgin's own texts and the collation of names must not follow it.
  LC_ALL=set:C.UTF-8
  LANG=set:C.UTF-8
  LANGUAGE=unset:
  LOCPATH=unset:
  # libpurple's media manager starts GStreamer's device monitor; with
  # Debian 13's Recommends that loads GStreamer's Vulkan device provider and
  # Mesa's Vulkan drivers, which leak under LeakSanitizer and cost start-up
  # time. Neither the provider nor any driver is loaded.
  VK_LOADER_DRIVERS_DISABLE=set:*
  GST_PLUGIN_FEATURE_RANK=set:vulkandeviceprovider:NONE
  # No session bus and no accessibility bus: a test must not reach the
  # user's session, and the accessibility client would wait.
  DBUS_SESSION_BUS_ADDRESS=unset:
  NO_AT_BRIDGE=set:1)

# A run in one language, applied after the list above: the language comes
# from a real locale in LC_MESSAGES alone, as on a user's system, with
# LC_ALL unset so that LC_MESSAGES holds. LANGUAGE stays unset: glibc 2.41
# (Debian 13) ignores it under C.UTF-8 where glibc 2.36 (Debian 12) honours
# it, so with it a run whose locale did not take (LC_ALL=C.UTF-8 left set,
# say) would still be in the language on Debian 12 but not on 13; without
# it both releases take the language from the locale, or both fail. Where
# the locale does take, LANGUAGE would add nothing: gettext derives the
# same catalogue names (ca_ES@valencia, ca@valencia, ca_ES, ca) from it.
# @LOCALE_DIR@ is the folder of the compiled locales (for LOCPATH),
# @LOCALE@ the language's locale in it (de_DE.UTF-8).
set(ORVANE_LANGUAGE_VARIABLES
  LOCPATH=set:@LOCALE_DIR@
  LC_ALL=unset:
  LANG=set:C.UTF-8
  LC_MESSAGES=set:@LOCALE@
  LANGUAGE=unset:)

set(ORVANE_TEST_SCRATCH ${CMAKE_BINARY_DIR}/test-scratch)
set(ORVANE_TEST_ENVIRONMENT)
set(scratch_folders)
foreach(operation ${ORVANE_TEST_VARIABLES})
  if(operation MATCHES "^[A-Z_]+=folder:(.*)$")
    list(APPEND scratch_folders ${CMAKE_MATCH_1})
  endif()
  string(REGEX REPLACE "^([A-Z_]+)=folder:" "\\1=set:${ORVANE_TEST_SCRATCH}/" operation "${operation}")
  list(APPEND ORVANE_TEST_ENVIRONMENT "${operation}")
endforeach()
list(JOIN scratch_folders ":" scratch_folders)

# test-environment.txt: a "test OPERATION" line for each of the first list,
# then a "language OPERATION" line for each of the second.
set(ORVANE_TEST_ENVIRONMENT_FILE ${CMAKE_BINARY_DIR}/test-environment.txt)
set(environment_text "# Written from tests/environment.cmake: the environment of every test, then a language run's.\n")
foreach(operation ${ORVANE_TEST_VARIABLES})
  string(APPEND environment_text "test ${operation}\n")
endforeach()
foreach(operation ${ORVANE_LANGUAGE_VARIABLES})
  string(APPEND environment_text "language ${operation}\n")
endforeach()
file(WRITE ${ORVANE_TEST_ENVIRONMENT_FILE}.new "${environment_text}")
file(COPY_FILE ${ORVANE_TEST_ENVIRONMENT_FILE}.new ${ORVANE_TEST_ENVIRONMENT_FILE} ONLY_IF_DIFFERENT)
file(REMOVE ${ORVANE_TEST_ENVIRONMENT_FILE}.new)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_FILE})

# Under the sanitizers: every report fails the test, allocation stacks are
# whole (the host libraries have no frame pointers, so the fast unwinder
# would stop in them and the suppressions would not match), and one
# suppression file lists the host libraries' own leaks. The options come
# first, so that a caller's ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS
# still has the last word.
set(ORVANE_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/support/lsan.supp)
if(ORVANE_SANITIZE)
  list(APPEND ORVANE_TEST_ENVIRONMENT
    "ASAN_OPTIONS=string_prepend:detect_leaks=1:halt_on_error=1:abort_on_error=0:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1:"
    "LSAN_OPTIONS=string_prepend:suppressions=${ORVANE_LSAN_SUPPRESSIONS}:print_suppressions=0:fast_unwind_on_malloc=0:"
    "UBSAN_OPTIONS=string_prepend:halt_on_error=1:print_stacktrace=1:"
    # libpurple frees what it keeps until exit, so that what remains is a leak.
    PURPLE_LEAKCHECK_HELP=set:1
    # GLib's slice allocator (GLib 2.74, Debian 12) keeps freed blocks in its
    # own magazines and so hides a leaked GtkTreePath or list cell from
    # LeakSanitizer; plain malloc shows it (newer GLib always uses malloc).
    G_SLICE=set:always-malloc)
endif()

# The scratch area, made before the first test and removed after the last.
add_test(NAME test-scratch.create
  COMMAND ${CMAKE_COMMAND} -DSCRATCH=${ORVANE_TEST_SCRATCH} -DACTION=create -DFOLDERS=${scratch_folders}
    -P ${CMAKE_CURRENT_LIST_DIR}/scratch.cmake)
add_test(NAME test-scratch.remove
  COMMAND ${CMAKE_COMMAND} -DSCRATCH=${ORVANE_TEST_SCRATCH} -DACTION=remove
    -P ${CMAKE_CURRENT_LIST_DIR}/scratch.cmake)
set_tests_properties(test-scratch.create PROPERTIES FIXTURES_SETUP orvane_scratch)
set_tests_properties(test-scratch.remove PROPERTIES FIXTURES_CLEANUP orvane_scratch)

# orvane_test_environment(TEST...): the environment above for tests added
# with add_test, before any operations of their own.
function(orvane_test_environment)
  foreach(test ${ARGN})
    get_test_property(${test} ENVIRONMENT_MODIFICATION own)
    if(NOT own)
      set(own)
    endif()
    set(environment ${ORVANE_TEST_ENVIRONMENT} ${own})
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT_MODIFICATION "${environment}"
      FIXTURES_REQUIRED orvane_scratch)
  endforeach()
endfunction()

# orvane_directory_test_environment(): the same for every test that this
# directory added with add_test; called at the end of each directory that
# adds tests.
function(orvane_directory_test_environment)
  get_directory_property(tests TESTS)
  orvane_test_environment(${tests})
endfunction()

# orvane_discover_tests(TARGET LABELS labels [ENVIRONMENT op...]
#   [other gtest_discover_tests arguments]): a GoogleTest executable's cases
# as tests, with the environment above and then ENVIRONMENT's operations.
# The discovery script flattens a list of properties, so the labels and the
# environment are set by a file of their own once the cases are known.
function(orvane_discover_tests target)
  cmake_parse_arguments(ARG "" "" "LABELS;ENVIRONMENT" ${ARGN})
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    ${ARG_UNPARSED_ARGUMENTS})
  set(environment ${ORVANE_TEST_ENVIRONMENT} ${ARG_ENVIRONMENT})
  # Brackets keep every character of the operations as it is.
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
  file(WRITE ${environment_file}
    "set_tests_properties(\${${target}_TESTS} PROPERTIES\n"
    "  LABELS [==[${ARG_LABELS}]==]\n"
    "  ENVIRONMENT_MODIFICATION [==[${environment}]==]\n"
    "  FIXTURES_REQUIRED orvane_scratch)\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()
