#include "calls/tail_memo.h"

#include <cstring>
#include <tuple>

#include "calls/call_fields.h"

namespace tolrep {

namespace {

// "yy-mm-dd  hh:mm:ss  ": what comes before a line's marker.
constexpr std::size_t StampSize = 20;
// The shortest tail held: the hash takes its last eight bytes.
constexpr std::size_t ShortestTail = 8;

// True when no byte of the line's first StampSize bytes is a or b.
bool StampLacks(const char* line, char a, char b) {
#if defined(TOLREP_PLAIN_BYTES_SSE2)
  using plain_bytes::Load16;
  const auto either = [a, b](__m128i bytes) {
    return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(a)),
                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8(b)));
  };
  return _mm_movemask_epi8(_mm_or_si128(either(Load16(line)), either(Load16(line + 4)))) == 0;
#else
  using namespace plain_bytes;
  const auto either = [a, b](std::uint64_t word) {
    return AnyZeroByte(word ^ (Ones * static_cast<unsigned char>(a))) |
           AnyZeroByte(word ^ (Ones * static_cast<unsigned char>(b)));
  };
  return (either(WordAt(line)) | either(WordAt(line + 8)) | either(WordAt(line + 12))) == 0;
#endif
}

// True when field lies after the stamp of line, or outside line altogether (a literal).
bool LiesPastStamp(std::string_view line, std::string_view field) {
  const auto at = reinterpret_cast<std::uintptr_t>(field.data());
  const auto begin = reinterpret_cast<std::uintptr_t>(line.data());
  return at < begin || at >= begin + StampSize;
}

// The first of the two slots a tail may be held in.
std::size_t PairOf(std::string_view tail, std::uint8_t kind) {
  const std::uint64_t last = plain_bytes::WordAt(tail.data() + tail.size() - 8);
  const std::uint64_t key = last ^ (tail.size() << 1) ^ kind;
  constexpr int PairBits = 5;
  static_assert(std::tuple_size_v<decltype(TailMemo::Slots)> == 2u << PairBits);
  return 2 * static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - PairBits));
}

// A field worked out afresh; a plain one is copied where PlainFieldMost bytes can be read.
RowField Fresh(TailMemo& memo, std::string_view text) {
  if (!IsPlainField(text)) return {text, false};
  if (!text.empty()) std::memcpy(memo.Fresh, text.data(), text.size());
  return {{memo.Fresh, text.size()}, true};
}

// The field of a line from the memo, or worked out by work and held when it is the tail's.
template <typename Work>
RowField FieldOf(TailMemo& memo, std::string_view line, std::uint8_t kind, Work work) {
  const std::string_view tail = line.substr(StampSize);
  const std::size_t pair = PairOf(tail, kind);
  for (std::size_t at = pair; at < pair + 2; ++at) {
    const TailField& held = memo.Slots[at];
    if (held.TailSize == tail.size() && held.Kind == kind &&
        SameBytes(held.Tail, tail.data(), tail.size())) {
      return {{held.Text, held.TextSize}, true};
    }
  }
  const std::string_view field = work();
  // Held: plain fields of the tail. An empty field may come from the stamp (where its line
  // has no marker), and a field that needs care is rare.
  if (tail.size() > TailMost || field.empty() || !LiesPastStamp(line, field) ||
      !IsPlainField(field)) {
    return Fresh(memo, field);
  }
  // The pair's first slot holds the newest tail; the one it held before moves to the second.
  TailField& slot = memo.Slots[pair];
  memo.Slots[pair + 1] = slot;
  slot.TailSize = static_cast<std::uint8_t>(tail.size());
  slot.Kind = kind;
  std::memcpy(slot.Tail, tail.data(), tail.size());
  slot.TextSize = static_cast<std::uint8_t>(field.size());
  std::memcpy(slot.Text, field.data(), field.size());
  return {{slot.Text, slot.TextSize}, true};
}

}  // namespace

RowField ShownSystemOf(TailMemo& names, const WalkCall& call) {
  const std::string_view line = call.NameText;
  // The texts the name is found by ("Manually", "with : ") cannot begin in a stamp without
  // their first letters: the name then comes from the tail alone.
  if (call.NameFrom != SystemName::ConnectionLine || line.size() < StampSize + ShortestTail ||
      !StampLacks(line.data(), 'M', 'w')) {
    return Fresh(names, SystemOf(call));
  }
  return FieldOf(names, line, 0, [&call] { return SystemOf(call); });
}

RowField DialledNumberFrom(TailMemo& numbers, const WalkCall& call) {
  const std::string_view line = call.NumberLine;
  // The number's lead-in ("#  : ") cannot begin in a stamp without a '#'; whether the number
  // must begin with 1 is the only thing the status changes.
  if (line.size() < StampSize + ShortestTail || !StampLacks(line.data(), '#', '#')) {
    return Fresh(numbers, DialledNumberOf(line, call.Status));
  }
  const std::uint8_t kind = call.Status == CallStatus::NotLongDistance ? 1 : 2;
  return FieldOf(numbers, line, kind, [&] { return DialledNumberOf(line, call.Status); });
}

}  // namespace tolrep
