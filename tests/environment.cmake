# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# The environment of every test, and of a run in one language, read from
# their one definition, tests/environment.txt (what each operation does and
# why stands there). Each test runs with its HOME, XDG folders and TMPDIR
# inside this build folder's scratch area, made afresh before the first
# test of a run and removed after the last one (kept with
# ORVANE_KEEP_TMP=1); what a test left there is listed then.
#
# ORVANE_TEST_VARIABLES and ORVANE_LANGUAGE_VARIABLES are CTest
# ENVIRONMENT_MODIFICATION operations (NAME=set:VALUE, NAME=unset:) and, in
# the first list, NAME=folder:PATH for a folder of the scratch area, turned
# into a set: below. The i18n tests read the file itself
# (ORVANE_TEST_ENVIRONMENT_FILE).
set(ORVANE_TEST_ENVIRONMENT_FILE ${CMAKE_SOURCE_DIR}/tests/environment.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ORVANE_TEST_ENVIRONMENT_FILE})
set(ORVANE_TEST_VARIABLES)
set(ORVANE_LANGUAGE_VARIABLES)
file(STRINGS ${ORVANE_TEST_ENVIRONMENT_FILE} environment_lines)
foreach(line ${environment_lines})
  if(line MATCHES "^(#|[ \t]*$)")
    continue()
  endif()
  if(NOT line MATCHES "^(test|language) ([A-Za-z_][A-Za-z0-9_]*=(folder:[^ ]+|set:[^ ]*|unset:))$")
    message(FATAL_ERROR "${ORVANE_TEST_ENVIRONMENT_FILE}: not a test or language operation: '${line}'")
  endif()
  set(kind ${CMAKE_MATCH_1})
  set(operation ${CMAKE_MATCH_2})
  if(kind STREQUAL "test")
    list(APPEND ORVANE_TEST_VARIABLES "${operation}")
  elseif(operation MATCHES "^[A-Za-z0-9_]+=folder:")
    message(FATAL_ERROR "${ORVANE_TEST_ENVIRONMENT_FILE}: a language run makes no folder: '${line}'")
  else()
    list(APPEND ORVANE_LANGUAGE_VARIABLES "${operation}")
  endif()
endforeach()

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
