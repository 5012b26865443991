// PassLines over a generated log held in memory, in blocks of the reader's size, on each scan
// path the processor has; and CountLines, the counter's bulk step, plain and smart.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>

#include "analysis/byte_scan.h"
#include "analysis/log_reader.h"
#include "bench_logs.h"
#include "output/console.h"
#include "output/progress_display.h"

namespace tolrep {
namespace {

void BM_PassLines(benchmark::State& state) {
  static const BenchLog source = MakeBenchLog(16 * 1000 * 1000);
  const auto path = static_cast<ScanPath>(state.range(0));
  const ScanPath before = CurrentScanPath();
  if (!UseScanPath(path)) {
    state.SkipWithError("the processor lacks this path");
    return;
  }
  static LinePass pass;
  const char* const text = source.Text.data();
  const std::size_t size = source.Text.size();
  std::size_t lines = 0;
  for (auto _ : state) {
    lines = 0;
    std::size_t at = 0;
    while (at < size) {
      const std::size_t blockEnd = std::min(size, (at / LogBlockSize + 1) * LogBlockSize);
      PassLines(text + at, text + blockEnd, pass);
      lines += pass.Lines;
      if (pass.Lines != 0) {
        at += pass.Stop;
      } else {  // the line across the block's end: passed over here, as the rules would read it
        at = source.Text.find("\r\n", at) + 2;
        ++lines;
      }
    }
    benchmark::DoNotOptimize(lines);
  }
  UseScanPath(before);
  if (lines != source.Facts.Lines) state.SkipWithError("line count differs from the generator's");
  state.SetLabel(ScanPathName(path));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines));
}
BENCHMARK(BM_PassLines)
    ->Arg(static_cast<int>(ScanPath::Plain))
    ->Arg(static_cast<int>(ScanPath::Sse2))
    ->Arg(static_cast<int>(ScanPath::Avx2))
    ->Arg(static_cast<int>(ScanPath::Avx512))
    ->Unit(benchmark::kMillisecond);

void BM_CountLines(benchmark::State& state) {
  const bool smart = state.range(0) != 0;
  Console console;
  if (!StartNullConsole(console, smart)) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  LineCounter counter;
  constexpr std::int64_t Bulk = 400;  // about the lines of one pass
  for (auto _ : state) CountLines(console, counter, Bulk);
  RestoreConsole(console);
  close(console.Fd);
  state.SetLabel(smart ? "smart, 400 at a time" : "plain, 400 at a time");
  state.SetItemsProcessed(state.iterations() * Bulk);
}
BENCHMARK(BM_CountLines)->Arg(0)->Arg(1);

}  // namespace
}  // namespace tolrep
