#pragma once
// Usage logs of many months or years for the tolrep-calls tests, written as the communications
// program writes them (CR LF, connections, dialled numbers, transfers, hang-ups, elapsed
// times), with every outcome a number line can have: reported, no length (cut by the next
// connection, or by the log's end), zero length, not long distance, and skipped (read while an
// earlier call's length was searched). The same seed gives the same log.
#include <cstdint>
#include <string>

namespace tolrep::testing {

struct CallsLogPlan {
  int FirstYear = 1993;  // four digits
  int FirstMonth = 7;
  int Days = 90;          // days of calls, from the first of that month
  int SessionsPerDay = 3;
  unsigned Seed = 1;
  bool EndsInASearch = true;  // the last number line finds no length before the log ends
};

struct CallsLog {
  std::string Bytes;
  // What the reported calls add up to, as the generator planned them.
  std::int64_t ReportedCalls = 0;
  std::int64_t ChargedMinutes = 0;
  std::int64_t Seconds = 0;
};

CallsLog MakeCallsLog(const CallsLogPlan& plan);

}  // namespace tolrep::testing
