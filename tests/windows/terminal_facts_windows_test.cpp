// How the console is shown on Windows: a console needs no TERM, TERM=dumb still asks for plain
// output, NO_COLOR drops the colours, and output that is no console (NUL, a file, a pipe) is
// plain.
#include <gtest/gtest.h>

#include "platform/terminal_facts.h"

namespace tolrep {
namespace {

TEST(WindowsConsoleMode, AConsoleIsSmartWithoutTermUnlessDumb) {
  struct Case {
    bool console;
    const char* term;  // nullptr: TERM not set
    bool noColour;
    bool smart, colour;
  };
  const Case cases[] = {
      {true, nullptr, false, true, true},    {true, "xterm", false, true, true},
      {true, "dumb", false, false, false},   {true, nullptr, true, true, false},
      {false, nullptr, false, false, false}, {false, "xterm", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.console << " " << (c.term ? c.term : "-") << " " << c.noColour);
    TerminalFacts facts;
    facts.OutputIsTerminal = c.console;
    facts.TermSet = c.term != nullptr;
    facts.Term = c.term != nullptr ? c.term : "";
    facts.NoColour = c.noColour;
    const ConsoleMode mode = DecideConsoleMode(facts);
    EXPECT_EQ(mode.Smart, c.smart);
    EXPECT_EQ(mode.Colour, c.colour);
  }
}

}  // namespace
}  // namespace tolrep
