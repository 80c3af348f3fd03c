# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Installs the module and its catalogues into libpurple's per-user folder,
# or removes exactly the files that such an install puts there.
# -DACTION=install|uninstall -DBUILD_DIR=... -DFILE_LIST=...
if(DEFINED ENV{ORVANE_USER_DIR} AND NOT "$ENV{ORVANE_USER_DIR}" STREQUAL "")
  cmake_path(SET user_dir NORMALIZE "$ENV{ORVANE_USER_DIR}")
elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
  cmake_path(SET user_dir NORMALIZE "$ENV{HOME}/.purple")
else()
  message(FATAL_ERROR "Neither ORVANE_USER_DIR nor HOME is set")
endif()

if(ACTION STREQUAL "install")
  execute_process(
    COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component user --prefix ${user_dir}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Installing into ${user_dir} failed")
  endif()
  return()
endif()

string(REGEX REPLACE "/$" "" user_dir "${user_dir}")
file(STRINGS ${FILE_LIST} files)
foreach(relative ${files})
  set(path ${user_dir}/${relative})
  if(EXISTS ${path} OR IS_SYMLINK ${path})
    message(STATUS "Removing: ${path}")
    file(REMOVE ${path})
  endif()
  # Folders the install made and that hold nothing else now; the user
  # folder itself stays.
  get_filename_component(dir ${path} DIRECTORY)
  while(NOT dir STREQUAL user_dir)
    file(GLOB left LIST_DIRECTORIES true ${dir}/* ${dir}/.*)
    if(left OR NOT IS_DIRECTORY ${dir})
      break()
    endif()
    file(REMOVE_RECURSE ${dir})
    get_filename_component(dir ${dir} DIRECTORY)
  endwhile()
endforeach()
