#pragma once
// The text fields a row takes from its lines, the system name from the connection line and the
// number from the number line, worked out once per pair of texts of those lines after their date
// and time: a log names the same few systems and numbers again and again, and only the date and
// time before them change.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/call_walk.h"
#include "calls/plain_bytes.h"

namespace tolrep {

// The longest tail held.
inline constexpr std::size_t TailMost = 64;
// Room for "system,number" of two plain fields, and more for a copy in moves of 16 bytes.
inline constexpr std::size_t PairRoom = 80;
static_assert(PairRoom >= 2 * PlainFieldMost + 1 + 15);

// The tails of a connection line and a number line, and "system,number" worked out from them.
struct PairField {
  std::uint8_t NameTailSize = 0;  // 0: nothing held
  std::uint8_t NumberTailSize = 0;
  std::uint8_t Kind = 0;  // what else the number depended on: the call's status
  std::uint8_t TextSize = 0;
  char NameTail[TailMost];
  char NumberTail[TailMost];
  char Text[PairRoom];
};

struct PairMemo {
  // By a hash of the tails, in pairs: tails are held in one of two slots, and new ones take the
  // place of the older of them.
  std::array<PairField, 64> Slots{};
  char Fresh[PairRoom]{};  // a pair worked out afresh
};

// "system,number" of a call's row: SystemOf(call) and DialledNumberOf(its number line, its
// status), the same bytes, joined by a comma, where both are plain (IsPlainField); Plain false,
// and no text, where one needs care. PairRoom bytes may be read from the text's first (those
// after it are not the row's). Valid until the memo is next used.
struct RowPair {
  std::string_view Text;
  bool Plain = false;
};
RowPair SystemAndNumberOf(PairMemo& memo, const WalkCall& call);

}  // namespace tolrep
