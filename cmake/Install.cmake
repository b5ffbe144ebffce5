# `cmake --install` lays the suite out as a Linux program:
#   lib/orvane/                programs, plugins and the layout file that
#                              marks the suite as installed
#   bin/                       quillmark, tabulon, startdeck, orvane-convert
#                              (links into lib/orvane)
#   share/orvane/              help pages, the read-me and the default records
#   share/applications, share/mime/packages, share/metainfo, share/icons/hicolor
# Nothing the programs write goes under the prefix: settings, histories and
# the rest live in the user's XDG folders (src/platform/SuiteFileLocation).
include(GNUInstallDirs)

set(ORVANE_INSTALL_PROGRAM_DIR lib/orvane)
set(ORVANE_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/orvane)
set(ORVANE_INSTALL_STAGE ${CMAKE_BINARY_DIR}/install-stage)

file(RELATIVE_PATH data_from_programs /prefix/${ORVANE_INSTALL_PROGRAM_DIR} /prefix/${ORVANE_INSTALL_DATA_DIR})
file(WRITE ${ORVANE_INSTALL_STAGE}/orvane-layout.ini "[Layout]\nDataFolder=${data_from_programs}\n")

set(programs Quillmark Tabulon Startdeck orvane-convert)
install(TARGETS ${programs} RUNTIME DESTINATION ${ORVANE_INSTALL_PROGRAM_DIR})
install(TARGETS QuillmarkOptionsPlugin TabulonOptionsPlugin AboutPlugin TabulonAboutPlugin
  LIBRARY DESTINATION ${ORVANE_INSTALL_PROGRAM_DIR})
install(FILES ${ORVANE_INSTALL_STAGE}/orvane-layout.ini DESTINATION ${ORVANE_INSTALL_PROGRAM_DIR})

# Lower-case commands on the path; the links are relative so the tree can move.
file(RELATIVE_PATH programs_from_bin /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${ORVANE_INSTALL_PROGRAM_DIR})
file(MAKE_DIRECTORY ${ORVANE_INSTALL_STAGE}/bin)
foreach(program ${programs})
  string(TOLOWER ${program} command)
  file(CREATE_LINK ${programs_from_bin}/${program} ${ORVANE_INSTALL_STAGE}/bin/${command} SYMBOLIC)
  install(FILES ${ORVANE_INSTALL_STAGE}/bin/${command} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

file(GLOB help_pages ${PROJECT_SOURCE_DIR}/data/help/*)
install(FILES ${help_pages} ${PROJECT_SOURCE_DIR}/src/apps/startdeck/HD_Read-me.rtf
  ${ORVANE_BIN_DIR}/QmkOptions.bin ${ORVANE_BIN_DIR}/TabulonOptions.bin
  DESTINATION ${ORVANE_INSTALL_DATA_DIR})

foreach(app Quillmark Tabulon Startdeck)
  install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/org.orvane.${app}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/metainfo/org.orvane.${app}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/org.orvane.${app}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size ${ORVANE_ICON_SIZES})
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/org.orvane.${app}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/orvane.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# `cpack -G DEB` in the build folder makes the Debian package. The shared
# libraries it needs come from dpkg-shlibdeps; the rest are named here.
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR "The Orvane developers")
set(CPACK_PACKAGE_CONTACT "The Orvane developers <dev@orvane.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Small office suite: word processor, spreadsheet and launcher")
set(CPACK_PACKAGE_DESCRIPTION "Orvane is a small desktop office suite: Quillmark, a rich-text word processor; Tabulon, a spreadsheet with its own grid engine; and Startdeck, a launcher for both and their recent documents.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins, libqt6svg6, fonts-dejavu-core, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "breeze-icon-theme | adwaita-icon-theme, hunspell-en-us | hunspell-dictionary, poppler-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sane-utils, libsqliteodbc, libreoffice-calc | gnumeric")
set(CPACK_GENERATOR DEB)
include(CPack)
