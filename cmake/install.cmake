# cmake --install: the executable in bin, the content (committed and
# generated) in share/globetrot, where the game looks for it beside bin, and
# the desktop entry, icon and man page where desktops and man expect them.
include(GNUInstallDirs)
if(TARGET globetrot)
  install(TARGETS globetrot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${GT_CONTENT_OUT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/globetrot)
  # Our licence and the notices of everything the game is built with or ships.
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/dist/THIRD-PARTY-NOTICES
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/dist/globetrot.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/content/textures/ui/app_icon.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME globetrot.png)
  set(GT_VERSION ${PROJECT_VERSION})
  configure_file(${CMAKE_SOURCE_DIR}/dist/globetrot.6 ${CMAKE_BINARY_DIR}/globetrot.6 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/globetrot.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
