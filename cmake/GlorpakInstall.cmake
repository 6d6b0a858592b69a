# Installing GLORPAK as Linux installs a game, and packing it as a Debian package.
#
#   cmake --install build [--prefix PREFIX] [--strip]     (DESTDIR=... stages it elsewhere)
#   cd build && cpack -G DEB                              (make package does this with the
#                                                          distribution's hardening flags)
#
# The layout is Debian's for games: the program in PREFIX/games, the menu entry, AppStream
# metadata, icons, the manual page and the docs under PREFIX/share. Nothing is written
# anywhere else, and the program never writes into its own install tree: a player's store
# and screenshots live in the player's home (XDG_DATA_HOME).
#
# The release history is packaging/changelog (Debian's format). Its newest entry must carry
# the project's version: the package version, the AppStream release, the manual page's date
# and --version all come from there and from project(VERSION), so they cannot disagree.

# A program built for another machine (the browser build) is not installed this way.
if(CMAKE_CROSSCOMPILING)
  return()
endif()

include(GNUInstallDirs)

set(GLORPAK_APP_ID "io.github.glorpak.Glorpak")
set(GLORPAK_INSTALL_GAMESDIR "games" CACHE STRING
  "Folder of the program, relative to the install prefix (Debian keeps games in games/, not bin/)")
set(GLORPAK_SCREENSHOT_BASE_URL "" CACHE STRING
  "Web address under which docs/screenshots/*.png are published; the AppStream metadata lists them only when this is set")
set(GLORPAK_HOMEPAGE_URL "" CACHE STRING "The project's home page, for the AppStream metadata and the package")
option(GLORPAK_PACKAGE_TESTS "Test the Debian package (make package builds it with hardening flags)" OFF)

set(GLORPAK_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(GLORPAK_PACKAGING_OUT ${CMAKE_CURRENT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${GLORPAK_PACKAGING_OUT})

# --- The release history -------------------------------------------------------------------

# Escapes text for XML character data.
function(glorpak_xml_escape out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# "Sun, 13 Dec 2026 12:00:00 +0000" -> "2026-12-13"
function(glorpak_changelog_date out stamp)
  if(NOT stamp MATCHES "([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog: cannot read the date '${stamp}'")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(year ${CMAKE_MATCH_3})
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${CMAKE_MATCH_2} month)
  if(month LESS 0)
    message(FATAL_ERROR "packaging/changelog: unknown month in '${stamp}'")
  endif()
  math(EXPR month "${month} + 1")
  if(month LESS 10)
    set(month "0${month}")
  endif()
  if(day LESS 10)
    set(day "0${day}")
  endif()
  set(${out} "${year}-${month}-${day}" PARENT_SCOPE)
endfunction()

file(READ ${GLORPAK_PACKAGING_DIR}/changelog changelog_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GLORPAK_PACKAGING_DIR}/changelog)
# One list element per line; a ';' in the text would split a line, so it is set aside first.
string(REPLACE ";" "<semicolon>" changelog_text "${changelog_text}")
string(REPLACE "\n" ";" changelog_lines "${changelog_text}")

set(GLORPAK_METAINFO_RELEASES "")
set(entry_version "")
set(entry_items "")
set(item "")
foreach(line IN LISTS changelog_lines)
  string(REPLACE "<semicolon>" ";" line "${line}")
  if(line MATCHES "^glorpak \\(([^)-]+)-([^)]+)\\) ")
    set(entry_version ${CMAKE_MATCH_1})
    if(NOT DEFINED GLORPAK_DEB_REVISION)
      set(GLORPAK_DEB_REVISION ${CMAKE_MATCH_2})
      set(newest_version ${CMAKE_MATCH_1})
    endif()
    set(entry_items "")
    set(item "")
  elseif(line MATCHES "^  \\* (.*)$")
    if(item)
      list(APPEND entry_items "${item}")
    endif()
    set(item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^    +(.*)$" AND item)
    string(APPEND item " ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ -- (.+ <[^>]+>)  (.+)$")
    if(NOT entry_version)
      message(FATAL_ERROR "packaging/changelog: a trailer line without an entry")
    endif()
    if(item)
      list(APPEND entry_items "${item}")
    endif()
    if(NOT DEFINED GLORPAK_PACKAGE_MAINTAINER)
      set(GLORPAK_PACKAGE_MAINTAINER "${CMAKE_MATCH_1}")
      set(stamp "${CMAKE_MATCH_2}")
      glorpak_changelog_date(GLORPAK_RELEASE_DATE "${stamp}")
      set(date ${GLORPAK_RELEASE_DATE})
    else()
      glorpak_changelog_date(date "${CMAKE_MATCH_2}")
    endif()
    string(APPEND GLORPAK_METAINFO_RELEASES
      "    <release version=\"${entry_version}\" date=\"${date}\">\n"
      "      <description>\n")
    foreach(i IN LISTS entry_items)
      glorpak_xml_escape(i "${i}")
      string(APPEND GLORPAK_METAINFO_RELEASES "        <p>${i}</p>\n")
    endforeach()
    string(APPEND GLORPAK_METAINFO_RELEASES "      </description>\n    </release>\n")
    set(entry_version "")
    set(item "")
  endif()
endforeach()
if(NOT DEFINED newest_version OR NOT DEFINED GLORPAK_RELEASE_DATE)
  message(FATAL_ERROR "packaging/changelog: no complete entry found")
endif()
if(NOT newest_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: the newest entry is version ${newest_version}, "
    "but the project is version ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()
string(STRIP "${GLORPAK_METAINFO_RELEASES}" GLORPAK_METAINFO_RELEASES)

# --- Files made from the sources -----------------------------------------------------------

set(GLORPAK_METAINFO_SCREENSHOTS "")
if(GLORPAK_SCREENSHOT_BASE_URL)
  set(s "  <screenshots>\n")
  foreach(shot IN ITEMS "game|A game on the VGA" "title|The title screen" "attract|The attract screen: the point table and the scene")
    string(REPLACE "|" ";" shot "${shot}")
    list(GET shot 0 name)
    list(GET shot 1 caption)
    if(name STREQUAL "game")
      string(APPEND s "    <screenshot type=\"default\">\n")
    else()
      string(APPEND s "    <screenshot>\n")
    endif()
    string(APPEND s "      <caption>${caption}</caption>\n"
      "      <image>${GLORPAK_SCREENSHOT_BASE_URL}/${name}.png</image>\n    </screenshot>\n")
  endforeach()
  string(APPEND s "  </screenshots>")
  set(GLORPAK_METAINFO_SCREENSHOTS "${s}")
endif()
set(GLORPAK_METAINFO_URL "")
if(GLORPAK_HOMEPAGE_URL)
  set(GLORPAK_METAINFO_URL "<url type=\"homepage\">${GLORPAK_HOMEPAGE_URL}</url>")
endif()

configure_file(${GLORPAK_PACKAGING_DIR}/glorpak.metainfo.xml.in
  ${GLORPAK_PACKAGING_OUT}/${GLORPAK_APP_ID}.metainfo.xml @ONLY)
configure_file(${GLORPAK_PACKAGING_DIR}/glorpak.6.in ${GLORPAK_PACKAGING_OUT}/glorpak.6 @ONLY)
configure_file(${GLORPAK_PACKAGING_DIR}/changelog ${GLORPAK_PACKAGING_OUT}/changelog.Debian COPYONLY)

# Debian compresses manual pages and changelogs with gzip -9n (-n: no name or time stamp, so
# the same sources give the same bytes); every install gets the same files.
find_program(GLORPAK_GZIP gzip REQUIRED)
foreach(file glorpak.6 changelog.Debian)
  add_custom_command(OUTPUT ${GLORPAK_PACKAGING_OUT}/${file}.gz
    COMMAND ${GLORPAK_GZIP} -9nkf ${GLORPAK_PACKAGING_OUT}/${file}
    DEPENDS ${GLORPAK_PACKAGING_OUT}/${file}
    COMMENT "Compressing ${file}" VERBATIM)
endforeach()

# The icons: drawn by a program of the build from the game's own figure.
set(GLORPAK_ICON_SIZES 16 32 48 64 128 256)
# It writes them with libpng, for their transparency (a build tool only: the program
# itself does not need libpng for this).
find_package(PkgConfig REQUIRED)
pkg_check_modules(GLORPAK_ICON_PNG REQUIRED IMPORTED_TARGET libpng)
add_executable(glorpak_make_icons tools/make_icons.cpp)
# It reads the figure (the game's sprite data) and the VGA palette (the hosts' common layer).
if(TARGET glorpak_host_common)
  target_link_libraries(glorpak_make_icons PRIVATE glorpak_host_common PkgConfig::GLORPAK_ICON_PNG)
else()
  target_link_libraries(glorpak_make_icons PRIVATE glorpak_headless PkgConfig::GLORPAK_ICON_PNG)
endif()
if(COMMAND glorpak_apply_flags)
  glorpak_apply_flags(glorpak_make_icons)
endif()
set(icon_files "")
foreach(size IN LISTS GLORPAK_ICON_SIZES)
  list(APPEND icon_files ${GLORPAK_PACKAGING_OUT}/icons/${size}x${size}/apps/${GLORPAK_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND glorpak_make_icons ${GLORPAK_PACKAGING_OUT}/icons ${GLORPAK_APP_ID}
  DEPENDS glorpak_make_icons
  COMMENT "Drawing the icons" VERBATIM)

add_custom_target(glorpak_install_files ALL DEPENDS
  ${GLORPAK_PACKAGING_OUT}/glorpak.6.gz ${GLORPAK_PACKAGING_OUT}/changelog.Debian.gz ${icon_files})

# --- What is installed where ---------------------------------------------------------------

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(folders ${GLORPAK_INSTALL_GAMESDIR} ${CMAKE_INSTALL_DATADIR}/applications
  ${CMAKE_INSTALL_DATADIR}/metainfo ${CMAKE_INSTALL_DATADIR}/icons/hicolor ${CMAKE_INSTALL_MANDIR}/man6
  ${CMAKE_INSTALL_DOCDIR}/docs)
install(CODE "
  set(glorpak_install_folders \"${folders}\")
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    list(APPEND glorpak_install_folders \"${CMAKE_INSTALL_DATADIR}/lintian/overrides\")
  endif()
")
install(SCRIPT cmake/GlorpakInstallFolders.cmake)

install(TARGETS glorpak RUNTIME DESTINATION ${GLORPAK_INSTALL_GAMESDIR})
# A stripped program (--strip, and the package) also loses the compilers' notes, as
# Debian's own packages do: they serve no one at run time.
if(CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      set(game \"\${CMAKE_INSTALL_PREFIX}/${GLORPAK_INSTALL_GAMESDIR}/glorpak\")
      if(IS_ABSOLUTE \"${GLORPAK_INSTALL_GAMESDIR}\")
        set(game \"${GLORPAK_INSTALL_GAMESDIR}/glorpak\")
      endif()
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${game}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()
  ")
endif()

# The menu entry names the program by its full path, which is known only when installing
# (cmake --install --prefix and CPack choose the prefix then), so it is written then,
# straight into the install tree: the build tree may belong to someone else (sudo).
install(CODE "
  set(game \"\${CMAKE_INSTALL_PREFIX}/${GLORPAK_INSTALL_GAMESDIR}/glorpak\")
  if(IS_ABSOLUTE \"${GLORPAK_INSTALL_GAMESDIR}\")
    set(game \"${GLORPAK_INSTALL_GAMESDIR}/glorpak\")
  endif()
  set(GLORPAK_APP_ID \"${GLORPAK_APP_ID}\")
  file(READ \"${GLORPAK_PACKAGING_DIR}/glorpak.desktop.in\" entry)
  string(CONFIGURE \"\${entry}\" entry @ONLY)
  set(folder \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  if(IS_ABSOLUTE \"${CMAKE_INSTALL_DATADIR}\")
    set(folder \"${CMAKE_INSTALL_DATADIR}/applications\")
  endif()
  set(path \"\$ENV{DESTDIR}\${folder}/${GLORPAK_APP_ID}.desktop\")
  message(STATUS \"Installing: \${path}\")
  file(WRITE \"\${path}\" \"\${entry}\")
  file(CHMOD \"\${path}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${path}\")
")
install(FILES ${GLORPAK_PACKAGING_OUT}/${GLORPAK_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${GLORPAK_PACKAGING_OUT}/icons/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${GLORPAK_PACKAGING_OUT}/glorpak.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES README.md ${GLORPAK_PACKAGING_DIR}/copyright ${GLORPAK_PACKAGING_OUT}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# lintian's overrides matter only to a package, which installs into /usr.
if(EXISTS ${GLORPAK_PACKAGING_DIR}/lintian-overrides)
  install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      file(INSTALL DESTINATION \"/usr/${CMAKE_INSTALL_DATADIR}/lintian/overrides\" TYPE FILE
        FILES \"${GLORPAK_PACKAGING_DIR}/lintian-overrides\" RENAME glorpak)
    endif()
  ")
endif()

# --- The Debian package --------------------------------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glorpak)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "faithful rebuild of a classic DOS arcade shooter")
file(READ ${GLORPAK_PACKAGING_DIR}/description CPACK_PACKAGE_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GLORPAK_PACKAGING_DIR}/description)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${GLORPAK_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GLORPAK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
if(GLORPAK_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GLORPAK_HOMEPAGE_URL})
endif()
include(CPack)

# --- Tests of the installed game and of the package ----------------------------------------

if(GLORPAK_TESTS OR GLORPAK_PACKAGE_TESTS)
  enable_testing()
  set(install_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests/install)
  set(env "GLORPAK_BUILD_DIR=${CMAKE_CURRENT_BINARY_DIR}" "GLORPAK_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}"
    "GLORPAK_APP_ID=${GLORPAK_APP_ID}" "GLORPAK_VERSION=${PROJECT_VERSION}"
    "GLORPAK_INSTALL_GAMESDIR=${GLORPAK_INSTALL_GAMESDIR}" "SDL_AUDIODRIVER=dummy")
  foreach(test installed_tree manual_page)
    add_test(NAME install_${test} COMMAND sh ${install_tests}/${test}.sh)
    set_tests_properties(install_${test} PROPERTIES LABELS install ENVIRONMENT "${env}")
  endforeach()
  # The package is judged as built by make package, with the distribution's hardening
  # flags, and what the set-up installs by what a build without tests uses; so these
  # run only in that build, where GLORPAK_PACKAGE_TESTS is on.
  if(GLORPAK_PACKAGE_TESTS)
    foreach(test debian_package setup_sets)
      add_test(NAME install_${test} COMMAND sh ${install_tests}/${test}.sh)
      set_tests_properties(install_${test} PROPERTIES LABELS "install;package" ENVIRONMENT "${env}")
    endforeach()
  endif()
endif()
