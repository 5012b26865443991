# The Windows ZIP (`cpack -G ZIP` in build/windows): the programs and, at the top of the
# archive, their documents as Windows text, every line ended by CR LF so that any Windows
# editor shows them. A program or a document more is one line below.
find_program(TOLREP_GROFF groff REQUIRED)
set(TOLREP_ZIP_TEXTS ${CMAKE_CURRENT_BINARY_DIR}/zip-texts)
set(TOLREP_WINDOWS_DOCUMENTS)

# tolrep_windows_text(NAME SOURCE...): NAME in the ZIP, the SOURCE files one after the other
# with CR LF line ends.
function(tolrep_windows_text name)
  set(output ${TOLREP_ZIP_TEXTS}/${name})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLREP_ZIP_TEXTS}
    COMMAND sh -c "cat \"$@\" | sed 's/\\r$//; s/$/\\r/' > '${output}'" sh ${ARGN}
    DEPENDS ${ARGN}
    VERBATIM)
  set(TOLREP_WINDOWS_DOCUMENTS ${TOLREP_WINDOWS_DOCUMENTS} ${output} PARENT_SCOPE)
endfunction()

# The manual page in its Windows form, as plain text.
set(TOLREP_MANUAL_PLAIN ${CMAKE_CURRENT_BINARY_DIR}/tolrep-windows-manual.txt)
add_custom_command(
  OUTPUT ${TOLREP_MANUAL_PLAIN}
  COMMAND sh -c "'${TOLREP_GROFF}' -man -Tascii -P-cbou -rW1 '${PROJECT_SOURCE_DIR}/doc/tolrep.1' > '${TOLREP_MANUAL_PLAIN}'"
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/tolrep.1
  VERBATIM)

# The companion command's manual page, as plain text.
set(TOLREP_CALLS_MANUAL_PLAIN ${CMAKE_CURRENT_BINARY_DIR}/tolrep-calls-manual.txt)
add_custom_command(
  OUTPUT ${TOLREP_CALLS_MANUAL_PLAIN}
  COMMAND sh -c "'${TOLREP_GROFF}' -man -Tascii -P-cbou '${PROJECT_SOURCE_DIR}/doc/tolrep-calls.1' > '${TOLREP_CALLS_MANUAL_PLAIN}'"
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/tolrep-calls.1
  VERBATIM)

# The notices of what is linked into the programs: the licence texts Debian ships with the
# mingw-w64 packages the build takes them from (the GCC runtime libraries, libgcc and libstdc++;
# the mingw-w64 runtime and winpthreads), and the GNU GPL they refer to.
set(TOLREP_LINKED_NOTICES
  /usr/share/doc/gcc-mingw-w64-base/copyright
  /usr/share/doc/mingw-w64-x86-64-dev/copyright
  /usr/share/common-licenses/GPL-3)
foreach(notice IN LISTS TOLREP_LINKED_NOTICES)
  if(NOT EXISTS ${notice})
    message(FATAL_ERROR "${notice} is missing: scripts/setup build windows installs it")
  endif()
endforeach()

tolrep_windows_text(README.TXT ${PROJECT_SOURCE_DIR}/doc/windows-readme.txt)
tolrep_windows_text(TOLREP-MANUAL.TXT ${TOLREP_MANUAL_PLAIN})
tolrep_windows_text(TOLREP-CALLS-MANUAL.TXT ${TOLREP_CALLS_MANUAL_PLAIN})
tolrep_windows_text(NOTICES.TXT ${PROJECT_SOURCE_DIR}/cmake/windows/notices-head.txt
  ${TOLREP_LINKED_NOTICES})
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  tolrep_windows_text(LICENSE.TXT ${PROJECT_SOURCE_DIR}/LICENSE)
else()
  message(WARNING "No LICENSE at the top of the sources: the ZIP goes without LICENSE.TXT")
endif()

add_custom_target(tolrep_windows_documents ALL DEPENDS ${TOLREP_WINDOWS_DOCUMENTS})

install(TARGETS tolrep tolrep-calls RUNTIME DESTINATION .)
install(FILES ${TOLREP_WINDOWS_DOCUMENTS} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tolrep)
set(CPACK_PACKAGE_VENDOR "TOLREP team")
set(CPACK_PACKAGE_FILE_NAME tolrep-${PROJECT_VERSION}-windows-x64)
set(CPACK_STRIP_FILES ON)
include(CPack)
