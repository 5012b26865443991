#pragma once
#include <cstdint>
#include <string>

#include "analysis/log_reader.h"
#include "output/console.h"
#include "output/progress_display.h"

namespace tolrep {

// What the search for a call's elapsed-time line leaves behind.
struct ElapsedSearch {
  std::string ActualText;   // hh:mm:ss, "0" for a connection of no length, or empty
  std::string ChargedText;  // NumberText of the charged minutes, or empty
  std::int16_t Seconds = 0, Minutes = 0, Hours = 0;
  // The search was cut short by a "Connected with" line, now in line: the scan examines it
  // next instead of reading on, so that connection's system name is not lost.
  bool ConnectionPending = false;
};

// Reads on from a number line until its "Elapsed" line, a new connection or the end of the
// log. Counts every line read (before reading it) and advances callCount once for a found
// duration or a search cut short by a connection.
void FindElapsed(ElapsedSearch& search, std::int64_t& callCount, LogChannel& log, Console& console,
                 ProgressDisplay& progress, std::int64_t& lineCount, std::string& line);

}  // namespace tolrep
