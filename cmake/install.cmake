# cmake --install and cpack -G DEB: the game, its data, a desktop entry and the hicolor icons.
include(GNUInstallDirs)

install(TARGETS gemfall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program looks for PREFIX/share/gemfall beside its bin folder.
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/Maps" "${CMAKE_SOURCE_DIR}/assets/art"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/gemfall/assets
        PATTERN "*.py" EXCLUDE PATTERN "README.md" EXCLUDE)
install(DIRECTORY "${GEMFALL_GEN_DIR}/sounds" DESTINATION ${CMAKE_INSTALL_DATADIR}/gemfall/generated)
install(FILES "${CMAKE_SOURCE_DIR}/cmake/desktop/gemfall.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY "${GEMFALL_GEN_DIR}/icons/hicolor" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES "${CMAKE_SOURCE_DIR}/assets/art/icons/app.svg" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME gemfall.svg)

set(CPACK_PACKAGE_NAME gemfall)
set(CPACK_PACKAGE_VENDOR "Gemfall")
set(CPACK_PACKAGE_CONTACT "Gemfall developers <gemfall@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Portrait match-3 puzzle: swap jewels, clear the blocks, rescue the star")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The linked libraries come from dpkg-shlibdeps; the fonts are found at run time, and so are
# libcurl, libnotify, SDL_image and libcrypto, loaded on first use (dpkg-shlibdeps cannot see those).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-comfortaa, fonts-lobster, fonts-dejavu-core, libcurl4, libnotify4, libsdl2-image-2.0-0, libssl3")
include(CPack)
