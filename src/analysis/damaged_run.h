#pragma once
// The run of damaged lines that the reader only counts, 64 bytes at a time, written once over
// the primitives of a set (analysis/scan_set_plain.h and its siblings) as the other scans are
// (analysis/chunk_masks.h). Included only by the files that compile the paths.
#include <cstddef>
#include <cstdint>

#include "analysis/log_reader.h"
#include "analysis/markers.h"

namespace tolrep {

namespace damaged {

inline constexpr std::size_t ChunkBytes = 64;

// What 64 bytes hold for the run: bit i for byte i.
struct RunMasks {
  std::uint64_t LineEnds = 0;   // CR
  std::uint64_t LineFeeds = 0;  // LF
  std::uint64_t Nuls = 0;
  std::uint64_t Stops = 0;  // Ctrl-Z or a marker's first byte
};

template <class Set>
[[gnu::always_inline]] inline RunMasks FindRunMasks(Set set, const char* p) {
  RunMasks found;
  const FirstBytes& first = MarkerFirstBytes;
  for (std::size_t part = 0; part < ChunkBytes / Set::Width; ++part) {
    const char* const at = p + part * Set::Width;
    const std::size_t shift = part * Set::Width;
    found.LineEnds |= EqualBits(set, at, '\r') << shift;
    found.LineFeeds |= EqualBits(set, at, '\n') << shift;
    found.Nuls |= EqualBits(set, at, '\0') << shift;
    found.Stops |= AnyOfBits(set, at, EndOfFileMark, first.Bytes[0], first.Bytes[1], first.Bytes[2])
                   << shift;
  }
  return found;
}

}  // namespace damaged

// SkipDamagedRun's steps (see analysis/byte_scan.h).
template <class Set>
[[gnu::always_inline]] inline std::size_t SkipDamagedRunWith(Set set, const char* begin,
                                                             const char* end, const char*& next) {
  using damaged::ChunkBytes;
  std::size_t lines = 0;
  const char* lineStart = begin;
  const char* p = begin;
  std::uint64_t nulSeen = 0;   // 1 when the line being looked at holds a NUL so far
  std::uint64_t crBefore = 0;  // 1 when the byte before p is a CR
  char tail[ChunkBytes];
  for (;;) {
    const std::ptrdiff_t left = end - p;
    if (left <= 1) break;
    damaged::RunMasks masks;
    std::uint64_t inRange = ~std::uint64_t{0};
    if (left > static_cast<std::ptrdiff_t>(ChunkBytes)) {
      masks = damaged::FindRunMasks(set, p);
    } else {
      // The last bytes, in a copy where the bytes past end stop the run; a CR at end's last
      // byte ends no line taken (whether an LF follows it is not known).
      for (std::size_t i = 0; i < ChunkBytes; ++i)
        tail[i] = static_cast<std::ptrdiff_t>(i) < left ? p[i] : EndOfFileMark;
      masks = damaged::FindRunMasks(set, tail);
      inRange = ~(~std::uint64_t{0} << (left - 1));
      masks.LineEnds &= inRange;
    }
    const std::uint64_t pairFeeds = (masks.LineEnds << 1) | crBefore;
    const std::uint64_t stops = masks.Stops | (masks.LineFeeds & ~pairFeeds) | ~inRange;
    // Whether a NUL comes before each CR since the CR before it: a NUL sets the state, a CR
    // clears it and every other byte keeps it, so adding the NULs to the bytes that are no CR
    // carries it from each NUL up to the next CR, where the sum's bit is the state.
    const std::uint64_t keep = ~masks.LineEnds;
    std::uint64_t sum = 0;
    const bool carryOfBytes = __builtin_add_overflow(masks.Nuls, keep, &sum);
    const bool carry = __builtin_add_overflow(sum, nulSeen, &sum) || carryOfBytes;
    const std::uint64_t clean = masks.LineEnds & ~sum;
    const std::uint64_t ends = stops | clean;
    const std::uint64_t taken = ends == 0 ? masks.LineEnds : masks.LineEnds & ((ends & -ends) - 1);
    if (taken != 0) {
      lines += static_cast<std::size_t>(CountBits(set, taken));
      const std::size_t last = 63 - static_cast<std::size_t>(__builtin_clzll(taken));
      lineStart = p + last + 1 + (p[last + 1] == '\n' ? 1 : 0);
    }
    if (ends != 0) break;
    nulSeen = carry ? 1 : 0;
    crBefore = masks.LineEnds >> 63;
    p += ChunkBytes;
  }
  next = lineStart;
  return lines;
}

}  // namespace tolrep
