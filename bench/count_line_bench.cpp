// CountLine, once per log line, with the console writing to /dev/null: plain (redirected
// output, every count written) and smart (the screen model drawn at most once a frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench_logs.h"
#include "output/console.h"
#include "output/progress_display.h"

namespace tolrep {
namespace {

void BM_CountLine(benchmark::State& state) {
  const bool smart = state.range(0) != 0;
  Console console;
  if (!StartNullConsole(console, smart)) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  LineCounter counter;
  for (auto _ : state) CountLine(console, counter);
  RestoreConsole(console);
  close(console.Fd);
  state.SetLabel(smart ? "smart" : "plain");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CountLine)->Arg(0)->Arg(1);

}  // namespace
}  // namespace tolrep
