# SPDX-License-Identifier: GPL-3.0-or-later
# The C libraries that ship no CMake package, as imported targets. A missing one stops the
# configure step with the Debian package that brings it, instead of failing at link time.
function(vorundel_import_library target)
  cmake_parse_arguments(L "" "HEADER;PACKAGE" "NAMES;INCLUDES" ${ARGN})
  string(MAKE_C_IDENTIFIER ${target} var)
  find_path(${var}_INCLUDE_DIR ${L_HEADER})
  if(NOT ${var}_INCLUDE_DIR)
    message(FATAL_ERROR "${L_HEADER} not found: install the Debian package ${L_PACKAGE} (tools/setup.sh does)")
  endif()
  set(libraries)
  foreach(name ${L_NAMES})
    find_library(${var}_${name}_LIBRARY ${name})
    if(NOT ${var}_${name}_LIBRARY)
      message(FATAL_ERROR "lib${name} not found: install the Debian package ${L_PACKAGE} (tools/setup.sh does)")
    endif()
    list(APPEND libraries ${${var}_${name}_LIBRARY})
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${${var}_INCLUDE_DIR};${L_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${libraries}")
endfunction()

vorundel_import_library(Chm::Chm HEADER chm_lib.h NAMES chm PACKAGE libchm-dev)
vorundel_import_library(Emf2svg::Emf2svg HEADER emf2svg.h NAMES emf2svg PACKAGE libemf2svg-dev)
# libwmf's headers include FreeType's; its pkg-config file also lists every library libwmf itself
# links (expat, X11, ...) for static linking, which are not ours to need.
pkg_check_modules(FREETYPE QUIET freetype2)
vorundel_import_library(Wmf::Wmf HEADER libwmf/api.h NAMES wmf wmflite PACKAGE libwmf-dev
  INCLUDES ${FREETYPE_INCLUDE_DIRS})
