#pragma once
// Copying the short texts of a call (its fields, a record's texts) in moves of a fixed size.
#include <cstddef>
#include <cstring>

namespace tolrep {

// size bytes (at most 2 * Widest, Widest 16 or 32) from from to at, in moves of a fixed size
// that may overlap: a call of memcpy for each small field costs more than a row's other work.
// Reads only those bytes, and writes only those; returns at + size.
template <std::size_t Widest>
inline char* PutShortBytes(char* at, const char* from, std::size_t size) {
  static_assert(Widest == 16 || Widest == 32);
  if (Widest == 32 && size >= 32) {
    std::memcpy(at, from, Widest);
    std::memcpy(at + size - Widest, from + size - Widest, Widest);
  } else if (size >= 16) {
    std::memcpy(at, from, 16);
    std::memcpy(at + size - 16, from + size - 16, 16);
  } else if (size >= 8) {
    std::memcpy(at, from, 8);
    std::memcpy(at + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(at, from, 4);
    std::memcpy(at + size - 4, from + size - 4, 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) at[i] = from[i];
  }
  return at + size;
}

}  // namespace tolrep
