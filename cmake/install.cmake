# SPDX-License-Identifier: GPL-3.0-or-later
# Installing the reader like any desktop program (binaries, desktop entry, icon, AppStream
# metainfo, man pages) and packing it as a .deb with CPack; tests/packaging checks all of it.
include(GNUInstallDirs)

set(VORUNDEL_APP_ID org.vorundel.Vorundel)
set(VORUNDEL_DATA_DIR ${CMAKE_SOURCE_DIR}/data)

install(TARGETS vorundel vorundel-index RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The metafile helper is the reader's own, not a command: libexec, where the reader looks for it.
install(TARGETS vorundel-metafile RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/vorundel)
# So is the process that reads CHM files for the help window.
install(TARGETS vorundel-chm RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/vorundel)
# So is the help window's print module, loaded on the first print.
install(TARGETS vorundel-print LIBRARY DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/vorundel)

install(FILES ${VORUNDEL_DATA_DIR}/${VORUNDEL_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VORUNDEL_DATA_DIR}/${VORUNDEL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VORUNDEL_DATA_DIR}/${VORUNDEL_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The 256 px icon is drawn from the SVG at build time, so no picture is kept in the repository.
set(VORUNDEL_ICON_PNG ${CMAKE_BINARY_DIR}/data/${VORUNDEL_APP_ID}.png)
add_custom_command(OUTPUT ${VORUNDEL_ICON_PNG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:vorundel-svgtopng> ${VORUNDEL_DATA_DIR}/${VORUNDEL_APP_ID}.svg ${VORUNDEL_ICON_PNG} 256
  DEPENDS vorundel-svgtopng ${VORUNDEL_DATA_DIR}/${VORUNDEL_APP_ID}.svg
  COMMENT "Drawing the 256 px application icon"
  VERBATIM)

# Man pages, compressed as Debian keeps them.
set(VORUNDEL_MAN_PAGES vorundel.1 vorundel-index.1)
set(VORUNDEL_MAN_OUTPUTS)
foreach(page ${VORUNDEL_MAN_PAGES})
  set(out ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${CMAKE_SOURCE_DIR}/docs/man/${page} ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page}
    VERBATIM)
  list(APPEND VORUNDEL_MAN_OUTPUTS ${out})
endforeach()

add_custom_target(vorundel-desktop-files ALL DEPENDS ${VORUNDEL_ICON_PNG} ${VORUNDEL_MAN_OUTPUTS})

install(FILES ${VORUNDEL_ICON_PNG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${VORUNDEL_MAN_OUTPUTS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The licence beside the docs: Debian's copyright file, and the full text for systems without
# /usr/share/common-licenses.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorundel OPTIONAL)
install(FILES ${VORUNDEL_DATA_DIR}/copyright ${CMAKE_SOURCE_DIR}/COPYING DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorundel)

# The .deb: dpkg-shlibdeps finds the libraries; the rest is what no library link reveals.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorundel)
set(CPACK_PACKAGE_VENDOR "The Vorundel developers")
set(CPACK_PACKAGE_CONTACT "The Vorundel developers <maintainers@vorundel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for scanned, hand-written study notes")
# One string: a ";" would split it into a CMake list.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Vorundel shows a collection of scanned study notes on text 1509 of the Taisho\n"
  "canon as an outline of headings and notes. Choosing a note shows its page image\n"
  "scrolled to the note. It searches titles, lists page images, opens the PDF\n"
  "volumes and follows canon references into a help edition and a local full-text\n"
  "search service. An editor mode records where each note stands on its page.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vorundel.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Chinese titles need a CJK font; libwmf draws the text of WMF pages with the Ghostscript fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-uming | fonts-noto-cjk, gsfonts")
# Every PDF, the read-me page and the search service open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
