# Installation rules and packages.
#
# `cmake --install` puts talvane-cli (and, from ui/, the window, its .desktop
# file and icons, and from here its AppStream metainfo) under the prefix in the places a Linux desktop looks, with
# the manual pages and talvane-cli's completion for bash, zsh and fish; `--strip` strips the
# programs. CPack packs everything installed into one package: a .deb on
# Linux, a .zip for the Windows cross build. The .deb also carries the Debian
# copyright file and changelog, which a plain `cmake --install` leaves out.
include(GNUInstallDirs)

install(TARGETS talvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(TALVANE_PACKAGE_CONTACT "The Talvane developers <developers@talvane.invalid>"
    CACHE STRING "Maintainer of the packages, as: name <address>")

# Manual pages, compressed as Debian installs them: gzip -9n, no name or time
# stamp inside, so the same page always gives the same bytes.
set(talvane_man_dir "${PROJECT_BINARY_DIR}/man")
# Not every generator makes the folders of a rule's outputs (Make does not).
file(MAKE_DIRECTORY "${talvane_man_dir}")
set(talvane_man_pages "")
function(talvane_compress_man_page page target)
  get_filename_component(name "${page}" NAME)
  set(compressed "${talvane_man_dir}/${name}.gz")
  add_custom_command(
    OUTPUT "${compressed}"
    COMMAND gzip -9nc "${page}" > "${compressed}"
    DEPENDS "${page}" ${target}
    COMMENT "Compressing the manual page ${name}"
    VERBATIM)
  set(talvane_man_pages ${talvane_man_pages} "${compressed}" PARENT_SCOPE)
endfunction()

if(UNIX AND NOT APPLE)
  # Both programs' manual pages and talvane-cli's bash completion are made at
  # build time from the command table (cli/), which hands them over in
  # TALVANE_MAN_PAGES and TALVANE_BASH_COMPLETION when the build can run the
  # program (not in a cross build).
  set(talvane_page_names "")
  set(maker "")
  if(TARGET talvane_cli_generated)
    set(maker talvane_cli_generated)
  endif()
  foreach(page IN LISTS TALVANE_MAN_PAGES)
    get_filename_component(name "${page}" NAME)
    get_filename_component(program "${page}" NAME_WE)
    # A page for each program this build makes.
    if(TARGET ${program} AND NOT name IN_LIST talvane_page_names)
      talvane_compress_man_page("${page}" "${maker}")
      list(APPEND talvane_page_names ${name})
    endif()
  endforeach()
  if(talvane_man_pages)
    add_custom_target(talvane-man-pages ALL DEPENDS ${talvane_man_pages})
    install(FILES ${talvane_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  # What the Linux desktops' software centres show of the window: its
  # AppStream metainfo, beside its .desktop file.
  if(TALVANE_WINDOW STREQUAL "qt")
    string(TIMESTAMP TALVANE_RELEASE_DATE "%Y-%m-%d" UTC)
    configure_file(cmake/talvane.metainfo.xml.in "${PROJECT_BINARY_DIR}/invalid.talvane.Talvane.metainfo.xml" @ONLY)
    install(FILES "${PROJECT_BINARY_DIR}/invalid.talvane.Talvane.metainfo.xml"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  endif()
  if(TALVANE_BASH_COMPLETION)
    install(FILES "${TALVANE_BASH_COMPLETION}" DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
    # fish looks in vendor_completions.d under /usr and /usr/local alike.
    install(FILES "${TALVANE_FISH_COMPLETION}" DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
    # zsh looks for the completion of the system's packages in
    # share/zsh/vendor-completions (Debian's) and for the local
    # administrator's in share/zsh/site-functions under /usr/local: which
    # one depends on the prefix installed into (the package's is /usr).
    install(CODE "
      if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(talvane_zsh_dir \"${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions\")
      else()
        set(talvane_zsh_dir \"${CMAKE_INSTALL_DATADIR}/zsh/site-functions\")
      endif()
      file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${talvane_zsh_dir}\" TYPE FILE
           FILES \"${TALVANE_ZSH_COMPLETION}\")")
  endif()
endif()

set(CPACK_PACKAGE_NAME talvane)
set(CPACK_PACKAGE_VENDOR "Talvane")
set(CPACK_PACKAGE_CONTACT "${TALVANE_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "saved-game editor for Dugstone '97")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # Built by Talvane's developers from their own sources: revision 1 of the
  # project's version, documented in changelog.Debian.
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(talvane_deb_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
  # A utility for a game rather than a game: its programs go to /usr/bin,
  # where section utils belongs (section games would want them in /usr/games).
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Edits saved games of the football-management game Dugstone '97 in place,\n"
      "for the club the player manages: Unlimited Cash rewrites the club's money\n"
      "record, Super Team gives every player of the club super stats, and Edit\n"
      "Manager raises the manager's rating and the directors' and supporters'\n"
      "confidence to the top. Each edit changes only the bytes of its record, and\n"
      "nothing unless the whole record is found.\n"
      "\n"
      "The package holds the window, talvane, and the command line, talvane-cli.")
  string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
  # Dependencies on the shared libraries the programs use (libc, libstdc++,
  # Qt when the window is built), worked out by dpkg-shlibdeps.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The tools for that checked before packing, and the Depends line after.
  set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/debian/check-tools.cmake")
  set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/debian/check-depends.cmake")
  # The window's forms are drawn in Arial; Liberation Sans has its metrics.
  if(TALVANE_WINDOW STREQUAL "qt")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
  endif()

  # The copyright file in Debian's machine-readable format, its licence text
  # taken from LICENSE.
  file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" license_lines ENCODING UTF-8)
  set(TALVANE_COPYRIGHT "")
  set(TALVANE_LICENSE_TEXT "")
  foreach(line IN LISTS license_lines)
    if(line MATCHES "^Copyright \\(c\\) (.*)$")
      set(TALVANE_COPYRIGHT "${CMAKE_MATCH_1}")
    elseif(TALVANE_COPYRIGHT)  # the licence proper follows the copyright line
      if(line STREQUAL "")
        set(line ".")
      endif()
      string(APPEND TALVANE_LICENSE_TEXT " ${line}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "^ \\.\n" "" TALVANE_LICENSE_TEXT "${TALVANE_LICENSE_TEXT}")
  string(REGEX REPLACE "\n$" "" TALVANE_LICENSE_TEXT "${TALVANE_LICENSE_TEXT}")
  if(NOT TALVANE_COPYRIGHT OR NOT TALVANE_LICENSE_TEXT)
    message(FATAL_ERROR "LICENSE has no \"Copyright (c) ...\" line followed by the licence")
  endif()
  set(talvane_deb_dir "${PROJECT_BINARY_DIR}/debian")
  configure_file(cmake/debian/copyright.in "${talvane_deb_dir}/copyright" @ONLY)

  # The changelog's date is the build's (SOURCE_DATE_EPOCH when set, for a
  # reproducible package), in the form Debian's changelogs use.
  string(TIMESTAMP TALVANE_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(TALVANE_DEB_VERSION "${talvane_deb_version}")
  configure_file(cmake/debian/changelog.in "${talvane_deb_dir}/changelog" @ONLY)
  add_custom_command(
    OUTPUT "${talvane_deb_dir}/changelog.Debian.gz"
    COMMAND gzip -9nc "${talvane_deb_dir}/changelog" > "${talvane_deb_dir}/changelog.Debian.gz"
    DEPENDS "${talvane_deb_dir}/changelog"
    VERBATIM)
  add_custom_target(talvane-deb-changelog ALL DEPENDS "${talvane_deb_dir}/changelog.Debian.gz")

  # Only in the .deb: CPack installs the component "deb" after everything else.
  install(FILES "${talvane_deb_dir}/copyright" "${talvane_deb_dir}/changelog.Debian.gz"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/talvane COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES cmake/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME talvane COMPONENT deb EXCLUDE_FROM_ALL)
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
      "${PROJECT_BINARY_DIR};${PROJECT_NAME};deb;/")
endif()

include(CPack)
