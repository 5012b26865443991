/*
 * Wraps a libvterm terminal so that tests can feed it bytes and ask what it shows. The constructor
 * registers callbacks with the VtScreen itself as their user pointer, and while Replay writes
 * bytes, libvterm calls them to update the counts, the cursor's visibility and Answer. Cells,
 * cursor and pen are not mirrored: each query asks libvterm anew and turns its 0-based positions
 * and colours into the 1-based positions and palette indices of the header.
 */
#include "support/vterm_screen.h"

#include <vterm.h>

#include <cstdint>

namespace tolrep {

namespace {

// Each callback gets back the pointer the constructor registered, so the object must keep its
// address as long as the terminal lives.
VtScreen& Of(void* user) {
  return *static_cast<VtScreen*>(user);
}

int OnTerminalProperty(VTermProp property, VTermValue* value, void* user) {
  if (property == VTERM_PROP_CURSORVISIBLE) Of(user).CursorVisible = value->boolean != 0;
  // Returning 1 accepts the property; libvterm does not store one that its callback refuses.
  return 1;
}

int OnBell(void* user) {
  ++Of(user).Bells;
  return 1;
}

int OnLineScrolledOff(int, const VTermScreenCell*, void* user) {
  ++Of(user).Scrolls;
  return 1;
}

int OnUnknownControl(unsigned char, void* user) {
  ++Of(user).UnknownSequences;
  return 1;
}

int OnUnknownCsi(const char*, const long[], int, const char*, char, void* user) {
  ++Of(user).UnknownSequences;
  return 1;
}

int OnUnknownString(const char*, size_t, void* user) {
  ++Of(user).UnknownSequences;
  return 1;
}

void OnTerminalOutput(const char* bytes, size_t length, void* user) {
  // Calling an empty std::function would throw, so answers without a receiver are dropped here.
  if (Of(user).Answer) Of(user).Answer(std::string_view(bytes, length));
}

// The lead byte tells the length and each further byte carries six bits: 0xE9 becomes C3 A9, and
// 0x2588 becomes E2 96 88.
void AppendUtf8(std::string& out, std::uint32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

int PaletteIndexOf(const VtScreen& terminal, VTermColor colour, bool foreground) {
  // The default is tested first because a default colour also carries a concrete value, which
  // could otherwise pass for a palette entry.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  VTermState* state = vterm_obtain_state(terminal.Terminal);
  // An RGB colour is matched against the first 16 entries, and the lowest index wins when two are
  // equal. An indexed colour has already returned as it is, so the result can exceed 15.
  for (int index = 0; index < 16; ++index) {
    VTermColor entry;
    vterm_state_get_palette_color(state, index, &entry);
    vterm_state_convert_color_to_rgb(state, &entry);
    if (entry.rgb.red == colour.rgb.red && entry.rgb.green == colour.rgb.green &&
        entry.rgb.blue == colour.rgb.blue)
      return index;
  }
  return -2;
}

VtCell CellAtIndex(const VtScreen& terminal, int row, int column) {
  VTermScreenCell cell;
  VtCell result;
  // Row and column are 0-based here. Outside the emulator's grid libvterm returns 0 and the caller
  // gets a default blank cell.
  if (vterm_screen_get_cell(terminal.Screen, VTermPos{row, column}, &cell) == 0) return result;
  // An empty cell has 0 as its first character, and the right half of a wide glyph has -1; both
  // keep the blank. Otherwise the list holds the base character and its combining marks, up to a 0
  // or the end of the array.
  if (cell.chars[0] != 0 && cell.chars[0] != static_cast<std::uint32_t>(-1)) {
    result.Text.clear();
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      AppendUtf8(result.Text, cell.chars[i]);
  }
  result.Foreground = PaletteIndexOf(terminal, cell.fg, true);
  result.Background = PaletteIndexOf(terminal, cell.bg, false);
  result.Blink = cell.attrs.blink != 0;
  result.Bold = cell.attrs.bold != 0;
  return result;
}

VTermPos CursorOf(const VtScreen& terminal) {
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(terminal.Terminal), &cursor);
  return cursor;
}

}  // namespace

VtScreen::VtScreen(int rows, int columns, bool spareColumn)
    : Rows(rows), Columns(columns), SpareColumn(spareColumn) {
  Terminal = vterm_new(rows, spareColumn ? columns + 1 : columns);
  vterm_set_utf8(Terminal, 1);
  Screen = vterm_obtain_screen(Terminal);
  // libvterm keeps the pointer to the callback table, not a copy, so the table must outlive the
  // constructor. All screens can share it since the user pointer tells them apart.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks set{};
    set.settermprop = OnTerminalProperty;
    set.bell = OnBell;
    set.sb_pushline = OnLineScrolledOff;
    return set;
  }();
  static const VTermParserCallbacks unknown = [] {
    VTermParserCallbacks set{};
    set.control = OnUnknownControl;
    set.csi = OnUnknownCsi;
    set.osc = OnUnknownString;
    set.dcs = OnUnknownString;
    return set;
  }();
  vterm_screen_set_callbacks(Screen, &callbacks, this);
  vterm_screen_set_unrecognised_fallbacks(Screen, &unknown, this);
  vterm_output_set_callback(Terminal, OnTerminalOutput, this);
  // The reset puts the new terminal into its starting state. It follows the callbacks so that the
  // properties it sets reach them.
  vterm_screen_reset(Screen, 1);
}

VtScreen::~VtScreen() {
  // This also frees the screen and state obtained from the terminal, so Screen must not be freed
  // on its own.
  vterm_free(Terminal);
}

void Replay(VtScreen& terminal, std::string_view bytes) {
  // libvterm keeps its parser state between writes, so a sequence may be split over two calls.
  vterm_input_write(terminal.Terminal, bytes.data(), bytes.size());
  vterm_screen_flush_damage(terminal.Screen);
}

VtCell VtCellAt(const VtScreen& terminal, int row, int column) {
  return CellAtIndex(terminal, row - 1, column - 1);
}

std::string VtRowText(const VtScreen& terminal, int row) {
  std::string text;
  for (int column = 1; column <= terminal.Columns; ++column)
    text += VtCellAt(terminal, row, column).Text;
  return text;
}

int VtCursorRow(const VtScreen& terminal) {
  return CursorOf(terminal).row + 1;
}

// With a spare column this can be Columns + 1, once a glyph has filled the last real column.
int VtCursorColumn(const VtScreen& terminal) {
  return CursorOf(terminal).col + 1;
}

VtCell VtPen(const VtScreen& terminal) {
  const VTermState* state = vterm_obtain_state(terminal.Terminal);
  VtCell pen;
  // A union: after each call only the member that fits the attribute asked for may be read.
  VTermValue value;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  pen.Foreground = PaletteIndexOf(terminal, value.color, true);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  pen.Background = PaletteIndexOf(terminal, value.color, false);
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &value);
  pen.Blink = value.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &value);
  pen.Bold = value.boolean != 0;
  return pen;
}

int VtWraps(const VtScreen& terminal) {
  if (!terminal.SpareColumn) return 0;
  int rows = 0;
  for (int row = 0; row < terminal.Rows; ++row) {
    // Index Columns, counted from 0, is the spare column. What counts is the present picture: a
    // row that was erased or scrolled off no longer adds to it, nor does a blank written there.
    if (CellAtIndex(terminal, row, terminal.Columns).Text != " ") ++rows;
  }
  return rows;
}

}  // namespace tolrep
