#pragma once
// Names as the run holds them on Windows (UTF-8 of the system's UTF-16 text), the UTF-16 the
// Windows calls take and give, and the code page 437 text the console shows.
#include <string>
#include <string_view>

namespace tolrep {

// UTF-8 of UTF-16 text. A lone surrogate, which Windows allows in names, becomes the three
// bytes it would have as a code point of its own, so that WideName gives it back unchanged.
std::string Utf8Name(std::wstring_view wide);
// UTF-16 of a name held as Utf8Name makes it: the inverse of Utf8Name. A byte that starts no
// well-formed sequence (the output-name rule may cut a character in two) becomes the control
// character SUB (1Ah), so the name holding it is refused as "Bad file name".
std::wstring WideName(std::string_view name);
// The name as the console shows it: each character as its code page 437 byte (00h..7Fh as
// themselves, the others as their PC characters from 80h up), "?" for one that code page lacks.
std::string Cp437Shown(std::string_view name);

// True when the path is longer than Windows takes at all (32767 characters) or one of its
// components is longer than a file name may be (255); the calls would refuse such a name in
// ways that differ by version.
bool IsTooLongForWindows(std::wstring_view path);

}  // namespace tolrep
