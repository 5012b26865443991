#pragma once
// A test of two bytes a fixed distance apart, for the primitive sets' PairBits.
#include <cstddef>

namespace tolrep {

struct BytePair {
  char First = 0;
  std::size_t Span = 0;  // how far after First's byte Last's stands
  char Last = 0;
};

}  // namespace tolrep
