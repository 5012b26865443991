// ReadLogLine over a whole generated log in a temporary file (in the page cache after the
// first pass), at the reader's own block size and at a few others.
#include <benchmark/benchmark.h>

#include "analysis/log_reader.h"
#include "bench_logs.h"

namespace tolrep {
namespace {

const BenchLog& ReaderLog() {
  static const BenchLog log = MakeBenchLog(16 * 1000 * 1000);
  return log;
}

void BM_ReadLogLine(benchmark::State& state) {
  const BenchLog& source = ReaderLog();
  static const std::string path = TemporaryLogFile(source.Text);
  if (path.empty()) {
    state.SkipWithError("cannot write the temporary log");
    return;
  }
  std::string line;
  std::uint64_t lines = 0;
  for (auto _ : state) {
    LogChannel log;
    log.BlockSize = static_cast<std::size_t>(state.range(0));
    OpenLog(log, path);
    lines = 0;
    while (!LogAtEnd(log)) {
      ReadLogLine(log, line);
      benchmark::DoNotOptimize(line.data());
      ++lines;
    }
    CloseLog(log);
  }
  if (lines != source.Facts.Lines) state.SkipWithError("line count differs from the generator's");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(source.Text.size()));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines));
}
BENCHMARK(BM_ReadLogLine)->Arg(512)->Arg(LogBlockSize)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolrep
