# What `cmake --install` lays out, and the Debian package CPack makes of it.
#
#   bin/tuvis, bin/tuvis-sim                 games/ in the Debian package
#   share/tuvis/assets/                      everything the game loads
#   share/applications/<id>.desktop          launcher
#   share/metainfo/<id>.metainfo.xml         software-centre entry
#   share/icons/hicolor/<n>x<n>/apps/tuvis.png, scalable/apps/tuvis.svg
#   share/man/man6/tuvis.6.gz, tuvis-sim.6.gz
#   share/doc/tuvis/copyright, changelog.Debian.gz
#   share/lintian/overrides/tuvis            the checker's tags we accept, and why
#
# The executables find share/tuvis/assets from their own folder, so the tree
# works under any prefix (see src/platform/common/paths.cpp).

include(GNUInstallDirs)

# Who ships the game. The addresses hang off one domain; the reserved
# .example one stands in until the studio's own is set here.
set(TUVIS_STUDIO "Tuvis Developers" CACHE STRING "Who makes the game and its package")
set(TUVIS_DOMAIN "tuvis.example" CACHE STRING
  "The studio's internet domain: mail, home page, screenshots and the software-centre id")
set(TUVIS_MAINTAINER "${TUVIS_STUDIO} <dev@${TUVIS_DOMAIN}>")
set(TUVIS_WEBSITE "https://${TUVIS_DOMAIN}")
# data/screenshots/ is published here.
set(TUVIS_SCREENSHOT_URL "${TUVIS_WEBSITE}/screenshots")
string(REPLACE "." ";" _domain_parts "${TUVIS_DOMAIN}")
list(REVERSE _domain_parts)
list(JOIN _domain_parts "." _reversed_domain)
set(TUVIS_APP_ID "${_reversed_domain}.savethetuvis")
set(TUVIS_SPDX_LICENSE "LicenseRef-proprietary AND OFL-1.1")
# Debian keeps games in /usr/games: the package build sets this to "games".
# The data stays in share/tuvis, which is ../share/tuvis from either folder.
set(TUVIS_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING
  "Where the executables go, relative to the prefix")
set(TUVIS_DEB_RELEASE 1)

set(tuvis_data ${PROJECT_SOURCE_DIR}/data)
set(tuvis_gen ${PROJECT_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${tuvis_gen})
set(TUVIS_DEB_VERSION "${PROJECT_VERSION}-${TUVIS_DEB_RELEASE}")

# The Debian changelog is the release history: its top entry must be the
# version being built, and it dates the release for the software centre.
file(READ ${tuvis_data}/changelog.Debian tuvis_changelog)
string(REGEX MATCH "^tuvis \\(([^)]+)\\)" _ "${tuvis_changelog}")
set(TUVIS_CHANGELOG_VERSION "${CMAKE_MATCH_1}")
if(NOT TUVIS_CHANGELOG_VERSION STREQUAL TUVIS_DEB_VERSION)
  message(WARNING "data/changelog.Debian starts at ${TUVIS_CHANGELOG_VERSION}, but this is "
    "${TUVIS_DEB_VERSION}: add an entry before packaging a release")
endif()
string(REGEX MATCH "\n -- [^\n]*>  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9])"
  _ "${tuvis_changelog}")
set(_day ${CMAKE_MATCH_1})
set(_year ${CMAKE_MATCH_3})
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _months "${CMAKE_MATCH_2}" _month)
if(_month LESS 0 OR NOT _year)
  message(FATAL_ERROR "data/changelog.Debian: cannot read the date of the top entry")
endif()
math(EXPR _month "${_month} + 1")
string(LENGTH "${_day}" _day_len)
if(_day_len EQUAL 1)
  set(_day "0${_day}")
endif()
if(_month LESS 10)
  set(_month "0${_month}")
endif()
set(TUVIS_RELEASE_DATE "${_year}-${_month}-${_day}")
set(TUVIS_COPYRIGHT_YEAR "${_year}")

# The font's licence goes into the copyright file as a control-file
# paragraph: every line indented, empty lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/assets/fonts/OFL.txt _ofl)
string(REGEX REPLACE "[ \t\r]+\n" "\n" _ofl "${_ofl}")
string(STRIP "${_ofl}" _ofl)
string(REPLACE "\n" "\n " _ofl " ${_ofl}")
string(REGEX REPLACE "\n \n" "\n .\n" _ofl "${_ofl}")
string(REGEX REPLACE "\n \n" "\n .\n" _ofl "${_ofl}")
set(TUVIS_OFL_TEXT "${_ofl}")

configure_file(${tuvis_data}/tuvis.metainfo.xml.in ${tuvis_gen}/${TUVIS_APP_ID}.metainfo.xml @ONLY)
configure_file(${tuvis_data}/copyright.in ${tuvis_gen}/copyright @ONLY)

# Man pages and the changelog ship compressed, reproducibly (no name, no
# time stamp in the gzip header).
find_program(TUVIS_GZIP gzip REQUIRED)
foreach(doc man/tuvis.6 man/tuvis-sim.6 changelog.Debian)
  get_filename_component(_name ${doc} NAME)
  execute_process(COMMAND ${TUVIS_GZIP} -9 -n -c ${tuvis_data}/${doc}
    OUTPUT_FILE ${tuvis_gen}/${_name}.gz RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "gzip ${doc} failed: ${_rc}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tuvis_data}/${doc})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/fonts/OFL.txt)

# The same modes whatever the umask or the checkout's file modes are.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(tuvis_file_modes OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Only the game and its driver reach players; the other tools stay in the tree.
install(TARGETS tuvis tuvis-sim RUNTIME DESTINATION ${TUVIS_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compiler's note, as
# Debian's own strip step does.
if(CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(exe tuvis tuvis-sim)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TUVIS_INSTALL_BINDIR}/\${exe}\")
      endforeach()
    endif()")
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tuvis/assets
  FILE_PERMISSIONS ${tuvis_file_modes}
  DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

install(FILES ${tuvis_data}/tuvis.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  RENAME ${TUVIS_APP_ID}.desktop PERMISSIONS ${tuvis_file_modes})
install(FILES ${tuvis_gen}/${TUVIS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  PERMISSIONS ${tuvis_file_modes})
foreach(size 16 32 48 64 128 256 512)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icon/tuvis-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME tuvis.png PERMISSIONS ${tuvis_file_modes})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/icon/tuvis.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps PERMISSIONS ${tuvis_file_modes})
install(FILES ${tuvis_gen}/tuvis.6.gz ${tuvis_gen}/tuvis-sim.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 PERMISSIONS ${tuvis_file_modes})
install(FILES ${tuvis_gen}/copyright ${tuvis_gen}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tuvis PERMISSIONS ${tuvis_file_modes})
install(FILES ${tuvis_data}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME tuvis PERMISSIONS ${tuvis_file_modes})

# The install test drives the same cmake that configured this tree.
if(TARGET tuvis_tests)
  target_compile_definitions(tuvis_tests PRIVATE
    TUVIS_CMAKE_COMMAND="${CMAKE_COMMAND}"
    TUVIS_APP_ID="${TUVIS_APP_ID}"
    TUVIS_INSTALL_BINDIR="${TUVIS_INSTALL_BINDIR}")
endif()

# --- The Debian package: cpack -G DEB in the build tree -------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tuvis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${TUVIS_STUDIO}")
set(CPACK_PACKAGE_CONTACT "${TUVIS_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TUVIS_WEBSITE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait puzzle game with a breast-cancer awareness theme")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Tap a block that touches a block of its own kind and the whole connected
group pops: every block that pops is a tuvi saved. Blocks fall into the
gaps, and a level is won when no coloured block is left.

Bombs, wild blocks, bricks and sliding blocks vary 75 levels. Restarts
cost score; achievements and a high-score table keep the record. Between
levels a short fact about breast cancer raises awareness.

The package also holds tuvis-sim, the game run headless from text
commands, for scripted play and tests.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TUVIS_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TUVIS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library packages the binaries really link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
