// The DOS name rules that hold on every system: which characters DOS refuses, what a drive
// designator and a wildcard look like.
#include <algorithm>

#include "platform/dos_names.h"
#include "text/text_rules.h"

namespace tolrep {

bool HasDriveDesignator(std::string_view name) {
  const char letter = name.empty() ? '\0' : UpperCasedLetter(name[0]);
  const bool isLetter = letter >= 'A' && letter <= 'Z';
  return name.size() >= 2 && isLetter && name[1] == ':';
}

bool HasBadNameCharacter(std::string_view name) {
  static constexpr std::string_view Refused = "\"+,:;<=>[]|";
  if (HasDriveDesignator(name)) name.remove_prefix(2);
  return std::any_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || Refused.find(c) != std::string_view::npos;
  });
}

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

}  // namespace tolrep
