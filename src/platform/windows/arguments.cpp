#include "platform/arguments.h"

#include <windows.h>

// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include "platform/windows/wide_text.h"

namespace tolrep {

// The byte argv is not used: its ANSI code page turns a character it lacks into "?", which
// the name rules would take for a wildcard.
std::vector<std::string> ProgramArguments(int, const char* const*) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Cp437Name(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace tolrep
