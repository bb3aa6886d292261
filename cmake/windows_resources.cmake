# The Windows resources of Talvane's executables (assets/windows/talvane.rc): the
# application icon and version information taken from the project version.
include_guard(GLOBAL)

set(TALVANE_RC_DIR "${PROJECT_BINARY_DIR}/windows-resources")
set(TALVANE_ICON_FILE "${PROJECT_SOURCE_DIR}/assets/talvane.ico")
configure_file("${PROJECT_SOURCE_DIR}/assets/windows/talvane_rc.h.in" "${TALVANE_RC_DIR}/talvane_rc.h" @ONLY)

# Compiles assets/windows/talvane.rc into target (on Windows only).
function(talvane_add_windows_resources target)
  # The include guard leaves the variables above in the first includer's
  # scope only.
  set(TALVANE_RC_DIR "${PROJECT_BINARY_DIR}/windows-resources")
  set(TALVANE_ICON_FILE "${PROJECT_SOURCE_DIR}/assets/talvane.ico")
  if(WIN32)
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/assets/windows/talvane.rc")
    target_include_directories(${target} PRIVATE "${TALVANE_RC_DIR}")
    set_property(SOURCE "${PROJECT_SOURCE_DIR}/assets/windows/talvane.rc" APPEND PROPERTY OBJECT_DEPENDS
                 "${TALVANE_RC_DIR}/talvane_rc.h" "${TALVANE_ICON_FILE}")
  endif()
endfunction()
