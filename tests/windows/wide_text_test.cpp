// Names between the UTF-8 the run holds, the UTF-16 of the Windows calls and the code page 437
// the console shows.
#include "platform/windows/wide_text.h"

#include <gtest/gtest.h>

namespace tolrep {
namespace {

TEST(WideText, EveryUtf16TextRoundTripsLoneSurrogatesToo) {
  const std::wstring texts[] = {
      L"TELIX.USE",
      L"caf\u00e9.use",
      L"\u0436\u0443\u0440\u043d\u0430\u043b.use",
      L"\u65e5\u672c\u8a9e.use",
      L"a\U0001F600b",
      std::wstring(1, static_cast<wchar_t>(0xD83D)) + L"x",  // a high surrogate alone
      L"x" + std::wstring(1, static_cast<wchar_t>(0xDC00)),  // a low surrogate alone
      std::wstring(1, static_cast<wchar_t>(0xFFFF)),
  };
  for (const std::wstring& text : texts) {
    SCOPED_TRACE(Utf8Name(text));
    EXPECT_EQ(WideName(Utf8Name(text)), text);
  }
  EXPECT_EQ(Utf8Name(L"S\u00e3o.use"), "S\xc3\xa3o.use");
  EXPECT_EQ(Utf8Name(L"a\U0001F600b"), "a\xf0\x9f\x98\x80"
                                       "b");
}

TEST(WideText, BytesOfNoWholeCharacterBecomeSub) {
  struct Case {
    std::string name;
    std::wstring wide;
  };
  const Case cases[] = {
      {"A.TXT\xa9.exe", L"A.TXT\x1a.exe"},  // the output-name rule cut a character in two
      {"\xc3", L"\x1a"},                     // cut at the end
      {"\xc0\x80", L"\x1a\x1a"},             // an overlong NUL
      {"\xf5\x80\x80\x80", L"\x1a\x1a\x1a\x1a"},
      {"\xe2\x82", L"\x1a\x1a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WideName(c.name), c.wide);
  }
}

TEST(WideText, TheConsoleShowsCodePageCharactersAndAQuestionMarkForTheRest) {
  struct Case {
    std::wstring wide;
    std::string shown;
  };
  const Case cases[] = {
      {L"TELIX.USE", "TELIX.USE"},
      {L"caf\u00e9.use", "caf\x82.use"},
      {L"S\u00e3o.use", "S?o.use"},  // a with tilde is not in the code page
      {L"\u00a0\u2592\u03c0", "\xff\xb1\xe3"},
      {L"\u0436\u0443\u0440.use", "???.use"},
      {L"a\U0001F600b", "a?b"},  // one character, one question mark
      {std::wstring(1, static_cast<wchar_t>(0xD83D)), "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(Cp437Shown(Utf8Name(c.wide)), c.shown);
  }
  EXPECT_EQ(Cp437Shown("A\xa9"), "A?");
}

}  // namespace
}  // namespace tolrep
