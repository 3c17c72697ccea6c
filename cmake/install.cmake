# cmake --install: the executable in bin, the content (committed and
# generated) in share/globetrot, where the game looks for it beside bin, and
# the desktop entry, metainfo, icons and man page where desktops, software
# centres and man expect them. scripts/package makes a .deb of the same tree.
include(GNUInstallDirs)
if(TARGET globetrot AND NOT EMSCRIPTEN)
  install(TARGETS globetrot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${GT_CONTENT_OUT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/globetrot)
  # Our licence and the notices of everything the game is built with or
  # ships; a package's copyright file and changelog beside them.
  set(GT_VERSION ${PROJECT_VERSION})
  set(GT_DIST ${CMAKE_BINARY_DIR}/dist)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/dist/THIRD-PARTY-NOTICES ${CMAKE_SOURCE_DIR}/dist/copyright
          ${GT_DIST}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/dist/globetrot.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${CMAKE_SOURCE_DIR}/dist/globetrot.metainfo.xml
                 ${GT_DIST}/io.github.globetrot.Globetrot.metainfo.xml @ONLY)
  install(FILES ${GT_DIST}/io.github.globetrot.Globetrot.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # Every PNG icon is rendered from the one SVG (192 px is the web app's).
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  set(GT_ICON_SIZES 48 64 128 192 256 512)
  set(icon_pngs "")
  foreach(n ${GT_ICON_SIZES})
    set(png ${GT_DIST}/icons/${n}x${n}/apps/globetrot.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${GT_DIST}/icons/${n}x${n}/apps
      COMMAND ${RSVG_CONVERT} -w ${n} -h ${n} -o ${png} ${CMAKE_SOURCE_DIR}/dist/globetrot.svg
      DEPENDS ${CMAKE_SOURCE_DIR}/dist/globetrot.svg VERBATIM)
    list(APPEND icon_pngs ${png})
  endforeach()
  # The man page and the changelog go compressed, as man and Debian expect;
  # -n keeps the bytes the same from build to build.
  configure_file(${CMAKE_SOURCE_DIR}/dist/globetrot.6 ${GT_DIST}/globetrot.6 @ONLY)
  add_custom_command(OUTPUT ${GT_DIST}/globetrot.6.gz
    COMMAND gzip -9nf -k ${GT_DIST}/globetrot.6
    DEPENDS ${GT_DIST}/globetrot.6 VERBATIM)
  configure_file(${CMAKE_SOURCE_DIR}/dist/changelog ${GT_DIST}/changelog @ONLY)
  add_custom_command(OUTPUT ${GT_DIST}/changelog.gz
    COMMAND gzip -9nf -k ${GT_DIST}/changelog
    DEPENDS ${GT_DIST}/changelog VERBATIM)
  add_custom_target(dist_files ALL DEPENDS ${icon_pngs} ${GT_DIST}/globetrot.6.gz ${GT_DIST}/changelog.gz)
  install(DIRECTORY ${GT_DIST}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/globetrot.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${GT_DIST}/globetrot.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

  include(cmake/package.cmake)
endif()
