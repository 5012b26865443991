#pragma once
// The text and number rules every field goes through. Texts are byte strings with 1-based
// positions; a blank is the space character only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolrep {

// Longest text the rules handle; longer log lines are cut to this length by the reader.
inline constexpr std::size_t MaxTextLength = 32767;

// The first n characters of s (all of s when n is its length or more).
std::string_view LeftPart(std::string_view s, std::size_t n);
// The last n characters of s (all of s when n is its length or more).
std::string_view RightPart(std::string_view s, std::size_t n);
// At most n characters from position p on; empty when p is beyond the end. p >= 1.
std::string_view MidPart(std::string_view s, std::size_t p, std::size_t n);
// Position of the first occurrence of pattern, or 0; 0 when s is empty; 1 for an empty
// pattern in a non-empty s.
std::size_t FindText(std::string_view s, std::string_view pattern);
// s without leading / trailing blanks (spaces only, tabs stay).
std::string_view TrimLeft(std::string_view s);
std::string_view TrimRight(std::string_view s);
// Replaces characters of t in place from position p by the first characters of r; replaces
// min(n, length of r, characters from p to the end). The length of t never changes.
void Overwrite(std::string& t, std::size_t p, std::size_t n, std::string_view r);
// n copies of the first character of s.
std::string Repeat(std::size_t n, std::string_view s);
// True for the letters a to z only (not for bytes from 80h up).
bool IsLowerCaseLetter(char c);
// c turned to upper case when it is one of the letters a to z; every other byte unchanged.
char UpperCasedLetter(char c);
// s with the letters a to z turned to upper case; every other byte unchanged (also those from
// 80h up).
std::string UpperCased(std::string_view s);
// Sign place (blank or "-") and digits, no trailing blank: 5 gives " 5", -7 gives "-7".
std::string NumberText(std::int64_t n);
// The decimal value at the start of s, read by the number grammar; 0 when there is none.
double ValueOf(std::string_view s);
// The nearest integer, halves to even; outside -32768..32767 fails the run with "Overflow".
std::int16_t RoundHalfEven(double x);

}  // namespace tolrep
