#include "support/reference_lines.h"

#include "text/text_rules.h"

namespace tolrep::testing {

std::vector<std::string> LinesByTheRules(const std::string& bytes) {
  constexpr char CarriageReturn = '\r';
  constexpr char LineFeed = '\n';
  constexpr char CtrlZ = '\x1a';
  std::vector<std::string> lines;
  std::size_t at = 0;
  bool ctrlZ = false;
  while (!ctrlZ && at < bytes.size() && bytes[at] != CtrlZ) {
    std::string line;
    bool afterStoredLineFeed = false;
    while (at < bytes.size()) {
      const char c = bytes[at];
      if (c == CtrlZ) {
        ctrlZ = true;
        break;
      }
      ++at;
      if (c == CarriageReturn && !afterStoredLineFeed) {
        if (at < bytes.size() && bytes[at] == LineFeed) ++at;
        break;
      }
      if (c != '\0' && line.size() < MaxTextLength) line += c;
      afterStoredLineFeed = c == LineFeed;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace tolrep::testing
