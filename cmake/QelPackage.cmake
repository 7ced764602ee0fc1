# Installation rules (cmake --install) and the Debian package (CPack DEB).
#
# Layout under the prefix (/usr for the package):
#   bin/                        qel, qel-cli, qel-gen, zrx
#   share/corvane-tables/       qel.mdb, deltaT.dat, DeltaT/, Templates/, Documents/ (examples), qel.qch, qel.qhc
#   share/applications/         corvane-qel.desktop, corvane-zrx.desktop
#   share/mime/packages/        corvane-tables.xml
#   share/icons/hicolor/scalable/apps/corvane-tables.svg
#   share/man/man1/             qel.1.gz, qel-cli.1.gz, qel-gen.1.gz, zrx.1.gz
#   share/doc/corvane-tables/   copyright, changelog.gz
# The programs find the data through <prefix>/bin/../share/corvane-tables/ and keep what a user writes
# in the XDG folders.
include(GNUInstallDirs)

install(TARGETS qel qel-cli qel-gen zrx RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QEL_INSTALL_DIR}/deltaT.dat ${QEL_INSTALL_DIR}/qel.qch ${QEL_INSTALL_DIR}/qel.qhc
        DESTINATION ${QEL_DATA_INSTALL_DIR})

# The event database: the file that the environment variable QEL_PACKAGE_DATABASE names at install
# time (scripts/package computes it with qel-gen; the package test gives a short span), else qel.mdb
# of the build's installation folder.
install(CODE "
  set(db \"\$ENV{QEL_PACKAGE_DATABASE}\")
  if(NOT db)
    set(db \"${QEL_INSTALL_DIR}/qel.mdb\")
  endif()
  if(NOT EXISTS \"\${db}\")
    message(FATAL_ERROR \"No event database to install: \${db} (run qel-gen, or set QEL_PACKAGE_DATABASE)\")
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${QEL_DATA_INSTALL_DIR}\" TYPE FILE
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ RENAME qel.mdb FILES \"\${db}\")
")

# The Debian copyright file: its head and the licence's full text as a continuation block.
file(READ ${PROJECT_SOURCE_DIR}/data/package/copyright.head copyright_text)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(STRIP "${license_text}" license_text)
string(REPLACE "\n" "\n " license_text " ${license_text}")
# An empty line of the licence is " ." in the block (twice over, for consecutive empty lines).
string(REPLACE "\n \n" "\n .\n" license_text "${license_text}")
string(REPLACE "\n \n" "\n .\n" license_text "${license_text}")
file(WRITE ${CMAKE_BINARY_DIR}/package/copyright "${copyright_text}${license_text}\n")

# Desktop entries name the programs on the PATH; the converter's output folder is the user's
# Documents folder of the tables program, found at run time by a shell.
set(QEL_EXEC "qel")
set(QEL_TRYEXEC "qel")
set(ZRX_EXEC [=[sh -c "exec zrx \\"\\$1\\" \\"\\${XDG_DATA_HOME:-\\$HOME/.local/share}/corvane-tables/Documents/\\"" zrx]=])
set(ZRX_OUTPUT "")
set(ZRX_TRYEXEC "zrx")
foreach(entry corvane-qel corvane-zrx)
  configure_file(${PROJECT_SOURCE_DIR}/data/desktop/${entry}.desktop.in
                 ${CMAKE_BINARY_DIR}/package/${entry}.desktop @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/package/${entry}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/corvane-tables.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/corvane-tables.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Man pages and the changelog, compressed as Debian wants them (gzip -n: no time stamp).
find_program(QEL_GZIP gzip REQUIRED)
set(man_outputs)
foreach(page qel qel-cli qel-gen zrx)
  set(out ${CMAKE_BINARY_DIR}/package/man/${page}.1.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package/man
    COMMAND sh -c "${QEL_GZIP} -9nc '${PROJECT_SOURCE_DIR}/data/man/${page}.1' > '${out}'"
    DEPENDS ${PROJECT_SOURCE_DIR}/data/man/${page}.1 VERBATIM)
  list(APPEND man_outputs ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND sh -c "${QEL_GZIP} -9nc '${PROJECT_SOURCE_DIR}/data/package/changelog' > '${changelog}'"
  DEPENDS ${PROJECT_SOURCE_DIR}/data/package/changelog VERBATIM)
add_custom_target(package_files ALL DEPENDS ${man_outputs} ${changelog})
install(FILES ${changelog} ${CMAKE_BINARY_DIR}/package/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvane-tables)

# CPack: corvane-tables_<version>_<arch>.deb with the run-time libraries found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane-tables)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tables of astronomical events from -3000 to 3000")
# CPack puts the summary first and indents every line of the description by one blank.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Corvane Astronomical Tables shows ten tables of pre-computed events:
conjunctions of the planets with the Sun and their stations, greatest
elongations, oppositions, aphelia and perihelia, equinoxes and solstices, the
phases of the Moon, conjunctions of two planets, and the canons of solar and
lunar eclipses. The tables select, sort, convert between dynamical and
universal time, chart, print and export (spreadsheet, HTML, text, CSV,
iCalendar).

The package holds the tables program qel, its command-line twin qel-cli,
the database generator qel-gen and the converter of legacy documents zrx.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Corvane developers <tables@corvane.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.corvane.org/tables")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Swiss Ephemeris files stay Debian's (qel-gen reads them); they are not copied. The time zone
# database gives the civil time at the user's place and its list of zone cities.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "swe-standard-data, tzdata")
# The eclipse maps draw coastlines and borders from marble-data; without it they go without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "marble-data")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
