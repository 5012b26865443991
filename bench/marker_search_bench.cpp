// The marker tests the scan makes on every line, over the lines of a generated log: each
// marker alone, the three one after the other, and the one pass that finds all three.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "analysis/markers.h"
#include "bench_logs.h"

namespace tolrep {
namespace {

const std::vector<std::string>& TypicalLines() {
  static const std::vector<std::string> lines = SplitBenchLog(MakeBenchLog(2 * 1000 * 1000).Text);
  return lines;
}

std::int64_t BytesOf(const std::vector<std::string>& lines) {
  std::int64_t bytes = 0;
  for (const std::string& line : lines) bytes += static_cast<std::int64_t>(line.size());
  return bytes;
}

constexpr std::array<std::string_view, 3> ScanMarkers{ConnectionMarker, NumberMarker,
                                                      ElapsedMarker};

// range(0): 0..2 one marker of ScanMarkers, 3 all three one after the other, 4 all three in
// the one pass the scan uses.
void BM_MarkerSearch(benchmark::State& state) {
  const std::vector<std::string>& lines = TypicalLines();
  const auto which = static_cast<std::size_t>(state.range(0));
  std::int64_t hits = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      if (which < ScanMarkers.size()) {
        hits += LineHas(line, ScanMarkers[which]);
      } else if (which == ScanMarkers.size()) {
        for (const std::string_view marker : ScanMarkers) hits += LineHas(line, marker);
      } else {
        LineMarkers found;
        FindMarkers(line, found);
        hits += found.Connection + found.Number + found.Elapsed;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetLabel(which < ScanMarkers.size()    ? std::string(ScanMarkers[which])
                 : which == ScanMarkers.size() ? "all three"
                                               : "all three, one pass");
  state.SetBytesProcessed(state.iterations() * BytesOf(lines));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_MarkerSearch)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolrep
