#pragma once
// The log's line rules read one byte at a time, the plain reading that the log reader's
// block-wise scans are held against (by its tests and by the fuzz target). Needs no test
// framework.
#include <string>
#include <vector>

namespace tolrep::testing {

// The lines of a log's bytes: CR ends a line and takes an LF right after it; an LF is stored,
// and so is a CR right after a stored LF; NUL is dropped; a line keeps its first
// MaxTextLength characters; Ctrl-Z ends everything (the line it cuts still counts).
std::vector<std::string> LinesByTheRules(const std::string& bytes);

}  // namespace tolrep::testing
