#pragma once
// Deterministic usage logs for benchmarking: the same kinds of entries as a real log
// (connections, local and long-distance numbers, settings, transfers, hangups, elapsed-time
// lines), dates advancing, CR LF line ends. The same seed and size always give the same bytes.
#include <cstdint>
#include <cstdio>
#include <string>

namespace tolrep {

// splitmix64: small, fast and good enough to pick entries; our own so the bytes never depend
// on the standard library's engines.
struct SplitMix64 {
  std::uint64_t State = 0;
};

std::uint64_t NextRandom(SplitMix64& random);
// A value in [0, bound); bound > 0.
std::uint64_t RandomBelow(SplitMix64& random, std::uint64_t bound);

// What a generated log holds, so a run over it can be checked against the report it writes.
struct GeneratedLogFacts {
  std::uint64_t Bytes = 0;
  std::uint64_t Lines = 0;
  std::uint64_t Connections = 0;
  std::uint64_t LocalCalls = 0;
  std::uint64_t ZeroLengthCalls = 0;  // long distance, "Elapsed time   : 00:00:00"
  std::uint64_t ChargedCalls = 0;     // long distance with a length: one report row each
  std::uint64_t DamagedCalls = 0;     // long distance whose elapsed-time line is missing
  std::uint64_t ChargedMinutes = 0;   // what the report's charged total must show
};

struct LogGenerator {
  SplitMix64 Random;
  // Chance, in millionths per connection, that a connection is a charged long-distance call.
  // Set from the planned size so that the charged total of the whole log stays far below the
  // 16-bit limit the report's total has.
  std::uint64_t ChargedPerMillion = 0;
  int Year = 1993, Month = 7, Day = 1;  // the day the next connection is logged on
  int SecondOfDay = 7 * 3600;           // when the next connection may start
  GeneratedLogFacts Facts;
};

// Charged minutes the whole log is planned to stay under, whatever its size.
inline constexpr std::uint64_t ChargedMinutesCeiling = 30000;

// A generator for a log of about plannedBytes, seeded with seed.
LogGenerator StartLogGenerator(std::uint64_t seed, std::uint64_t plannedBytes);
// Appends one whole connection (3 to 9 lines, CR LF each) to out and counts it in the facts.
void AppendConnection(LogGenerator& generator, std::string& out);
// Writes whole connections to file while they fit in size bytes; false on a write error.
bool WriteUsageLog(std::FILE* file, std::uint64_t size, std::uint64_t seed,
                   GeneratedLogFacts& facts);

}  // namespace tolrep
