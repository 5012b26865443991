/*
 * Encodes the 256 screen characters as UTF-8 once, at compile time, so that a lookup is only an
 * index into a constant table.
 */
#include "output/cp437.h"

#include <array>

#include "text/cp437_code_points.h"

namespace tolrep {

namespace {

struct Utf8Glyph {
  std::array<char, 3> Bytes{};
  std::size_t Length = 0;
};

// Three bytes hold any 16-bit point: 0x2588 takes the last branch and gives E2 96 88.
constexpr Utf8Glyph Encode(char16_t point) {
  Utf8Glyph glyph;
  if (point < 0x80) {
    glyph.Bytes[0] = static_cast<char>(point);
    glyph.Length = 1;
  } else if (point < 0x800) {
    glyph.Bytes[0] = static_cast<char>(0xC0 | (point >> 6));
    glyph.Bytes[1] = static_cast<char>(0x80 | (point & 0x3F));
    glyph.Length = 2;
  } else {
    glyph.Bytes[0] = static_cast<char>(0xE0 | (point >> 12));
    glyph.Bytes[1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    glyph.Bytes[2] = static_cast<char>(0x80 | (point & 0x3F));
    glyph.Length = 3;
  }
  return glyph;
}

constexpr std::array<Utf8Glyph, 256> BuildGlyphs() {
  std::array<Utf8Glyph, 256> glyphs{};
  for (int character = 0; character < 256; ++character)
    glyphs[static_cast<std::size_t>(character)] =
        Encode(Cp437CodePoint(static_cast<std::uint8_t>(character)));
  return glyphs;
}

constexpr std::array<Utf8Glyph, 256> Glyphs = BuildGlyphs();

}  // namespace

// The view points into the static table, so it stays valid; a three-byte glyph has no terminating
// zero, so callers must use the length.
std::string_view Cp437Glyph(std::uint8_t character) {
  const Utf8Glyph& glyph = Glyphs[character];
  return {glyph.Bytes.data(), glyph.Length};
}

}  // namespace tolrep
