// The command tail of a system that hands over its arguments split, as every system does it.
#include "platform/arguments.h"

namespace tolrep {

namespace {

// A blank with another character before and after it somewhere in the argument.
bool HoldsInnerBlank(const std::string& argument) {
  const auto first = argument.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const auto last = argument.find_last_not_of(' ');
  return argument.find(' ', first) < last;
}

}  // namespace

std::string JoinedArguments(const std::vector<std::string>& arguments) {
  std::string joined;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) joined += ' ';
    const std::string& argument = arguments[i];
    const bool quoted = HoldsInnerBlank(argument) && argument.find('"') == std::string::npos;
    if (quoted) joined += '"';
    joined += argument;
    if (quoted) joined += '"';
  }
  return joined;
}

}  // namespace tolrep
