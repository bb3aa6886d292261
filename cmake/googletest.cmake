# GoogleTest built from its sources inside this build, for builds (such as the
# 32-bit Windows cross build) that cannot use the system's GoogleTest
# libraries. find_package(GTest) then finds these targets: GTest::gtest,
# GTest::gtest_main, GTest::gmock, GTest::gmock_main.
set(TALVANE_GTEST_SOURCE_DIR "" CACHE PATH
    "Build GoogleTest from these sources (e.g. /usr/src/googletest) instead of using the installed libraries")

if(TALVANE_GTEST_SOURCE_DIR)
  if(NOT EXISTS "${TALVANE_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest sources in ${TALVANE_GTEST_SOURCE_DIR} (Debian: install googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  include(FetchContent)
  FetchContent_Declare(GTest SOURCE_DIR "${TALVANE_GTEST_SOURCE_DIR}" OVERRIDE_FIND_PACKAGE)
  FetchContent_MakeAvailable(GTest)
endif()
