#include "output/screen.h"

#include <algorithm>
#include <cstring>

namespace tolrep {

namespace {

constexpr std::uint8_t Blank = 0x20;

void BlankRow(Screen& screen, int row) {
  const auto first = static_cast<std::size_t>(CellIndex(row, 1));
  std::fill_n(screen.Characters.begin() + static_cast<std::ptrdiff_t>(first), ScreenColumns, Blank);
  std::fill_n(screen.Attributes.begin() + static_cast<std::ptrdiff_t>(first), ScreenColumns,
              screen.Attribute);
}

// Rows 2..24 move up to rows 1..23; row 24 becomes blank. Row 25 stays as it is.
void ScrollUp(Screen& screen) {
  constexpr auto moved = static_cast<std::ptrdiff_t>((ScrollingRows - 1) * ScreenColumns);
  std::copy_n(screen.Characters.begin() + ScreenColumns, moved, screen.Characters.begin());
  std::copy_n(screen.Attributes.begin() + ScreenColumns, moved, screen.Attributes.begin());
  BlankRow(screen, ScrollingRows);
}

// Copies length bytes, Width <= length <= 2 * Width, as the first and the last Width bytes.
template <std::size_t Width>
void MoveOverlapping(std::uint8_t* to, const void* from, std::size_t length) {
  const auto* const source = static_cast<const std::uint8_t*>(from);
  std::memcpy(to, source, Width);
  std::memcpy(to + length - Width, source + length - Width, Width);
}

void StoreCharacter(Screen& screen, std::uint8_t character) {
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

void ScreenLineEnd(Screen& screen) {
  if (screen.Row >= ScrollingRows) {
    ScrollUp(screen);
    screen.Row = ScrollingRows;
  } else {
    ++screen.Row;
  }
  screen.Column = 1;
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
        StoreCharacter(screen, Blank);
      } while ((screen.Column - 1) % 8 != 0);
      return;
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

void ScreenPutRun(Screen& screen, std::string_view run) {
  const auto cell = static_cast<std::size_t>(CellIndex(screen.Row, screen.Column));
  std::uint8_t* const characters = screen.Characters.data() + cell;
  std::uint8_t* const attributes = screen.Attributes.data() + cell;
  const std::size_t length = run.size();
  if (length >= 4 && length <= 16) {
    // The usual run, an item of a few characters: two overlapping moves for the characters
    // and two for the attributes, instead of library calls.
    const std::uint64_t pattern = 0x0101010101010101u * screen.Attribute;
    const std::uint64_t attribute[2] = {pattern, pattern};
    if (length >= 8) {
      MoveOverlapping<8>(characters, run.data(), length);
      MoveOverlapping<8>(attributes, attribute, length);
    } else {
      MoveOverlapping<4>(characters, run.data(), length);
      MoveOverlapping<4>(attributes, attribute, length);
    }
  } else {
    std::memcpy(characters, run.data(), length);
    std::memset(attributes, screen.Attribute, length);
  }
  screen.Column += static_cast<int>(length);
}

}  // namespace tolrep
