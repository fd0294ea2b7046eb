# Kivrel as a desktop application: the install rules (program, launcher,
# AppStream metainfo, icons) and the Debian package that `make package` builds with CPack.
include(GNUInstallDirs)

if(TARGET kivrel)
    install(TARGETS kivrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${KIVREL_DATA_DIR}/${KIVREL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The screenshot in the metainfo is docs/screenshot.png as the home page serves it.
set(KIVREL_HOMEPAGE "https://kivrel.example" CACHE STRING "Home page that serves the repository's files")
configure_file(${KIVREL_DATA_DIR}/${KIVREL_APP_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${KIVREL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${KIVREL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${KIVREL_DATA_DIR}/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${KIVREL_DATA_DIR}/icons/${KIVREL_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Debian looks for the licence of a package in /usr/share/doc/<package>/copyright.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kivrel RENAME copyright)

# The Debian package. dpkg-shlibdeps (dpkg-dev) works out the Qt 6 runtime libraries from the
# program; the Japanese font is named by hand, since nothing links against it.
set(KIVREL_MAINTAINER "Kivrel maintainers <maintainers@kivrel.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kivrel)
set(CPACK_PACKAGE_VENDOR "The Kivrel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "follow one 9 x 9 bingo card during a game")
# Debian wraps an extended description at 80 columns; CPack keeps these line breaks.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Kivrel follows one bingo card of 9 by 9 cells. Type the numbers drawn so\n"
    "far, separated by commas, and press the check button: every matching cell\n"
    "is marked at once, and Kivrel judges the card's columns, rows and\n"
    "diagonals. A complete line plays a short BINGO celebration; otherwise\n"
    "Kivrel tells how many more hits the best line needs. The card and its\n"
    "marks are kept in a card file in the folder Kivrel starts in.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KIVREL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
