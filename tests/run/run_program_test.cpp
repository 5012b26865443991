#include "run/run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/arguments.h"
#include "run/run_values.h"
#include "text/text_rules.h"

namespace tolrep {
namespace {

TEST(FormCommandTail, JoinsArgumentsAndUpperCasesOnlyTheShownTail) {
  struct Case {
    std::vector<std::string> arguments;
    const char *commandTail, *typedTail;
  };
  const Case cases[] = {
      {{}, "", ""},
      {{"  ", " "}, "", ""},
      {{"telix.use", "report.exe"}, "TELIX.USE REPORT.EXE", "telix.use report.exe"},
      {{"  log1", "out1", "xtra  "}, "LOG1 OUT1 XTRA  ", "log1 out1 xtra  "},
      {{"caf\xe9.use", "o"}, "CAF\xe9.USE O", "caf\xe9.use o"},
      // An argument with a blank between other characters was one name to the shell.
      {{"my log.use", "out.txt"}, "\"MY LOG.USE\" OUT.TXT", "\"my log.use\" out.txt"},
      {{"log", "out1   x.txt"}, "LOG \"OUT1   X.TXT\"", "log \"out1   x.txt\""},
      {{" a b ", "o"}, "\" A B \" O", "\" a b \" o"},
      // One holding a double quote is refused for it, whatever it holds besides.
      {{"a\" b", "o"}, "A\" B O", "a\" b o"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typedTail);
    RunValues run;
    FormCommandTail(JoinedArguments(c.arguments), run);
    EXPECT_EQ(run.CommandTail, c.typedTail);
    EXPECT_EQ(UpperCased(run.CommandTail), c.commandTail);
  }
}

}  // namespace
}  // namespace tolrep
