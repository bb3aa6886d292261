# Run by CPack before it packs the .deb (CPACK_PRE_BUILD_SCRIPTS): the
# package's Depends line is worked out by dpkg-shlibdeps, which reads the
# programs' libraries with the file utility. Without either, CPack would make
# a package that depends on nothing, or stop with a bare "file utility is not
# available"; this says what to install instead.
cmake_policy(SET CMP0109 NEW)  # a tool must be executable
foreach(tool IN ITEMS dpkg-shlibdeps file)
  find_program(talvane_tool_${tool} ${tool})
  if(NOT talvane_tool_${tool})
    message(FATAL_ERROR "The .deb needs ${tool} to work out its dependencies, and it is not installed: "
                        "run scripts/setup package (Debian's dpkg-dev and file)")
  endif()
endforeach()
