#pragma once
// The 25x80 text screen the console channel writes into: a code page 437 character and an
// attribute byte per cell, and a cursor. Pure logic; drawing it is the console's job.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tolrep {

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenColumns = 80;
inline constexpr int ScrollingRows = 24;  // rows 1..24 scroll; row 25 never does

// The colours 7 on 0 (light grey on black) that the screen starts in.
inline constexpr std::uint8_t StartAttribute = 0x07;

struct Screen {
  std::array<std::uint8_t, ScreenRows * ScreenColumns> Characters{};
  std::array<std::uint8_t, ScreenRows * ScreenColumns> Attributes{};
  int Row = 1;     // 1..25
  int Column = 1;  // 1..80, or 81 after a character was written in column 80
  std::uint8_t Attribute = StartAttribute;
  unsigned Bells = 0;  // bells sounded and not yet passed on to the terminal
};

// Cell index of (row, column), both 1-based and in range.
inline int CellIndex(int row, int column) {
  return (row - 1) * ScreenColumns + (column - 1);
}

// Attribute byte for a foreground 0..31 and background 0..15:
// (80h if foreground >= 16) + (background AND 7) * 16 + (foreground AND 15).
constexpr std::uint8_t AttributeOf(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground >= 16 ? 0x80 : 0) + (background & 7) * 16 +
                                   (foreground & 15));
}
// Every cell blank in the current attribute, cursor at row 1, column 1.
void ClearScreen(Screen& screen);
// Rows 2..24 move up to rows 1..23; row 24 becomes blank in the current attribute. Row 25
// stays as it is; the cursor does not move.
void ScreenScrollUp(Screen& screen);
// Cursor to column 1 of the next row; on row 24 or 25 rows 1..24 scroll up instead and the
// cursor stands at the start of the new, blank row 24.
inline void ScreenLineEnd(Screen& screen) {
  if (screen.Row >= ScrollingRows) {
    ScreenScrollUp(screen);
    screen.Row = ScrollingRows;
  } else {
    ++screen.Row;
  }
  screen.Column = 1;
}
// Writes one character at the cursor in the current attribute, moving on to the next row
// first when the cursor is past the end. 07h, 09h, 0Ah, 0Bh, 0Ch and 0Dh are interpreted.
void ScreenPutCharacter(Screen& screen, std::uint8_t character);
// True when a run of length characters written from the cursor stays in the cursor's row
// (it may end past the end, in column 81).
inline bool ScreenRunFits(const Screen& screen, std::size_t length) {
  return length <= static_cast<std::size_t>(ScreenColumns + 1 - screen.Column);
}
// Writes a run of characters without control bytes (all 20h or above) at the cursor in the
// current attribute, as ScreenPutCharacter would one by one; the run must fit the row.
inline void ScreenPutRun(Screen& screen, std::string_view run) {
  const auto cell = static_cast<std::size_t>(CellIndex(screen.Row, screen.Column));
  std::uint8_t* const characters = screen.Characters.data() + cell;
  std::uint8_t* const attributes = screen.Attributes.data() + cell;
  const std::size_t length = run.size();
  if (length >= 8 && length <= 16) {
    // Eight to sixteen characters: two overlapping eight-byte moves each for the characters
    // and for the attribute repeated.
    const std::uint64_t pattern = 0x0101010101010101u * screen.Attribute;
    std::memcpy(characters, run.data(), 8);
    std::memcpy(characters + length - 8, run.data() + length - 8, 8);
    std::memcpy(attributes, &pattern, 8);
    std::memcpy(attributes + length - 8, &pattern, 8);
  } else {
    std::memcpy(characters, run.data(), length);
    std::memset(attributes, screen.Attribute, length);
  }
  screen.Column += static_cast<int>(length);
}

}  // namespace tolrep
