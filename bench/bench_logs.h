#pragma once
// Generated usage logs for the micro-benchmarks, in memory and as temporary files.
#include <cstdint>
#include <string>
#include <vector>

#include "log_generator.h"
#include "output/console.h"

namespace tolrep {

// A generated log of about bytes, with what it holds.
struct BenchLog {
  std::string Text;
  GeneratedLogFacts Facts;
};

BenchLog MakeBenchLog(std::uint64_t bytes);
// The log's lines without their CR LF.
std::vector<std::string> SplitBenchLog(const std::string& text);

// A temporary file holding text; removed when the benchmark program ends.
std::string TemporaryLogFile(const std::string& text);
// Opens /dev/null for writing; -1 when it cannot be opened.
int OpenNullDevice();
// Starts console on /dev/null, drawn as on a terminal when smart, else plain; false when
// /dev/null cannot be opened.
bool StartNullConsole(Console& console, bool smart);

}  // namespace tolrep
