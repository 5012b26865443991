#pragma once
// The text fields a row takes from its lines (the system name from the connection line, the
// number from the number line), each worked out once per text of its line after the date and
// time: a log names the same few systems and numbers again and again, and only the date and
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

// A line's text after its date and time, and the plain field worked out from the whole line.
struct TailField {
  std::uint8_t TailSize = 0;  // 0: nothing held
  std::uint8_t Kind = 0;      // what else the field depended on (the call's status, for a number)
  std::uint8_t TextSize = 0;
  char Tail[TailMost];
  char Text[PlainFieldMost];
};

struct TailMemo {
  // By a hash of the tail, in pairs: a tail is held in one of two slots, and a new one takes
  // the place of the older of them.
  std::array<TailField, 64> Slots{};
  char Fresh[PlainFieldMost]{};  // a plain field worked out afresh
};

// A row's field as the memo has it, or as worked out afresh.
struct RowField {
  // Valid until the memo is next used. Where Plain, PlainFieldMost bytes may be read from its
  // first (those after the text are not the field's).
  std::string_view Text;
  bool Plain = false;  // IsPlainField(Text): it stands in the row as it is
};

// SystemOf(call), the same bytes, from names where its connection line's text was seen before.
RowField ShownSystemOf(TailMemo& names, const WalkCall& call);
// DialledNumberOf(call's number line, its status), the same way from numbers.
RowField DialledNumberFrom(TailMemo& numbers, const WalkCall& call);

}  // namespace tolrep
