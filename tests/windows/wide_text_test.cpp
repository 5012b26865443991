// Names between code page 437 and the UTF-16 of the Windows calls.
#include "platform/windows/wide_text.h"

#include <gtest/gtest.h>

namespace tolrep {
namespace {

TEST(WideText, EveryCodePageCharacterRoundTrips) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(Cp437Name(WideName(all)), all);
}

TEST(WideText, CharactersTheCodePageLacksBecomeSub) {
  struct Case {
    std::wstring wide;
    std::string name;
  };
  const Case cases[] = {
      {L"caf\u00e9.use", "caf\x82.use"},
      {L"\u0436\u0443\u0440.use", "\x1a\x1a\x1a.use"},  // Cyrillic: not "???", no wildcard
      {L"a\U0001F600b",
       "a\x1a\x1a"
       "b"},  // both halves of a surrogate pair
      {L"\u00a0\u2592", "\xff\xb1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cp437Name(c.wide), c.name);
  }
}

}  // namespace
}  // namespace tolrep
