#include "support/pty_label.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tolrep::testing {

void NotePseudoTerminal() {
  if (std::getenv("TOLREP_NO_PTY") != nullptr) {
    ADD_FAILURE() << "this test opens a pseudo-terminal: add it to the pty list in "
                     "tests/CMakeLists.txt";
  }
}

}  // namespace tolrep::testing
