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
# language selects it itself (orvane_language_environment in
# tests/CMakeLists.txt, or the runner's own per-language environment).
#
# The values are CTest ENVIRONMENT_MODIFICATION operations: they apply
# first, and a test's own operations, applied after them, may add to them.

set(ORVANE_TEST_SCRATCH ${CMAKE_BINARY_DIR}/test-scratch)

set(ORVANE_TEST_ENVIRONMENT
  HOME=set:${ORVANE_TEST_SCRATCH}/home
  XDG_CONFIG_HOME=set:${ORVANE_TEST_SCRATCH}/home/.config
  XDG_CACHE_HOME=set:${ORVANE_TEST_SCRATCH}/home/.cache
  XDG_DATA_HOME=set:${ORVANE_TEST_SCRATCH}/home/.local/share
  XDG_STATE_HOME=set:${ORVANE_TEST_SCRATCH}/home/.local/state
  XDG_RUNTIME_DIR=set:${ORVANE_TEST_SCRATCH}/run
  TMPDIR=set:${ORVANE_TEST_SCRATCH}/tmp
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
  # No accessibility bus: nothing here reads it, and its client would wait.
  NO_AT_BRIDGE=set:1)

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
    PURPLE_LEAKCHECK_HELP=set:1)
endif()

# The scratch area, made before the first test and removed after the last.
add_test(NAME test-scratch.create
  COMMAND ${CMAKE_COMMAND} -DSCRATCH=${ORVANE_TEST_SCRATCH} -DACTION=create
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
