# Installation rules and packages.
#
# `cmake --install` puts talvane-cli (and, from ui/, the window, its .desktop
# file and icons) under the prefix in the places a Linux desktop looks.
# CPack packs everything installed, from every folder, into one package: a
# .deb on Linux, a .zip for the Windows cross build.
include(GNUInstallDirs)

install(TARGETS talvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(TALVANE_PACKAGE_CONTACT "Talvane developers" CACHE STRING "Maintainer named in the packages")

set(CPACK_PACKAGE_NAME talvane)
set(CPACK_PACKAGE_VENDOR "Talvane")
set(CPACK_PACKAGE_CONTACT "${TALVANE_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Edits saved games of Dugstone '97 in place: unlimited cash, a super team and top manager ratings for the club you manage. Includes the command-line editor talvane-cli.")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  # Dependencies on the shared libraries the programs use (libc, libstdc++,
  # Qt when the window is built), worked out by dpkg-shlibdeps.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The window's forms are drawn in Arial; Liberation Sans has its metrics.
  if(TALVANE_BUILD_UI)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
  endif()
endif()

include(CPack)
