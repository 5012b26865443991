#include "platform/arguments.h"

#include <windows.h>

// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include <algorithm>
#include <string_view>

#include "platform/windows/wide_text.h"

namespace tolrep {

// The byte argv is not used: its ANSI code page turns a character it lacks into "?", which
// the name rules would take for a wildcard.
std::vector<std::string> ProgramArguments(int, const char* const*) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8Name(wide[i]));
  LocalFree(wide);
  return arguments;
}

// The program's name ends at the double quote that closes it when it starts with one, else at
// the first blank or tab; the blanks and tabs after it only separate it from the tail.
std::string ProgramCommandTail(int, const char* const*) {
  constexpr std::wstring_view Separators = L" \t";
  const std::wstring_view line = GetCommandLineW();
  std::size_t end = 0;
  if (!line.empty() && line.front() == L'"') {
    end = line.find(L'"', 1);
    end = end == std::wstring_view::npos ? line.size() : end + 1;
  } else {
    end = std::min(line.find_first_of(Separators), line.size());
  }
  const std::size_t tail = std::min(line.find_first_not_of(Separators, end), line.size());
  return Utf8Name(line.substr(tail));
}

}  // namespace tolrep
