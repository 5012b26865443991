// The terminal facts that read alike on every system: TERM and NO_COLOR from the environment,
// and when the failure report waits for a key. Whether standard input and output are a
// terminal is each system's own test (StandardInputIsTerminal, StandardOutputIsTerminal).
#include "platform/terminal_facts.h"

#include <cstdlib>

namespace tolrep {

TerminalFacts ReadTerminalFacts() {
  TerminalFacts facts;
  facts.OutputIsTerminal = StandardOutputIsTerminal();
  facts.InputIsTerminal = StandardInputIsTerminal();
  if (const char* term = std::getenv("TERM")) {
    facts.TermSet = true;
    facts.Term = term;
  }
  const char* noColour = std::getenv("NO_COLOR");
  facts.NoColour = noColour != nullptr && noColour[0] != '\0';
  return facts;
}

bool KeyWaitWanted(const TerminalFacts& facts) {
  return facts.InputIsTerminal && facts.OutputIsTerminal;
}

}  // namespace tolrep
