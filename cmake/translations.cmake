# SPDX-License-Identifier: GPL-3.0-or-later
# The interface translations: each .ts file compiled by lrelease (qt6-l10n-tools) into a .qm and
# built into a target's resources under :/i18n. Kept here, as the CMake side of Qt's linguist
# tools comes with a much larger package than the tools themselves.
find_program(VORUNDEL_LRELEASE lrelease PATHS /usr/lib/qt6/bin NO_DEFAULT_PATH)
find_program(VORUNDEL_LRELEASE lrelease)
find_program(VORUNDEL_LUPDATE lupdate PATHS /usr/lib/qt6/bin NO_DEFAULT_PATH)
find_program(VORUNDEL_LUPDATE lupdate)
if(NOT VORUNDEL_LRELEASE OR NOT VORUNDEL_LUPDATE)
  message(FATAL_ERROR "lrelease/lupdate not found: install the Debian package qt6-l10n-tools (tools/setup.sh does)")
endif()

function(vorundel_add_translations target)
  set(qm_files)
  foreach(ts ${ARGN})
    get_filename_component(name ${ts} NAME_WE)
    set(qm ${CMAKE_CURRENT_BINARY_DIR}/i18n/${name}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/i18n
      COMMAND ${VORUNDEL_LRELEASE} -silent ${ts} -qm ${qm}
      DEPENDS ${ts}
      VERBATIM)
    list(APPEND qm_files ${qm})
  endforeach()
  set_source_files_properties(${qm_files} PROPERTIES GENERATED TRUE)
  qt_add_resources(${target} "${target}_translations" PREFIX "/i18n" BASE ${CMAKE_CURRENT_BINARY_DIR}/i18n
    FILES ${qm_files})
endfunction()
