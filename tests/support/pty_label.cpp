/*
 * Fails the running test without stopping it when TOLREP_NO_PTY holds text; unset and empty both
 * pass.
 */
#include "support/pty_label.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tolrep::testing {

void NotePseudoTerminal() {
  const char* const noPty = std::getenv("TOLREP_NO_PTY");
  if (noPty != nullptr && *noPty != '\0') {
    ADD_FAILURE() << "this test opens a pseudo-terminal: add it to the pty list in "
                     "tests/CMakeLists.txt";
  }
}

}  // namespace tolrep::testing
