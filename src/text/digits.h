#pragma once
// Decimal digits: the one test for a digit character and the one loop that writes an
// integer's digits, shared by the text rules and the print channels' integer items.
#include <cstdint>

namespace tolrep {

// One of the characters 0 to 9.
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The magnitude of n as unsigned, so that the most negative value needs no special case.
constexpr std::uint64_t Magnitude(std::int64_t n) {
  return n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

// Writes the decimal digits of magnitude (at least one, no sign) so that the last stands just
// before end, and returns where the first stands. Up to 20 characters before end are written.
inline char* PutDigitsBefore(char* end, std::uint64_t magnitude) {
  do {
    *--end = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  return end;
}

}  // namespace tolrep
