#pragma once
// The pty label: tests that open a pseudo-terminal are named in tests/CMakeLists.txt, which
// labels them pty beside unit or cli and runs the others with TOLREP_NO_PTY set.
namespace tolrep::testing {

// Called wherever the test support opens a pseudo-terminal: with TOLREP_NO_PTY set and not
// empty the running test fails, since the pty list in tests/CMakeLists.txt does not name it.
void NotePseudoTerminal();

}  // namespace tolrep::testing
