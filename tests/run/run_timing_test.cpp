#include "run/run_timing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/failure_report.h"
#include "run/run_program.h"

namespace tolrep {
namespace {

TEST(ComputeRunSeconds, SameMinuteNextMinuteAndMidnight) {
  struct Case {
    const char *start, *end, *seconds;
  };
  const Case cases[] = {
      {"10:00:05", "10:00:05", "0"},
      {"10:00:05", "10:00:09", "4"},
      {"10:59:30", "11:00:10", "40"},
      {"10:10:50", "10:12:05", "75"},
      {"23:59:58", "00:00:03", "5"},    // past midnight
      {"23:59:58", "24:00:00", "2"},    // the last half second of the day reads 24:00:00
      {"24:00:00", "00:00:01", "1"},
      {"08:00:00", "17:06:40", "32800"},  // past the 16-bit range, still right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " to " + c.end);
    RunValues run;
    run.StartTime = c.start;
    run.EndTime = c.end;
    ComputeRunSeconds(run);
    EXPECT_EQ(run.RunSeconds, c.seconds);
  }
}

TEST(FormCommandTail, JoinsArgumentsAndUpperCasesOnlyTheShownTail) {
  struct Case {
    std::vector<const char*> argv;
    const char *commandTail, *typedTail;
  };
  const Case cases[] = {
      {{"tolrep"}, "", ""},
      {{"tolrep", "  ", " "}, "", ""},
      {{"tolrep", "telix.use", "report.exe"}, "TELIX.USE REPORT.EXE", "telix.use report.exe"},
      {{"tolrep", "  log1", "out1", "xtra  "}, "LOG1 OUT1 XTRA  ", "log1 out1 xtra  "},
      {{"tolrep", "caf\xe9.use", "o"}, "CAF\xe9.USE O", "caf\xe9.use o"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typedTail);
    RunValues run;
    FormCommandTail(static_cast<int>(c.argv.size()), c.argv.data(), run);
    EXPECT_EQ(run.CommandTail, c.commandTail);
  }
  RunValues run;
  const char* argv[] = {"tolrep", "  log1", "out1", "xtra  "};
  FormCommandTail(4, argv, run);
  EXPECT_EQ(run.TypedTail, "log1 out1 xtra  ");
}

TEST(FailureText, MessageModuleAndAddressInUpperCaseHex) {
  EXPECT_EQ(FailureText(RunFailure{"File not found", 0x0F4C, 0x006D}),
            "File not found in module TOLREP   at address 0F4C:006D");
  EXPECT_EQ(FailureText(RunFailure{"Overflow", 0xABCD, 0x0001}),
            "Overflow in module TOLREP   at address ABCD:0001");
}

TEST(FailRun, CarriesTheMessageAndWhereItHappened) {
  const int line = __LINE__ + 2;
  try {
    FailRun("Disk full");
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.Message, "Disk full");
    EXPECT_EQ(failure.Offset, line);
    EXPECT_NE(failure.Segment, 0);
    return;
  }
  ADD_FAILURE() << "FailRun returned";
}

}  // namespace
}  // namespace tolrep
