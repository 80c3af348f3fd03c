# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# cmake -DPROBE=planted_leak_probe -P expect_leak.cmake
# Passes when the probe fails on LeakSanitizer's report of its planted leak,
# whose stack names the probe's source.
execute_process(COMMAND ${PROBE} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "the planted leak went unreported: the probe passed\n${out}${err}")
endif()
if(NOT err MATCHES "LeakSanitizer: detected memory leaks" OR NOT err MATCHES "planted_leak_probe\\.cpp:")
  message(FATAL_ERROR "the probe failed (${status}), but not on its planted leak:\n${out}${err}")
endif()
message(STATUS "LeakSanitizer reported the planted leak (probe exit status ${status})")
