# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# cmake -DSCRATCH=DIR -DACTION=create|remove [-DFOLDERS=A:B/C...] -P scratch.cmake
# The tests' scratch area (tests/environment.cmake): made empty before the
# first test of a run, with the folders of FOLDERS (the environment's
# folder operations), each the user's alone as a runtime folder's users
# expect; after the last test, what the tests left in its temporary folder
# is listed and the area removed, unless ORVANE_KEEP_TMP=1 asks to keep it
# for a look.
if(NOT SCRATCH OR NOT SCRATCH MATCHES "/test-scratch$")
  message(FATAL_ERROR "scratch.cmake: SCRATCH must name a test-scratch folder, not '${SCRATCH}'")
endif()
if(ACTION STREQUAL "create")
  file(REMOVE_RECURSE ${SCRATCH})
  file(MAKE_DIRECTORY ${SCRATCH})
  string(REPLACE ":" ";" folders "${FOLDERS}")
  foreach(folder ${folders})
    file(MAKE_DIRECTORY ${SCRATCH}/${folder})
    file(CHMOD ${SCRATCH}/${folder} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  endforeach()
elseif(ACTION STREQUAL "remove")
  file(GLOB left RELATIVE ${SCRATCH}/tmp ${SCRATCH}/tmp/*)
  if(left)
    list(JOIN left " " left_text)
    message(STATUS "left in the tests' temporary folder ${SCRATCH}/tmp: ${left_text}")
  endif()
  if("$ENV{ORVANE_KEEP_TMP}" STREQUAL "1")
    message(STATUS "kept (ORVANE_KEEP_TMP=1): ${SCRATCH}")
  else()
    file(REMOVE_RECURSE ${SCRATCH})
  endif()
else()
  message(FATAL_ERROR "scratch.cmake: ACTION must be create or remove, not '${ACTION}'")
endif()
