# Run by CPack once it has packed the .deb (CPACK_POST_BUILD_SCRIPTS): a
# package that names no dependencies would install on a system without the
# libraries its programs need, so it fails the build.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND dpkg-deb --field "${package}" Depends
                    OUTPUT_VARIABLE depends RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0 OR depends STREQUAL "")
      file(REMOVE "${package}")
      message(FATAL_ERROR "${package} names no dependencies (no Depends line); it is removed")
    endif()
    message(STATUS "${package}: Depends: ${depends}")
  endif()
endforeach()
