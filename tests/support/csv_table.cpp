/*
 * Parses CSV text in one pass with a single index that only moves forward, building a field, then
 * a row, then appending the finished row.
 */
#include "support/csv_table.h"

namespace tolrep::testing {

bool ReadCsv(const std::string& text, std::vector<CsvRow>& rows) {
  rows.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    CsvRow row;
    for (;;) {
      std::string field;
      if (at < text.size() && text[at] == '"') {
        ++at;
        for (;;) {
          if (at >= text.size()) return false;
          if (text[at] == '"') {
            // Two quotes inside a quoted field stand for one: "a""b" reads as a"b.
            if (at + 1 < text.size() && text[at + 1] == '"') {
              field.push_back('"');
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          field.push_back(text[at++]);
        }
      } else {
        while (at < text.size() && text[at] != ',' && text[at] != '\r' && text[at] != '\n') {
          field.push_back(text[at++]);
        }
      }
      row.push_back(field);
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      // A lone CR or LF, text after a closing quote and the end of the text all fail here.
      if (text.compare(at, 2, "\r\n") != 0) return false;
      at += 2;
      break;
    }
    rows.push_back(row);
  }
  return true;
}

}  // namespace tolrep::testing
