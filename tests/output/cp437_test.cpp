/*
 * Checks the lookup that turns a CP437 byte into UTF-8 text, first against a list of picked
 * characters, then over the whole byte range. The picked cases catch a glyph standing at the wrong
 * byte. The sweep cannot see that, but it catches an empty, malformed or repeated glyph among the
 * bytes the list leaves out.
 */
#include "output/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tolrep {
namespace {

TEST(Cp437Glyphs, KnownCharacters) {
  struct Case {
    // An int, so that SCOPED_TRACE prints a number; a std::uint8_t would be streamed as a
    // character.
    int Character;
    const char* Glyph;
  };
  const Case cases[] = {
      {0x00, " "},      {0x01, "\u263A"}, {0x02, "\u263B"}, {0x03, "\u2665"}, {0x07, "\u2022"},
      {0x0A, "\u25D9"}, {0x1B, "\u2190"}, {0x1F, "\u25BC"}, {0x20, " "},      {0x41, "A"},
      {0x7E, "~"},      {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0x81, "\u00FC"}, {0x82, "\u00E9"},
      {0x9B, "\u00A2"}, {0x9E, "\u20A7"}, {0xA8, "\u00BF"}, {0xB0, "\u2591"}, {0xB3, "\u2502"},
      {0xC4, "\u2500"}, {0xC9, "\u2554"}, {0xCD, "\u2550"}, {0xDB, "\u2588"}, {0xE0, "\u03B1"},
      {0xE1, "\u00DF"}, {0xE6, "\u00B5"}, {0xE9, "\u0398"}, {0xF0, "\u2261"}, {0xFB, "\u221A"},
      {0xFD, "\u00B2"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Character);
    EXPECT_EQ(Cp437Glyph(static_cast<std::uint8_t>(c.Character)), c.Glyph);
  }
}

// Every glyph is one well-formed UTF-8 character without control codes, and apart from the
// blank of 00h and 20h no two characters share one.
TEST(Cp437Glyphs, AllAreDistinctPrintableUtf8) {
  std::set<std::string> seen;
  for (int character = 0; character < 256; ++character) {
    SCOPED_TRACE(character);
    const std::string glyph(Cp437Glyph(static_cast<std::uint8_t>(character)));
    ASSERT_FALSE(glyph.empty());
    const auto lead = static_cast<unsigned char>(glyph[0]);
    // The lead byte tells the length: U+263A starts with E2h, whose top bits 1110 mean three
    // bytes. A continuation byte or a four-byte lead gives 0, which no glyph that got this far can
    // match.
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                                                       : 0;
    EXPECT_EQ(glyph.size(), length);
    for (std::size_t i = 1; i < glyph.size(); ++i)
      EXPECT_EQ(static_cast<unsigned char>(glyph[i]) & 0xC0, 0x80);
    if (length == 1) {
      EXPECT_GE(lead, 0x20);
      EXPECT_LT(lead, 0x7F);
    }
    if (length == 2) {
      // C1 control characters U+0080..U+009F would be C2 80..C2 9F.
      EXPECT_FALSE(lead == 0xC2 && static_cast<unsigned char>(glyph[1]) < 0xA0);
    }
    // 00h has already put the blank into the set, so 20h is left out. FFh stays in, because its
    // no-break space is C2 A0 and not 20h.
    if (character != 0x20) {
      EXPECT_TRUE(seen.insert(glyph).second) << glyph;
    }
  }
}

}  // namespace
}  // namespace tolrep
