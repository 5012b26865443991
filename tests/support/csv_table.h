#pragma once
// A CSV file (RFC 4180: quoted fields, doubled quotes, CR LF records) read into rows of
// fields, for the tests that check what tolrep-calls writes.
#include <string>
#include <vector>

namespace tolrep::testing {

using CsvRow = std::vector<std::string>;

// The records of text; false (and what was read up to there) when a record does not end in
// CR LF or a quoted field is not closed.
bool ReadCsv(const std::string& text, std::vector<CsvRow>& rows);

}  // namespace tolrep::testing
