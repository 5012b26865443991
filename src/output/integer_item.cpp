#include "output/integer_item.h"

namespace tolrep {

void SetIntegerItem(IntegerItem& item, std::int64_t value) {
  char* const buffer = item.Buffer.data();
  std::size_t at = item.Buffer.size();
  buffer[--at] = ' ';
  // The magnitude as unsigned, so the most negative value needs no special case.
  std::uint64_t magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                      : static_cast<std::uint64_t>(value);
  do {
    buffer[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  buffer[--at] = value < 0 ? '-' : ' ';
  item.Start = at;
  item.Value = value;
}

}  // namespace tolrep
