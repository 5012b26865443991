#pragma once
// Code page 437 text, as the run holds names, and the UTF-16 text Windows takes and gives.
#include <string>
#include <string_view>

namespace tolrep {

// The byte that stands for a character code page 437 cannot hold (SUB, a control byte, so
// the DOS name rules refuse a name holding it).
inline constexpr char UnheldCharacter = '\x1a';

// UTF-16 of a name in code page 437: 00h..7Fh as themselves, 80h..FFh as their PC characters.
std::wstring WideName(std::string_view name);
// Code page 437 of UTF-16 text: the inverse of WideName, UnheldCharacter for anything else
// (a character the code page lacks, or half of a surrogate pair).
std::string Cp437Name(std::wstring_view wide);

// True when the path is longer than Windows takes (MAX_PATH) or one of its components is
// longer than a file name may be; the calls would refuse it in ways that differ by version.
bool IsTooLongForWindows(std::wstring_view path);

}  // namespace tolrep
