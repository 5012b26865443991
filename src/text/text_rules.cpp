/*
 * Cuts, searches and converts byte strings and rounds numbers. Callers count positions from 1 and
 * the standard library from 0, so the functions shift by one on the way in and out. Parts and
 * trims are views into the caller's bytes and must not outlive them; changed text comes back as a
 * new string, except from Overwrite, which works in place.
 */
#include "text/text_rules.h"

#include <algorithm>
#include <cmath>

#include "text/digits.h"
#include "text/run_end.h"

namespace tolrep {

std::string_view LeftPart(std::string_view s, std::size_t n) {
  return s.substr(0, n);
}

std::string_view RightPart(std::string_view s, std::size_t n) {
  // Tested first because the subtraction is unsigned and would wrap for an n above the size.
  return n >= s.size() ? s : s.substr(s.size() - n);
}

std::string_view MidPart(std::string_view s, std::size_t p, std::size_t n) {
  if (p < 1) p = 1;
  // substr throws for a start past the end, so that case is answered here.
  if (p > s.size()) return {};
  return s.substr(p - 1, n);
}

std::size_t FindText(std::string_view s, std::string_view pattern) {
  if (s.empty()) return 0;
  if (pattern.empty()) return 1;
  const std::size_t at = s.find(pattern);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string_view TrimLeft(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : s.substr(first);
}

std::string_view TrimRight(std::string_view s) {
  const std::size_t last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : s.substr(0, last + 1);
}

void Overwrite(std::string& t, std::size_t p, std::size_t n, std::string_view r) {
  if (p < 1 || p > t.size()) return;
  const std::size_t count = std::min({n, r.size(), t.size() - (p - 1)});
  std::copy_n(r.begin(), count, t.begin() + static_cast<std::ptrdiff_t>(p - 1));
}

std::string Repeat(std::size_t n, std::string_view s) {
  if (s.empty()) return {};
  return std::string(n, s.front());
}

bool IsLowerCaseLetter(char c) {
  return c >= 'a' && c <= 'z';
}

char UpperCasedLetter(char c) {
  return IsLowerCaseLetter(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCased(std::string_view s) {
  std::string upper(s);
  for (char& c : upper) c = UpperCasedLetter(c);
  return upper;
}

std::string NumberText(std::int64_t n) {
  char digits[24];
  char* const end = digits + sizeof digits;
  char* at = PutDigitsBefore(end, Magnitude(n));
  *--at = n < 0 ? '-' : ' ';
  return std::string(at, end);
}

std::int16_t RoundHalfEven(double x) {
  if (!std::isfinite(x)) FailRun("Overflow");
  double rounded = std::floor(x);
  const double rest = x - rounded;
  // For 2.5 the floor 2 is even and stays; for 3.5 the odd floor 3 goes up to 4.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
  // Checked after rounding: 32767.5 becomes 32768 and fails, while -32768.5 becomes -32768 and
  // passes.
  if (rounded < -32768.0 || rounded > 32767.0) FailRun("Overflow");
  return static_cast<std::int16_t>(rounded);
}

}  // namespace tolrep
