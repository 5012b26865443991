/*
 * Copies argv into a list and joins that into one command tail.
 */
#include "platform/arguments.h"

namespace tolrep {

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  // Skips argv[0], the program name; argc 0 gives an empty list.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

std::string ProgramCommandTail(int argc, const char* const* argv) {
  return JoinedArguments(ProgramArguments(argc, argv));
}

}  // namespace tolrep
