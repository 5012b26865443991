#pragma once
// Code page 437 characters as the UTF-8 text of their PC glyphs.
#include <cstdint>
#include <string_view>

namespace tolrep {

// The glyph of a screen character in UTF-8: 00h is a blank, 01h..1Fh and 7Fh the PC symbols,
// 80h..FFh the accented letters, box drawing and mathematics of the PC. Never a control byte.
std::string_view Cp437Glyph(std::uint8_t character);

}  // namespace tolrep
