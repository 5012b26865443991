#include "support/usage_text.h"

namespace tolrep::testing {

// A function's own value, so that constants of other files may be built from it.
const std::vector<std::string>& UsageRows() {
  static const std::vector<std::string> rows = {
      "Program Usage:  TOLREP INFILE OUTFILE",
      "     Examples:  TOLREP TELIX.USE TOLREP.TXT",
      "                TOLREP C:\\TELIX\\TELIX.USE TOLREP.TXT",
      "",
      "Program End",
  };
  return rows;
}

std::string UsageText() {
  std::string text;
  for (const std::string& row : UsageRows()) text += row + "\r\n";
  return text;
}

}  // namespace tolrep::testing
