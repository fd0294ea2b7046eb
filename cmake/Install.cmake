# Kivrel as a desktop application: the install rules (program, launcher,
# AppStream metainfo, icons, manual page, documentation) and the Debian package that `make
# package` builds with CPack.
include(GNUInstallDirs)

# The release: the top entry of the Debian changelog gives the version, the date of the AppStream
# release and the package's maintainer, so the three never disagree.
set(KIVREL_CHANGELOG ${KIVREL_DATA_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KIVREL_CHANGELOG})
file(STRINGS ${KIVREL_CHANGELOG} kivrel_changelog_head LIMIT_COUNT 1)
file(STRINGS ${KIVREL_CHANGELOG} kivrel_changelog_trailers REGEX "^ -- ")
list(GET kivrel_changelog_trailers 0 kivrel_changelog_trailer)
if(NOT kivrel_changelog_head MATCHES "^kivrel \\(([^)]+)\\) "
   OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${KIVREL_CHANGELOG}: the top entry is not version ${PROJECT_VERSION}")
endif()
set(KIVREL_RELEASE_VERSION ${CMAKE_MATCH_1})
if(NOT kivrel_changelog_trailer MATCHES "^ -- (.+ <[^>]+>)  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    message(FATAL_ERROR "${KIVREL_CHANGELOG}: the top entry's trailer line is not well-formed")
endif()
set(kivrel_maintainer "${CMAKE_MATCH_1}")
set(kivrel_day ${CMAKE_MATCH_2})
set(kivrel_month_name ${CMAKE_MATCH_3})
set(kivrel_year ${CMAKE_MATCH_4})
set(kivrel_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND kivrel_months ${kivrel_month_name} kivrel_month)
math(EXPR kivrel_month "${kivrel_month} + 1")
string(LENGTH "${kivrel_day}" kivrel_day_digits)
string(LENGTH "${kivrel_month}" kivrel_month_digits)
if(kivrel_day_digits EQUAL 1)
    set(kivrel_day 0${kivrel_day})
endif()
if(kivrel_month_digits EQUAL 1)
    set(kivrel_month 0${kivrel_month})
endif()
set(KIVREL_RELEASE_DATE ${kivrel_year}-${kivrel_month}-${kivrel_day})

# Debian puts games in /usr/games; a plain `cmake --install --prefix P` puts kivrel in P/games.
set(KIVREL_INSTALL_BINDIR games CACHE STRING "Folder under the prefix for the kivrel program")

if(TARGET kivrel)
    install(TARGETS kivrel RUNTIME DESTINATION ${KIVREL_INSTALL_BINDIR})
    # A stripped install (the package) also drops the sections that Debian's own strip drops.
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KIVREL_INSTALL_BINDIR}/kivrel\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endif()

# The launcher names the program by its full installed path, since /usr/games and P/games need
# not be on the desktop session's PATH. The prefix is known only when installing, so the launcher
# is written then, into a folder of its own for each destination (installs may run side by side).
install(CODE "
    set(KIVREL_EXEC \"\${CMAKE_INSTALL_PREFIX}/${KIVREL_INSTALL_BINDIR}/kivrel\")
    string(MD5 kivrel_destination \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(kivrel_launcher \"${CMAKE_CURRENT_BINARY_DIR}/launcher/\${kivrel_destination}/${KIVREL_APP_ID}.desktop\")
    configure_file(\"${KIVREL_DATA_DIR}/${KIVREL_APP_ID}.desktop.in\" \"\${kivrel_launcher}\" @ONLY)
    file(INSTALL \"\${kivrel_launcher}\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")")

configure_file(${KIVREL_DATA_DIR}/${KIVREL_APP_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${KIVREL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${KIVREL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${KIVREL_DATA_DIR}/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${KIVREL_DATA_DIR}/icons/${KIVREL_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page and the changelog, compressed as Debian wants them (gzip -9, no name or time
# stamp, so the result depends on the text alone).
function(kivrel_gzip source output)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    execute_process(COMMAND gzip -9n -c ${source} OUTPUT_FILE ${output} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
kivrel_gzip(${PROJECT_SOURCE_DIR}/docs/kivrel.6 ${CMAKE_CURRENT_BINARY_DIR}/kivrel.6.gz)
kivrel_gzip(${KIVREL_CHANGELOG} ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kivrel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Debian looks for the licence in /usr/share/doc/<package>/copyright (machine-readable) and, for a
# package that is its own upstream, for the changelog in changelog.gz beside it.
set(KIVREL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/kivrel)
install(FILES ${KIVREL_DATA_DIR}/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${KIVREL_DOC_DIR})
install(FILES ${KIVREL_DATA_DIR}/sample-card.txt ${KIVREL_DATA_DIR}/sample-card-5x5.txt
              ${KIVREL_DATA_DIR}/sample-card-3x9.txt DESTINATION ${KIVREL_DOC_DIR}/examples)

# The Debian package. dpkg-shlibdeps (dpkg-dev) works out the Qt 6 runtime libraries from the
# program; the Japanese font is named by hand, since nothing links against it. There is no home
# page, so no Homepage field.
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
    "marks are kept in a card file: started from the menu, in the user's data\n"
    "folder; started from a terminal, in the current folder. A sample card\n"
    "comes with the package.")
# The installed files are laid out under this prefix while packing, so the launcher written at
# install time names /usr/games/kivrel.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${kivrel_maintainer})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
