#pragma once
// The whole run of tolrep-calls, from its arguments to its exit status.
#include <string>
#include <vector>

namespace tolrep {

inline constexpr int CallsSucceeded = 0;
inline constexpr int CallsFileFailed = 1;   // a file could not be read or written
inline constexpr int CallsBadCommand = 2;   // a bad option or date

// The usage text that --help shows and a bad command line points to.
std::string CallsUsageText();

// One run on the arguments after the program's name; returns the exit status.
int RunCalls(const std::vector<std::string>& arguments);

}  // namespace tolrep
