/*
 * Works out from a log's bytes, held whole in memory, what the log reader should give.
 * LinesByTheRules splits the bytes into lines, and MarkedLinesOf picks the marked ones from such a
 * list and builds the counter output expected beside them.
 */
#include "support/reference_lines.h"

#include "analysis/markers.h"
#include "text/text_rules.h"

namespace tolrep::testing {

std::vector<std::string> LinesByTheRules(const std::string& bytes) {
  constexpr char CarriageReturn = '\r';
  constexpr char LineFeed = '\n';
  constexpr char CtrlZ = '\x1a';
  std::vector<std::string> lines;
  std::size_t at = 0;
  bool ctrlZ = false;
  // Ctrl-Z at the start of a line adds no line, but after some text it ends that line: "a", CR LF,
  // "b", Ctrl-Z gives "a" and "b".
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
      // A CR straight after a line feed is text: "a", LF, CR, "b", CR LF is one line holding the
      // first four bytes.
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

MarkedLinesSeen MarkedLinesOf(const std::vector<std::string>& lines, bool anyNumber) {
  MarkedLinesSeen seen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const MarkedLineSeen line{i,
                              lines[i],
                              LineHas(lines[i], ConnectionMarker),
                              LineHas(lines[i], NumberMarker),
                              LineHas(lines[i], ElapsedMarker),
                              anyNumber && LineHas(lines[i], AnyNumberMarker)};
    if (line.Connection || line.Number || line.Elapsed || line.AnyNumber)
      seen.Lines.push_back(line);
    // Unmarked lines are counted on the console too.
    seen.Console += " " + std::to_string(i + 1) + " \r\n";
  }
  seen.LinesCounted = static_cast<std::int64_t>(lines.size());
  return seen;
}

}  // namespace tolrep::testing
