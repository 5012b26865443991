#pragma once
// A test of two bytes a fixed distance apart, for the primitive sets' PairBits.
#include <cstddef>

namespace tolrep {

// Byte is a char, or the form in which a primitive set holds a byte to compare with (HoldByte).
template <class Byte>
struct BytePairOf {
  Byte First{};
  std::size_t Span = 0;  // how far after First's byte Last's stands
  Byte Last{};
};
using BytePair = BytePairOf<char>;

}  // namespace tolrep
