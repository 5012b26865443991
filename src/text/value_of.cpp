// ValueOf: the number grammar of a text and its value, correctly rounded to a double.
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include "text/digits.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {

bool IsExponentLetter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// Characters that may stand anywhere inside a number without ending it.
bool IsIgnoredInside(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The first character after position i that is not ignored inside a number; s.size() if none.
std::size_t NextSignificant(std::string_view s, std::size_t i) {
  ++i;
  while (i < s.size() && IsIgnoredInside(s[i])) ++i;
  return i;
}

// Where the parts of a number lie in the text and what they hold.
struct NumberShape {
  bool Negative = false;
  std::size_t IntegerFrom = 0, IntegerTo = 0;    // the integer digits, with ignored characters
  std::size_t FractionFrom = 0, FractionTo = 0;  // the fraction digits, with ignored characters
  std::size_t IntegerSignificant = 0;            // integer digits after the leading zeros
  std::size_t FractionDigits = 0;
  std::size_t FractionLeadingZeros = 0;  // zeros after the point before its first other digit
  bool AnyDigit = false;
  long long Exponent = 0;  // saturated far beyond the range of a double
};

// Reads the number at the start of s by the number grammar.
NumberShape ReadNumberShape(std::string_view s) {
  NumberShape shape;
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    shape.Negative = s[i] == '-';
    i = NextSignificant(s, i);
  }

  shape.IntegerFrom = i;
  bool leading = true;
  while (i < s.size() && IsDigit(s[i])) {
    shape.AnyDigit = true;
    if (s[i] != '0') leading = false;
    if (!leading) ++shape.IntegerSignificant;
    i = NextSignificant(s, i);
  }
  shape.IntegerTo = i;

  shape.FractionFrom = shape.FractionTo = i;
  if (i < s.size() && s[i] == '.') {
    i = NextSignificant(s, i);
    shape.FractionFrom = i;
    leading = true;
    while (i < s.size() && IsDigit(s[i])) {
      shape.AnyDigit = true;
      if (s[i] != '0') leading = false;
      if (leading) ++shape.FractionLeadingZeros;
      ++shape.FractionDigits;
      i = NextSignificant(s, i);
    }
    shape.FractionTo = i;
  }
  if (!shape.AnyDigit) return shape;

  if (i < s.size() && IsExponentLetter(s[i])) {
    constexpr long long ExponentLimit = 1'000'000'000;
    i = NextSignificant(s, i);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      negative = s[i] == '-';
      i = NextSignificant(s, i);
    }
    while (i < s.size() && IsDigit(s[i])) {
      if (shape.Exponent < ExponentLimit) shape.Exponent = shape.Exponent * 10 + (s[i] - '0');
      i = NextSignificant(s, i);
    }
    if (negative) shape.Exponent = -shape.Exponent;
  }
  return shape;
}

// Copies the digits of s[from, to) to out, leaving out ignored characters and, when asked,
// the leading zeros; returns the new end of out.
char* CopyDigits(std::string_view s, std::size_t from, std::size_t to, bool dropLeadingZeros,
                 char* out) {
  for (std::size_t i = from; i < to; ++i) {
    if (!IsDigit(s[i])) continue;
    if (dropLeadingZeros && s[i] == '0') continue;
    dropLeadingZeros = false;
    *out++ = s[i];
  }
  return out;
}

// The magnitude of the number the shape describes, correctly rounded to a double.
double MagnitudeOf(std::string_view s, const NumberShape& shape) {
  if (shape.IntegerSignificant == 0 && shape.FractionLeadingZeros == shape.FractionDigits) {
    return 0.0;
  }
  // Canonical form "digits.digits e exponent", on the stack unless the text is very long.
  char small[128];
  std::string large;
  const std::size_t needed = shape.IntegerSignificant + shape.FractionDigits + 24;
  char* buffer = small;
  if (needed > sizeof small) {
    large.resize(needed);
    buffer = large.data();
  }
  char* end = buffer;
  *end++ = '0';
  end = CopyDigits(s, shape.IntegerFrom, shape.IntegerTo, true, end);
  *end++ = '.';
  end = CopyDigits(s, shape.FractionFrom, shape.FractionTo, false, end);
  *end++ = 'e';
  end = std::to_chars(end, buffer + needed, shape.Exponent).ptr;

  double value = 0.0;
  if (std::from_chars(buffer, end, value).ec == std::errc::result_out_of_range) {
    // Beyond a double either way: the place of the first significant digit tells which.
    const long long firstDigitPlace =
        shape.IntegerSignificant > 0
            ? shape.Exponent + static_cast<long long>(shape.IntegerSignificant) - 1
            : shape.Exponent - static_cast<long long>(shape.FractionLeadingZeros) - 1;
    value = firstDigitPlace >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

}  // namespace

double ValueOf(std::string_view s) {
  const NumberShape shape = ReadNumberShape(s);
  if (!shape.AnyDigit) return 0.0;
  const double magnitude = MagnitudeOf(s, shape);
  if (magnitude == 0.0) return 0.0;  // never minus zero
  return shape.Negative ? -magnitude : magnitude;
}

}  // namespace tolrep
