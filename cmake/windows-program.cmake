# What every Windows program of the project gets: a version resource and an application manifest
# made from the project's version, and a build that gives the same bytes from the same sources
# in any folder (no build paths, no time stamp in the headers).

enable_language(RC)

set(TOLREP_COMPANY "TOLREP team")
set(TOLREP_COPYRIGHT "Copyright (C) 2026 TOLREP team. MIT licence.")

# No folder of this build in the objects: __FILE__ and any debug information name the sources
# relative to the source folder.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)

# tolrep_windows_program(TARGET DESCRIPTION): TARGET.exe gets its resources (FileDescription
# DESCRIPTION) and is linked without a time stamp.
function(tolrep_windows_program target description)
  set(TOLREP_PROGRAM ${target})
  set(TOLREP_DESCRIPTION "${description}")
  set(TOLREP_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(TOLREP_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/windows-resources)
  set(TOLREP_MANIFEST ${folder}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest.in
                 ${folder}/${target}.manifest @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${folder}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${folder}/${target}.rc)
  set_property(SOURCE ${folder}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
               ${folder}/${target}.manifest)
  target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
endfunction()
