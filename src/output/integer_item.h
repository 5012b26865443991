#pragma once
// The characters of an integer item (sign place, digits, trailing blank) in a fixed buffer of
// its own: neither setting nor stepping one allocates.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolrep {

struct IntegerItem {
  std::int64_t Value = 0;
  std::array<char, 24> Buffer{};  // the item ends at the end of Buffer
  std::size_t Start = 0;          // first character of the item; 0 before the first Set
};

// Formats value as an integer item.
void SetIntegerItem(IntegerItem& item, std::int64_t value);
// The item of Value + 1: the last digits are bumped in place, a carry past the first digit
// grows the item by one; a negative Value is formatted anew.
inline void StepIntegerItem(IntegerItem& item) {
  if (item.Start == 0 || item.Value < 0) {
    SetIntegerItem(item, item.Value + 1);
    return;
  }
  char* digit = item.Buffer.data() + item.Buffer.size() - 2;  // the last digit
  while (*digit == '9') *digit-- = '0';
  if (*digit == ' ') {  // carried into the sign place: one digit more
    *digit = '1';
    item.Buffer[--item.Start] = ' ';
  } else {
    ++*digit;
  }
  ++item.Value;
}

// The item's characters; valid until the next Set or Step.
inline std::string_view IntegerItemText(const IntegerItem& item) {
  return {item.Buffer.data() + item.Start, item.Buffer.size() - item.Start};
}

}  // namespace tolrep
