#pragma once
// Reading a whole log through the log reader, as the tests of its line rules do: line by line,
// and as the scan reads it, marked lines only (what they are held against is in
// reference_lines.h).
#include <cstddef>
#include <string>
#include <vector>

#include "support/reference_lines.h"

namespace tolrep::testing {

// Every line of the file, read with blocks of blockSize bytes; a look-ahead that moves the
// position (a second LogAtEnd that answers otherwise) is a test failure.
std::vector<std::string> ReadAllLines(const std::string& path, std::size_t blockSize);

// The file read with ReadMarkedLine, blocks of blockSize bytes, counted on a plain console;
// elapsedInSearchOnly and listsAnyNumber as the reader's fields of those names.
MarkedLinesSeen ReadAllMarkedLines(const std::string& path, std::size_t blockSize,
                                   bool elapsedInSearchOnly = false, bool listsAnyNumber = false);

}  // namespace tolrep::testing
