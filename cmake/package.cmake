# A .deb of the installed tree (scripts/package runs CPack on it). Depends
# comes from dpkg-shlibdeps over the executable, so it names exactly the
# Debian libraries the game loads, at the versions it was linked against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME globetrot)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The Globetrot developers <globetrot@example.org>" CACHE STRING "The package's maintainer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "steer a ball over small planets")
# The summary above is the synopsis line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A casual 3D game: a small planet turns under a rolling ball, which the
player steers past obstacles and traps to collect coins and reach the hole.
Six worlds of nine levels, stars for a short path, a shop of ball skins.
Plays with the mouse, touch, keys or a game controller.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Debian's layout for a game, set in the staged tree: the executable in
# /usr/games (it finds /usr/share/globetrot from there as from bin), and the
# font a link to Debian's own copy, which the package then depends on.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa")
# (a relative link, as Debian wants within /usr/share)
file(RELATIVE_PATH GT_FONT_LINK /usr/share/globetrot/fonts ${GT_UI_FONT})
configure_file(${CMAKE_SOURCE_DIR}/cmake/package_layout.cmake.in ${CMAKE_BINARY_DIR}/package_layout.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/package_layout.cmake)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Only the game's files: no tests or tools in the package.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};globetrot;ALL;/")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
