# The Windows ZIP (`cpack -G ZIP` in build/windows): tolrep.exe, the README, the manual
# page rendered as plain text and the licence, with CR LF line ends so any Windows editor
# shows them.
find_program(TOLREP_GROFF groff REQUIRED)
set(TOLREP_MANUAL_TEXT ${CMAKE_CURRENT_BINARY_DIR}/TOLREP-MANUAL.TXT)
set(TOLREP_README_TEXT ${CMAKE_CURRENT_BINARY_DIR}/README.TXT)
set(TOLREP_LICENSE_TEXT ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.TXT)
add_custom_command(
  OUTPUT ${TOLREP_MANUAL_TEXT} ${TOLREP_README_TEXT} ${TOLREP_LICENSE_TEXT}
  COMMAND sh -c "${TOLREP_GROFF} -man -Tascii -P-cbou '${PROJECT_SOURCE_DIR}/doc/tolrep.1' | sed 's/$/\\r/' > '${TOLREP_MANUAL_TEXT}'"
  COMMAND sh -c "sed 's/$/\\r/' '${PROJECT_SOURCE_DIR}/README.md' > '${TOLREP_README_TEXT}'"
  COMMAND sh -c "sed 's/$/\\r/' '${PROJECT_SOURCE_DIR}/LICENSE' > '${TOLREP_LICENSE_TEXT}'"
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/tolrep.1 ${PROJECT_SOURCE_DIR}/README.md
          ${PROJECT_SOURCE_DIR}/LICENSE
  VERBATIM)
add_custom_target(tolrep_windows_documents ALL
  DEPENDS ${TOLREP_MANUAL_TEXT} ${TOLREP_README_TEXT} ${TOLREP_LICENSE_TEXT})

install(TARGETS tolrep RUNTIME DESTINATION .)
install(FILES ${TOLREP_README_TEXT} ${TOLREP_MANUAL_TEXT} ${TOLREP_LICENSE_TEXT} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tolrep)
set(CPACK_PACKAGE_VENDOR "TOLREP team")
set(CPACK_PACKAGE_FILE_NAME tolrep-${PROJECT_VERSION}-windows-x64)
set(CPACK_STRIP_FILES ON)
include(CPack)
