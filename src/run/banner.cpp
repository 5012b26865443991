/*
 * Prints the fixed banner and usage texts line by line through the console. ShowBanner returns,
 * while ShowUsage leaves by an EarlyEnd that RunProgram catches without setting a failure status.
 */
#include "run/banner.h"

#include "text/run_end.h"

namespace tolrep {

namespace {
void ShowLine(Console& console, std::string_view text) {
  PrintText(console, text);
  PrintLineEnd(console);
}
}  // namespace

void ShowBanner(Console& console) {
  PrintLineEnd(console);
  ShowLine(console, "TOLREP For Telix");
  ShowLine(console, "Long distance detail report from a usage log.");
  ShowLine(console, "Version 1.0. The log is only read; the report is the one file written.");
  PrintLineEnd(console);
}

void ShowUsage(Console& console) {
  ShowLine(console, "Program Usage:  TOLREP INFILE OUTFILE");
  ShowLine(console, "     Examples:  TOLREP TELIX.USE TOLREP.TXT");
  ShowLine(console, "                TOLREP C:\\TELIX\\TELIX.USE TOLREP.TXT");
  PrintLineEnd(console);
  ShowLine(console, "Program End");
  // OpenFiles relies on not coming back here: with no blank found it would go on to compute blank
  // - 1 from 0.
  throw EarlyEnd{};
}

}  // namespace tolrep
