#pragma once
// The program's arguments as the run sees them: code page 437 bytes, one string per argument.
#include <string>
#include <vector>

namespace tolrep {

// The arguments after the program's name. Where the system hands them over as bytes, argv as
// it is. Where it keeps the command line as wide text, that text split by the system's rules
// and turned into code page 437; a character that code page cannot hold becomes the control
// byte SUB (1Ah), so the name holding it is refused as "Bad file name".
std::vector<std::string> ProgramArguments(int argc, const char* const* argv);

}  // namespace tolrep
