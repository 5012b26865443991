#include "platform/windows/wide_text.h"

#include <windows.h>

#include <cstdint>

#include "text/cp437_code_points.h"

namespace tolrep {

namespace {

// What NextCodePoint gives for a byte that starts no well-formed sequence.
constexpr char32_t NoCodePoint = 0xFFFFFFFF;

bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUtf8(std::string& text, char32_t point) {
  const auto put = [&](char32_t bits) { text += static_cast<char>(bits); };
  if (point < 0x80) {
    put(point);
  } else if (point < 0x800) {
    put(0xC0 | (point >> 6));
    put(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    put(0xE0 | (point >> 12));
    put(0x80 | ((point >> 6) & 0x3F));
    put(0x80 | (point & 0x3F));
  } else {
    put(0xF0 | (point >> 18));
    put(0x80 | ((point >> 12) & 0x3F));
    put(0x80 | ((point >> 6) & 0x3F));
    put(0x80 | (point & 0x3F));
  }
}

// The code point whose UTF-8 starts at name[at], and how many bytes it takes; NoCodePoint for
// one byte that starts no well-formed sequence (surrogates are taken, as Utf8Name writes them).
char32_t NextCodePoint(std::string_view name, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[at + i]); };
  const unsigned char lead = byte(0);
  length = 1;
  if (lead < 0x80) return lead;
  std::size_t more = 0;
  char32_t point = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, point = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, point = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, point = lead & 0x07, least = 0x10000;
  } else {
    return NoCodePoint;
  }
  if (at + more >= name.size()) return NoCodePoint;
  for (std::size_t i = 1; i <= more; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return NoCodePoint;
    point = (point << 6) | (byte(i) & 0x3F);
  }
  if (point < least || point > 0x10FFFF) return NoCodePoint;
  length = more + 1;
  return point;
}

char Cp437ByteOf(char32_t point) {
  if (point == NoCodePoint) return '?';
  if (point < 0x80) return static_cast<char>(point);
  for (int high = 0x80; high <= 0xFF; ++high) {
    if (Cp437CodePoint(static_cast<std::uint8_t>(high)) == point) return static_cast<char>(high);
  }
  return '?';
}

}  // namespace

std::string Utf8Name(std::wstring_view wide) {
  std::string name;
  name.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t point = static_cast<char16_t>(wide[i]);
    if (IsHighSurrogate(point) && i + 1 < wide.size() &&
        IsLowSurrogate(static_cast<char16_t>(wide[i + 1]))) {
      point = 0x10000 + ((point - 0xD800) << 10) + (static_cast<char16_t>(wide[i + 1]) - 0xDC00);
      ++i;
    }
    AppendUtf8(name, point);
  }
  return name;
}

std::wstring WideName(std::string_view name) {
  std::wstring wide;
  wide.reserve(name.size());
  for (std::size_t at = 0, length = 0; at < name.size(); at += length) {
    const char32_t point = NextCodePoint(name, at, length);
    if (point == NoCodePoint) {
      wide += L'\x1a';
    } else if (point < 0x10000) {
      wide += static_cast<wchar_t>(point);
    } else {
      wide += static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    }
  }
  return wide;
}

std::string Cp437Shown(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  for (std::size_t at = 0, length = 0; at < name.size(); at += length) {
    shown += Cp437ByteOf(NextCodePoint(name, at, length));
  }
  return shown;
}

bool IsTooLongForWindows(std::wstring_view path) {
  // The longest file name a Windows file system holds, and the longest path the system takes
  // from a program that declares itself long-path aware (as its manifest does) where the
  // system allows long paths; elsewhere the system refuses a path beyond MAX_PATH itself.
  constexpr std::size_t LongestComponent = 255;
  constexpr std::size_t LongestPath = 32767;
  if (path.size() >= LongestPath) return true;
  std::size_t component = 0;
  for (const wchar_t character : path) {
    component = character == L'\\' || character == L'/' ? 0 : component + 1;
    if (component > LongestComponent) return true;
  }
  return false;
}

}  // namespace tolrep
