# cmake --install: the executable in bin, the content (committed and
# generated) in share/globetrot, where the game looks for it beside bin, and
# the desktop entry, icon and man page where desktops and man expect them.
include(GNUInstallDirs)
if(TARGET globetrot)
  install(TARGETS globetrot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The OpenAL Soft built here goes with it, in a folder of the game's own.
  if(TARGET OpenAL)
    install(TARGETS OpenAL LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/globetrot NAMELINK_SKIP)
    set_target_properties(globetrot PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}/globetrot")
  endif()
  install(DIRECTORY ${GT_CONTENT_OUT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/globetrot)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/globetrot.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/content/textures/ui/app_icon.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME globetrot.png)
  set(GT_VERSION ${PROJECT_VERSION})
  configure_file(${CMAKE_SOURCE_DIR}/dist/globetrot.6 ${CMAKE_BINARY_DIR}/globetrot.6 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/globetrot.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
