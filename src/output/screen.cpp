/*
 * Keeps the screen model's cells and cursor up to date as characters arrive one at a time.
 * Printable characters are stored at the cursor in the current attribute, while control bytes move
 * the cursor, clear the screen or count a bell. Scrolling touches rows 1 to 24 only.
 */
#include "output/screen.h"

#include <algorithm>

namespace tolrep {

namespace {

constexpr std::uint8_t Blank = 0x20;

void BlankRow(Screen& screen, int row) {
  const auto first = static_cast<std::size_t>(CellIndex(row, 1));
  std::fill_n(screen.Characters.begin() + static_cast<std::ptrdiff_t>(first), ScreenColumns, Blank);
  std::fill_n(screen.Attributes.begin() + static_cast<std::ptrdiff_t>(first), ScreenColumns,
              screen.Attribute);
}

void StoreCharacter(Screen& screen, std::uint8_t character) {
  // The wrap waits for the next character: after column 80 the cursor rests at 81, so a line end
  // following a full row does not leave an empty row behind it.
  if (screen.Column > ScreenColumns) ScreenLineEnd(screen);
  const auto cell = static_cast<std::size_t>(CellIndex(screen.Row, screen.Column));
  screen.Characters[cell] = character;
  screen.Attributes[cell] = screen.Attribute;
  ++screen.Column;
}

}  // namespace

void ClearScreen(Screen& screen) {
  for (int row = 1; row <= ScreenRows; ++row) BlankRow(screen, row);
  screen.Row = 1;
  screen.Column = 1;
}

void ScreenScrollUp(Screen& screen) {
  constexpr auto moved = static_cast<std::ptrdiff_t>((ScrollingRows - 1) * ScreenColumns);
  // Moves 23 * 80 = 1840 cells down by 80 indexes; the last one read is 1919, just before row 25.
  std::copy_n(screen.Characters.begin() + ScreenColumns, moved, screen.Characters.begin());
  std::copy_n(screen.Attributes.begin() + ScreenColumns, moved, screen.Attributes.begin());
  BlankRow(screen, ScrollingRows);
}

void ScreenPutCharacter(Screen& screen, std::uint8_t character) {
  switch (character) {
    case 0x07:
      ++screen.Bells;
      return;
    case 0x09:
      // Blanks up to the next column of the form 8k+1; from past the end that is column 9 of
      // the next row, since the first blank moves on to it.
      do {
        // Stored before the test, because a cursor already at column 9 must still advance, to 17.
        StoreCharacter(screen, Blank);
      } while ((screen.Column - 1) % 8 != 0);
      return;
    // Either byte alone is a full line end, so a CR LF pair sent here moves down two rows.
    case 0x0A:
    case 0x0D:
      ScreenLineEnd(screen);
      return;
    case 0x0B:
      screen.Row = 1;
      screen.Column = 1;
      return;
    case 0x0C:
      ClearScreen(screen);
      return;
    default:
      StoreCharacter(screen, character);
      return;
  }
}

}  // namespace tolrep
