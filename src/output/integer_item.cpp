/*
 * Builds an integer's text backwards from the buffer's end: trailing blank, digits, then the sign
 * place, where Start is set.
 */
#include "output/integer_item.h"

#include "text/digits.h"

namespace tolrep {

void SetIntegerItem(IntegerItem& item, std::int64_t value) {
  char* const buffer = item.Buffer.data();
  char* const blank = buffer + item.Buffer.size() - 1;
  *blank = ' ';
  char* at = PutDigitsBefore(blank, Magnitude(value));
  *--at = value < 0 ? '-' : ' ';
  item.Start = static_cast<std::size_t>(at - buffer);
  item.Value = value;
}

}  // namespace tolrep
