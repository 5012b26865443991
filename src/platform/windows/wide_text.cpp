/*
 * Converts names between code page 437 and UTF-16, one unit for one byte, so the length stays the
 * same either way, and tests paths against Windows length limits.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

#include "text/cp437_code_points.h"

namespace tolrep {

std::wstring WideName(std::string_view name) {
  std::wstring wide;
  wide.reserve(name.size());
  for (const char character : name) {
    // Where char is signed, 80h..FFh would be negative and pass the test below as ASCII.
    const auto byte = static_cast<unsigned char>(character);
    wide += static_cast<wchar_t>(byte < 0x80 ? byte : Cp437CodePoint(byte));
  }
  return wide;
}

std::string Cp437Name(std::wstring_view wide) {
  std::string name;
  name.reserve(wide.size());
  for (const wchar_t character : wide) {
    char byte = UnheldCharacter;
    if (character < 0x80) {
      byte = static_cast<char>(character);
    } else {
      // Cp437CodePoint maps one way only, so the inverse is a search through the upper half.
      for (int high = 0x80; high <= 0xFF; ++high) {
        if (Cp437CodePoint(static_cast<std::uint8_t>(high)) == character) {
          byte = static_cast<char>(high);
          break;
        }
      }
    }
    name += byte;
  }
  return name;
}

bool IsTooLongForWindows(std::wstring_view path) {
  // The longest file name a Windows file system holds.
  constexpr std::size_t LongestComponent = 255;
  // MAX_PATH counts the closing null, so 259 characters is the longest path that passes.
  if (path.size() >= MAX_PATH) return true;
  std::size_t component = 0;
  for (const wchar_t character : path) {
    component = character == L'\\' || character == L'/' ? 0 : component + 1;
    if (component > LongestComponent) return true;
  }
  return false;
}

}  // namespace tolrep
