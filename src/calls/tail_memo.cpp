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

// The first of the two slots a pair of tails may be held in.
std::size_t PairOf(std::string_view name, std::string_view number, std::uint8_t kind) {
  const std::uint64_t key = plain_bytes::WordAt(name.data() + name.size() - 8) * 0x100000001b3u ^
                            plain_bytes::WordAt(number.data() + number.size() - 8) ^
                            (name.size() << 9) ^ (number.size() << 1) ^ kind;
  constexpr int PairBits = 5;
  static_assert(std::tuple_size_v<decltype(PairMemo::Slots)> == 2u << PairBits);
  return 2 * static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - PairBits));
}

bool Holds(const PairField& held, std::string_view name, std::string_view number,
           std::uint8_t kind) {
  return held.NameTailSize == name.size() && held.NumberTailSize == number.size() &&
         held.Kind == kind && SameBytes(held.NameTail, name.data(), name.size()) &&
         SameBytes(held.NumberTail, number.data(), number.size());
}

// "system,number" into text (PairRoom bytes), its length; 0 where a field is not plain.
std::size_t Join(char* text, std::string_view system, std::string_view number) {
  if (!IsPlainField(system) || !IsPlainField(number)) return 0;
  if (!system.empty()) std::memcpy(text, system.data(), system.size());
  text[system.size()] = ',';
  if (!number.empty()) std::memcpy(text + system.size() + 1, number.data(), number.size());
  return system.size() + 1 + number.size();
}

RowPair Fresh(PairMemo& memo, std::string_view system, std::string_view number) {
  const std::size_t size = Join(memo.Fresh, system, number);
  if (size == 0) return {};
  return {{memo.Fresh, size}, true};
}

// True when a field lies after the stamp of its line and was found there: then it comes from the
// tail alone. An empty field may come from the stamp (where its line has no marker).
bool FromTail(std::string_view line, std::string_view field) {
  return !field.empty() && LiesPastStamp(line, field);
}

}  // namespace

RowPair SystemAndNumberOf(PairMemo& memo, const WalkCall& call) {
  const std::string_view nameLine = call.NameText;
  const std::string_view numberLine = call.NumberLine;
  // The texts the name is found by ("Manually", "with : ") cannot begin in a stamp without
  // their first letters, nor the number's lead-in ("#  : ") in one without a '#': the fields
  // then come from the tails alone. Whether the number must begin with 1 is the only thing
  // the status changes.
  const auto fits = [](std::string_view line) {
    return line.size() >= StampSize + ShortestTail && line.size() <= StampSize + TailMost;
  };
  if (call.NameFrom != SystemName::ConnectionLine || !fits(nameLine) || !fits(numberLine) ||
      !StampLacks(nameLine.data(), 'M', 'w') || !StampLacks(numberLine.data(), '#', '#')) {
    return Fresh(memo, SystemOf(call), DialledNumberOf(numberLine, call.Status));
  }
  const std::string_view nameTail = nameLine.substr(StampSize);
  const std::string_view numberTail = numberLine.substr(StampSize);
  const std::uint8_t kind = call.Status == CallStatus::NotLongDistance ? 1 : 2;
  const std::size_t pair = PairOf(nameTail, numberTail, kind);
  for (std::size_t at = pair; at < pair + 2; ++at) {
    const PairField& held = memo.Slots[at];
    if (Holds(held, nameTail, numberTail, kind)) return {{held.Text, held.TextSize}, true};
  }
  const std::string_view system = SystemOf(call);
  const std::string_view number = DialledNumberOf(numberLine, call.Status);
  if (!FromTail(nameLine, system) || !FromTail(numberLine, number)) {
    return Fresh(memo, system, number);
  }
  // The pair's first slot holds the newest tails; the ones it held before move to the second.
  PairField& slot = memo.Slots[pair];
  memo.Slots[pair + 1] = slot;
  slot.TextSize = static_cast<std::uint8_t>(Join(slot.Text, system, number));
  if (slot.TextSize == 0) {
    slot.NameTailSize = 0;  // a field that needs care is rare: not held
    return {};
  }
  slot.NameTailSize = static_cast<std::uint8_t>(nameTail.size());
  slot.NumberTailSize = static_cast<std::uint8_t>(numberTail.size());
  slot.Kind = kind;
  std::memcpy(slot.NameTail, nameTail.data(), nameTail.size());
  std::memcpy(slot.NumberTail, numberTail.data(), numberTail.size());
  return {{slot.Text, slot.TextSize}, true};
}

}  // namespace tolrep
