# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# Removes the files that `cmake --install` listed in its manifest.
# -DMANIFEST=.../install_manifest.txt; DESTDIR in the environment as for the
# install (the manifest lists the paths without it).
if(NOT EXISTS ${MANIFEST})
  message(FATAL_ERROR "No ${MANIFEST}: nothing was installed from this build folder")
endif()
file(STRINGS ${MANIFEST} files)
foreach(listed ${files})
  set(path "$ENV{DESTDIR}${listed}")
  if(EXISTS ${path} OR IS_SYMLINK ${path})
    message(STATUS "Removing: ${path}")
    file(REMOVE ${path})
  endif()
endforeach()
file(REMOVE ${MANIFEST})
