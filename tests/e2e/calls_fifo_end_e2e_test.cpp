// tolrep-calls -o onto a FIFO, ended by SIGTERM where it waits on the FIFO: in the open, before
// any reader came, and in a write that a reader who reads no more never lets end. The run ends
// by the signal (status 128+15) in both, never hangs, nor says the open was interrupted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/file_fixtures.h"
#include "support/piped_run.h"

namespace tolrep {
namespace {

using testing::ReadWholeFile;
using testing::TempDir;
using testing::WriteWholeFile;

// Number lines enough that their rows fill a pipe many times over.
std::string ManyRowsLog() {
  std::string log = "93-07-02  19:13:02  Connected with : ACME BBS\r\n";
  for (int i = 0; i < 200000; ++i) log += "93-07-02  19:20:00  ++ At phone #  : 555-0102\r\n";
  return log;
}

TEST(CallsFifoEndEndToEnd, AnEndSignalEndsARunThatWaitsOnItsFifo) {
  TempDir dir;
  WriteWholeFile(dir / "MANY.USE", ManyRowsLog());
  struct Case {
    const char* What;
    std::string Wait;  // shell lines run once the program started, before the signal
  };
  // The watchdog only stops a run that hangs, so that the test fails instead of hanging too.
  const std::vector<Case> cases = {
      {"in the open", "until grep -q wait_for_partner /proc/$pid/wchan 2>/dev/null; do :; done\n"},
      {"in a write", "exec 3<F; head -c 1 <&3 >/dev/null\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string script = "rm -f F; mkfifo F\n\"$CALLS\" -o F MANY.USE 2>ERR & pid=$!\n" +
                               c.Wait +
                               "kill -TERM $pid\n"
                               "(sleep 60; kill -KILL $pid) >/dev/null 2>&1 & watchdog=$!\n"
                               "wait $pid; status=$?\nkill $watchdog 2>/dev/null\n"
                               "echo $status\n";
    const std::string line = "CALLS='" + std::string(TOLREP_CALLS_BINARY) + "'; " + script;
    const PipedRun run = RunProgramPiped("/bin/sh", {"-c", line}, {}, dir.Path, 120000);
    EXPECT_EQ(run.Output, "143\n") << ReadWholeFile(dir / "ERR");
    EXPECT_EQ(ReadWholeFile(dir / "ERR"), "");
  }
}

}  // namespace
}  // namespace tolrep
