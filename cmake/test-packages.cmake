# Looks for what the test suite builds against and names, in one message, the Debian packages
# that are missing. Tests that were asked for (BUILD_TESTING given, by a preset or on the
# command line) end the configure there; tests that were only on by default are left out and
# BUILD_TESTING is set OFF in the cache, so that the program alone is built.
set(TOLREP_MISSING_TEST_PACKAGES "")
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  list(APPEND TOLREP_MISSING_TEST_PACKAGES libgtest-dev)
endif()
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(TOLREP_VTERM_PROBE QUIET vterm)
  if(NOT TOLREP_VTERM_PROBE_FOUND)
    list(APPEND TOLREP_MISSING_TEST_PACKAGES libvterm-dev)
  endif()
else()
  # Without pkg-config the terminal emulator library cannot be looked for either.
  list(APPEND TOLREP_MISSING_TEST_PACKAGES pkg-config)
  find_path(TOLREP_VTERM_HEADER vterm.h)
  if(NOT TOLREP_VTERM_HEADER)
    list(APPEND TOLREP_MISSING_TEST_PACKAGES libvterm-dev)
  endif()
endif()
find_library(TOLREP_FAKETIME_LIBRARY NAMES libfaketime.so.1 PATH_SUFFIXES faketime)
if(NOT TOLREP_FAKETIME_LIBRARY)
  list(APPEND TOLREP_MISSING_TEST_PACKAGES faketime)
endif()

if(TOLREP_MISSING_TEST_PACKAGES)
  list(JOIN TOLREP_MISSING_TEST_PACKAGES " " TOLREP_MISSING_TEST_LIST)
  if(TOLREP_TESTS_ASKED_FOR)
    message(FATAL_ERROR
      "The tests need packages that are missing: ${TOLREP_MISSING_TEST_LIST}. "
      "Install them with `scripts/setup tests`, or configure with -DBUILD_TESTING=OFF to "
      "build the program alone.")
  endif()
  message(STATUS
    "Tests left out: missing ${TOLREP_MISSING_TEST_LIST} (`scripts/setup tests` installs "
    "them; then configure with -DBUILD_TESTING=ON)")
  set(BUILD_TESTING OFF CACHE BOOL "Build the test suite" FORCE)
endif()
