// The whole scan in one process: a generated log from a temporary file, a plain console and
// the report both on /dev/null. The per-byte cost of the program without its start and end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "analysis/scan_log.h"
#include "bench_logs.h"

namespace tolrep {
namespace {

void BM_ScanLog(benchmark::State& state) {
  static const BenchLog source = MakeBenchLog(16 * 1000 * 1000);
  static const std::string path = TemporaryLogFile(source.Text);
  if (path.empty()) {
    state.SkipWithError("cannot write the temporary log");
    return;
  }
  std::int64_t lineCount = 0;  // the last run's
  for (auto _ : state) {
    Console console;
    console.Fd = OpenNullDevice();
    StartConsole(console, ConsoleMode{});
    LogChannel log;
    OpenLog(log, path);
    ReportChannel report;
    OpenReport(report, OpenNullDevice());
    LineCounter counter;
    ScanLog(console, log, report, counter);
    lineCount = counter.LineCount;
    CloseReport(report);
    CloseLog(log);
    RestoreConsole(console);
    close(console.Fd);
  }
  if (static_cast<std::uint64_t>(lineCount) != source.Facts.Lines)
    state.SkipWithError("line count differs from the generator's");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(source.Text.size()));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(source.Facts.Lines));
}
BENCHMARK(BM_ScanLog)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolrep
