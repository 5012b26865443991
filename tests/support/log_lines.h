#pragma once
// Reading a whole log through the log reader, as the tests of its line rules do.
#include <cstddef>
#include <string>
#include <vector>

namespace tolrep::testing {

// Every line of the file, read with blocks of blockSize bytes; a look-ahead that moves the
// position (a second LogAtEnd that answers otherwise) is a test failure.
std::vector<std::string> ReadAllLines(const std::string& path, std::size_t blockSize);

}  // namespace tolrep::testing
