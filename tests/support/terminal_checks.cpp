/*
 * Uses non-fatal expectations, so a run that fails several of these checks reports them all, not
 * just the first.
 */
#include "support/terminal_checks.h"

#include <gtest/gtest.h>

namespace tolrep::testing {

void ExpectEndedBySignalWithTerminalBack(const TerminalRun& run, int signal) {
  EXPECT_FALSE(run.End.Exited);
  EXPECT_EQ(run.End.Signal, signal);
  EXPECT_TRUE(run.CursorVisible);
  EXPECT_TRUE(run.CanonicalAtEnd);
  EXPECT_TRUE(run.EchoAtEnd);
  EXPECT_TRUE(run.Raw.ends_with("\x1b[?25h"));
}

}  // namespace tolrep::testing
