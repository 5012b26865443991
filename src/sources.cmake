# The program's sources, folder by folder: this list is the table of contents of src/.
# Included by the main build and by fuzz/, so both compile the same files.
# TOLREP_PLATFORM names the folder under platform/ that the build takes (windows when building
# for Windows, else posix); every system's folder implements the same headers in platform/.

set(TOLREP_RUN_SOURCES
  run/banner.cpp
  run/failure_report.cpp
  run/open_files.cpp
  run/out_of_memory.cpp
  run/run_program.cpp
  run/run_timing.cpp
  run/scan_path_choice.cpp)

set(TOLREP_ANALYSIS_SOURCES
  analysis/byte_scan.cpp
  analysis/byte_store.cpp
  analysis/call_walk.cpp
  analysis/field_conversions.cpp
  analysis/find_elapsed.cpp
  analysis/log_reader.cpp
  analysis/marked_lines.cpp
  analysis/markers.cpp
  analysis/scan_log.cpp)

# tolrep-calls: every call of a log as CSV, group sums and slices; it uses analysis/, never run/.
set(TOLREP_CALLS_SOURCES
  calls/call_fields.cpp
  calls/call_groups.cpp
  calls/call_records.cpp
  calls/call_rows.cpp
  calls/call_slice.cpp
  calls/calls_options.cpp
  calls/calls_out_of_memory.cpp
  calls/calls_output.cpp
  calls/list_calls.cpp
  calls/run_calls.cpp
  calls/tail_memo.cpp)

set(TOLREP_TEXT_SOURCES
  text/clock_text.cpp
  text/run_end.cpp
  text/text_rules.cpp
  text/value_of.cpp)

set(TOLREP_OUTPUT_SOURCES
  output/cell_drawing.cpp
  output/console.cpp
  output/cp437.cpp
  output/integer_item.cpp
  output/progress_display.cpp
  output/report_channel.cpp
  output/report_layout.cpp
  output/screen.cpp
  output/vt_drawing.cpp)

if(NOT DEFINED TOLREP_PLATFORM)
  if(WIN32)
    set(TOLREP_PLATFORM windows)
  else()
    set(TOLREP_PLATFORM posix)
  endif()
endif()
set(TOLREP_PLATFORM_SOURCES_posix
  platform/posix/arguments.cpp
  platform/posix/clock.cpp
  platform/posix/console_cells.cpp
  platform/posix/dos_names.cpp
  platform/posix/file_errors.cpp
  platform/posix/files.cpp
  platform/posix/output_pipe.cpp
  platform/posix/pipe_writer.cpp
  platform/posix/read_ahead.cpp
  platform/posix/spill_file.cpp
  platform/posix/stack_limit.cpp
  platform/posix/standard_streams.cpp
  platform/posix/stream_writes.cpp
  platform/posix/terminal.cpp
  platform/posix/terminal_hold.cpp)
set(TOLREP_PLATFORM_SOURCES_windows
  platform/windows/arguments.cpp
  platform/windows/clock.cpp
  platform/windows/console_cells.cpp
  platform/windows/dos_names.cpp
  platform/windows/file_errors.cpp
  platform/windows/files.cpp
  platform/windows/output_pipe.cpp
  platform/windows/pipe_writer.cpp
  platform/windows/read_ahead.cpp
  platform/windows/spill_file.cpp
  platform/windows/stack_limit.cpp
  platform/windows/handles.cpp
  platform/windows/standard_streams.cpp
  platform/windows/stream_writes.cpp
  platform/windows/terminal.cpp
  platform/windows/terminal_hold.cpp
  platform/windows/wide_text.cpp)
# The DOS name rules, the command tail of split arguments and the terminal facts that hold on
# every system, beside the chosen system's folder.
set(TOLREP_PLATFORM_SOURCES
  platform/dos_name_rules.cpp platform/joined_arguments.cpp platform/terminal_facts.cpp
  ${TOLREP_PLATFORM_SOURCES_${TOLREP_PLATFORM}})
if(NOT TOLREP_PLATFORM_SOURCES_${TOLREP_PLATFORM})
  message(FATAL_ERROR "No platform folder src/platform/${TOLREP_PLATFORM}")
endif()

# The vector scan paths on emulated instructions (SIMDe), which the tests and the fuzz target
# add to the library so that every path runs on any processor (TOLREP_SCAN_EMULATION).
set(TOLREP_EMULATION_SOURCES ${CMAKE_CURRENT_LIST_DIR}/analysis/emulated_scans.cpp)

# Everything but main, which stays outside the library.
set(TOLREP_LIBRARY_SOURCES
  ${TOLREP_RUN_SOURCES} ${TOLREP_ANALYSIS_SOURCES} ${TOLREP_CALLS_SOURCES} ${TOLREP_TEXT_SOURCES}
  ${TOLREP_OUTPUT_SOURCES} ${TOLREP_PLATFORM_SOURCES})
list(TRANSFORM TOLREP_LIBRARY_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
set(TOLREP_MAIN_SOURCE ${CMAKE_CURRENT_LIST_DIR}/run/main.cpp)
set(TOLREP_CALLS_MAIN_SOURCE ${CMAKE_CURRENT_LIST_DIR}/calls/main.cpp)
