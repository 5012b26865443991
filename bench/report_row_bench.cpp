// WriteReportRow with the fields of a typical call, into a report channel on /dev/null.
#include <benchmark/benchmark.h>

#include "bench_logs.h"
#include "output/report_channel.h"
#include "output/report_layout.h"

namespace tolrep {
namespace {

void BM_WriteReportRow(benchmark::State& state) {
  ReportChannel report;
  const int fd = OpenNullDevice();
  if (fd < 0) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  OpenReport(report, fd);
  std::int64_t callCount = 0;
  for (auto _ : state) {
    WriteReportRow(report, ++callCount, "07/02/93", "The Software Excha", "212 555-0100",
                   " 7:13 PM", " 18", "00:17:59");
  }
  CloseReport(report);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteReportRow);

}  // namespace
}  // namespace tolrep
