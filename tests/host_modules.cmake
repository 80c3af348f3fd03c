# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
# The modules that the real Pidgin loads beside Orvane for the end-to-end
# tests and the demo, built from the host's headers alone (no GoogleTest):
# the test protocols and the scenario driver. Included when the tests are
# built, or for the demo alone (ORVANE_DEMO).

# The test-only protocol module, twice: two protocols for the tests and the
# demo, each connecting at once without network. Their display names sort
# the other way round from their ids, so that a sort by the one shows where
# the other was meant; a's chats are named as XMPP names them.
foreach(letter a b)
  orvane_host_module(orvanetest-${letter} OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-protocols TEST_ONLY
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/support/test_protocol.cpp)
  if(letter STREQUAL "a")
    set(display_name "Orvane Test Y")
    set(chat_name TEST_PROTOCOL_CHAT_NAME)
  else()
    set(display_name "Orvane Test X")
    set(chat_name)
  endif()
  target_compile_definitions(orvanetest-${letter} PRIVATE
    TEST_PROTOCOL_ID="prpl-orvanetest-${letter}"
    TEST_PROTOCOL_NAME="${display_name}"
    TEST_PROTOCOL_ICON="orvanetest${letter}"
    ${chat_name})
endforeach()

# The scenario driver: runs a script of commands inside /usr/bin/pidgin
# (tests/e2e, the demo and the screenshots).
orvane_host_module(orvane-e2e-driver OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/e2e TEST_ONLY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e/driver.cpp ${CMAKE_CURRENT_LIST_DIR}/e2e/driver_methods.cpp
    ${CMAKE_CURRENT_LIST_DIR}/e2e/driver_menus.cpp ${CMAKE_CURRENT_LIST_DIR}/e2e/driver_panel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/e2e/driver_view.cpp ${CMAKE_CURRENT_LIST_DIR}/e2e/driver_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/e2e/script.cpp ${CMAKE_CURRENT_LIST_DIR}/support/driver_module.cpp)
