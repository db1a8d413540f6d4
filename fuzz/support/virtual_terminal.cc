/*
 * Replays terminal bytes into a grid of cells and compares the grid with the screen model. Apply
 * collects an open escape sequence or UTF-8 character in pending_, across calls if need be, and
 * hands what is complete to Sequence, Utf8Character or Glyph, which update cells, cursor and
 * last_glyph_. CheckShows then compares the window with what ExpectedGlyph gives. Finding does not
 * return, so the code behind a check relies on its having held.
 */
#include "support/virtual_terminal.h"

#include <cstdio>

#include "support/fuzz_run_time.h"
#include "support/utf8_reference.h"
#include "textrt/screen/cp437.h"
#include "textrt/screen/screen_text.h"

namespace korvelin::fuzzing {

namespace {

constexpr char kEscape = '\x1b';
// What a cell holds until it is written or erased; it is no glyph's bytes, so a window cell never
// drawn fails CheckShows.
const char kUnknown[] = "<unknown>";
// Marks the second cell of a wide character. Glyph finds split characters by it, and ExpectedGlyph
// returns the same text for a wide tail.
const char kRightHalf[] = "<right half>";

std::string Hex(std::string_view bytes) {
  std::string out;
  char hex[4];
  for (char c : bytes) {
    // The cast keeps a negative char from being widened to FFFFFFxx, which would not fit the two
    // digits, blank and terminator in hex.
    std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(c));
    out += hex;
  }
  return out;
}

// A cell as a finding tells it: the glyph's bytes, or what stands in for none.
std::string Told(const std::string& shown) {
  return shown == kUnknown || shown == kRightHalf ? shown + " " : Hex(shown);
}

std::string Cp437GlyphFor(unsigned char byte, bool utf8) {
  if (utf8) return std::string(Cp437Utf8(byte));
  if (byte == 0x00) return " ";
  // Sent raw, these would act as the terminal's own controls.
  if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F)) return "?";
  return std::string(1, static_cast<char>(byte));
}

}  // namespace

VirtualTerminal::VirtualTerminal(int width, int height, bool utf8, ScreenText text)
    : width_(width),
      height_(height),
      utf8_(utf8),
      text_(text),
      cells_(static_cast<std::size_t>(width) * height, kUnknown) {
  // Built once, as ExpectedGlyph looks a glyph up for each cell of a CP437 screen. On an eight-bit
  // terminal 00 gives a blank, 07 gives "?" and B0 stays B0.
  for (int byte = 0; byte < 256; ++byte) cp437_glyphs_[byte] = Cp437GlyphFor(static_cast<unsigned char>(byte), utf8);
}

void VirtualTerminal::Apply(std::string_view bytes) {
  for (char c : bytes) {
    unsigned char u = static_cast<unsigned char>(c);
    // An open sequence takes its bytes before the tests for control bytes and glyphs below, so the
    // digits in it are not drawn.
    if (!pending_.empty() && pending_[0] == kEscape) {
      pending_ += c;
      if (pending_.size() == 2) {
        if (c != '[') Finding("escape sequence other than CSI: " + Hex(pending_));
        continue;
      }
      if ((u >= '0' && u <= '9') || c == ';') continue;
      // pending_ holds ESC, "[" and the final byte besides the parameters: for ESC [12;5H that is
      // 7 bytes, and the 4 from index 2 are "12;5".
      std::string parameters = pending_.substr(2, pending_.size() - 3);
      pending_.clear();
      Sequence(parameters, c);
      continue;
    }
    if (!pending_.empty()) {  // inside a UTF-8 character
      if ((u & 0xC0) != 0x80) Finding("broken UTF-8: " + Hex(pending_ + c));
      pending_ += c;
      // The lead byte fixes the length: after E2 the character is complete at three bytes.
      // Utf8Character empties pending_ again.
      if (pending_.size() == Utf8LengthOfLead(static_cast<unsigned char>(pending_[0]))) Utf8Character();
      continue;
    }
    if (c == kEscape) {
      pending_ = c;
    } else if (c == '\a') {
      ++beeps_;  // the beep moves nothing
    } else if (u < 0x20 || u == 0x7F) {
      Finding("control byte sent to the terminal: " + Hex(std::string_view(&c, 1)));
    } else if (u < 0x80) {
      Glyph(std::string(1, c), 1);
    } else if (!utf8_) {
      // Bytes 80 to 9F are refused for either kind of screen; A0 to FF pass only when the screen
      // holds CP437 bytes.
      if (u <= 0x9F) Finding("C1 control byte sent to an eight-bit terminal: " + Hex(std::string_view(&c, 1)));
      if (text_ == ScreenText::kUtf8) {
        Finding("byte beyond ASCII sent to an eight-bit terminal: " + Hex(std::string_view(&c, 1)));
      }
      Glyph(std::string(1, c), 1);
    } else {
      // A lead of length 0 must not get into pending_, since the length test above could then
      // never be met.
      if (Utf8LengthOfLead(u) == 0) Finding("byte that begins no UTF-8 character: " + Hex(std::string_view(&c, 1)));
      pending_ = c;
    }
  }
}

void VirtualTerminal::Utf8Character() {
  char32_t code = 0;
  // Apply has checked only the form of the continuation bytes; E0 80 80 gets this far and is
  // refused here as overlong.
  if (WellFormedUtf8(pending_, code) != pending_.size()) Finding("broken UTF-8: " + Hex(pending_));
  if (code >= 0x80 && code <= 0x9F) Finding("C1 control sent to the terminal as UTF-8: " + Hex(pending_));
  const int columns = TerminalColumns(code);
  if (columns <= 0) {
    // A mark goes into the cell of the glyph before it; anything else of no
    // width would shift the rest of the line, and a joiner may take the
    // next character into its cell on some terminals.
    if (code == kZeroWidthJoinerCode) Finding("zero-width joiner sent to the terminal");
    if (!JoinsCellBefore(code) || last_glyph_ < 0) {
      Finding("character of no width sent to the terminal where no glyph is before it: " + Hex(pending_));
    } else {
      // The cursor and last_glyph_ stay, so further marks join the same cell: "e" followed by CC
      // 81 leaves 65 CC 81 there.
      cells_[last_glyph_] += pending_;
    }
    pending_.clear();
    return;
  }
  Glyph(pending_, columns);
  pending_.clear();
}

void VirtualTerminal::Sequence(std::string_view parameters, char final_byte) {
  // After any sequence a mark has no glyph to join until the next one is drawn.
  last_glyph_ = -1;
  if (final_byte == 'H') {
    int row = 0;
    int column = 0;
    // Both numbers are required, so ESC [H and ESC [5H are findings. The bottom row is a valid
    // position, though Glyph refuses to write there.
    if (std::sscanf(std::string(parameters).c_str(), "%d;%d", &row, &column) != 2 || row < 1 || row > height_ ||
        column < 1 || column > width_) {
      Finding("cursor position off the screen: ESC [" + std::string(parameters) + "H");
    }
    row_ = row;
    column_ = column;
  } else if (final_byte == 'K' && parameters == "2") {
    // Erases the whole row, so no half of a wide character is left; the cursor does not move.
    for (int column = 1; column <= width_; ++column) Cell(row_, column) = " ";
  } else {
    Finding("sequence the renderer does not send: ESC [" + std::string(parameters) + final_byte);
  }
}

void VirtualTerminal::Glyph(std::string glyph, int columns) {
  // The bottom row is never written; a glyph past the last column would wrap.
  if (row_ >= height_) Finding("glyph written on the bottom row");
  // In 80 columns a glyph at column 80 is allowed and leaves the cursor at 81, where the next
  // glyph is a finding; a wide one at 80 already is.
  const int last = column_ + columns - 1;
  if (last > width_) Finding("glyph written past the last column: the terminal would wrap");
  // A wide character that loses one of its cells loses the other one too.
  if (Cell(row_, column_) == kRightHalf) Cell(row_, column_ - 1) = " ";
  // The new glyph covers the left half of a wide character here. Both tests must read the old
  // cells, so they come before the writes.
  if (last < width_ && Cell(row_, last + 1) == kRightHalf) Cell(row_, last + 1) = " ";
  Cell(row_, column_) = std::move(glyph);
  // An index into cells_ from 0: row 2, column 3 at width 80 gives 82. For a wide glyph it is the
  // left cell, where marks belong.
  last_glyph_ = (row_ - 1) * width_ + column_ - 1;
  if (columns == 2) Cell(row_, last) = kRightHalf;
  column_ = last + 1;
}

std::string VirtualTerminal::ExpectedGlyph(const ScreenModel& model, const char32_t& cell) const {
  if (text_ == ScreenText::kCp437) return cp437_glyphs_[static_cast<unsigned char>(cell)];
  // On an eight-bit terminal a wide character shows as "?" and a blank, which keeps the columns
  // behind it in place.
  if (cell == ScreenModel::kWideTail) return utf8_ ? kRightHalf : " ";
  if (cell < 0x80) return std::string(1, static_cast<char>(cell));
  if (!utf8_) return "?";
  std::string glyph;
  for (char32_t code : model.CellCharacters(cell)) {
    if (code == kZeroWidthJoinerCode) Finding("the screen holds a zero-width joiner");
    AppendUtf8(glyph, code);
  }
  return glyph;
}

// The model must have at least width_ cells in a row and no more window rows than the terminal has
// rows, as both are indexed directly.
void VirtualTerminal::CheckShows(const ScreenModel& model, bool with_cursor) const {
  if (!pending_.empty()) Finding("terminal output ends inside a sequence: " + Hex(pending_));
  for (int row = 1; row <= model.window_rows(); ++row) {
    const std::u32string_view cells = model.RowCells(row);
    for (int column = 1; column <= width_; ++column) {
      const std::string& shown = cells_[(row - 1) * width_ + column - 1];
      const char32_t& cell = cells[column - 1];
      if (shown != ExpectedGlyph(model, cell)) {
        char held[16];
        std::snprintf(held, sizeof held, model.text() == ScreenText::kCp437 ? "byte %02X" : "U+%04X",
                      static_cast<unsigned>(cell));
        Finding("row " + std::to_string(row) + " column " + std::to_string(column) + " shows " + Told(shown) +
                "where the screen holds " + held);
      }
    }
  }
  if (with_cursor && (row_ != model.row() || column_ != model.column())) {
    Finding("terminal cursor at " + std::to_string(row_) + "," + std::to_string(column_) + ", the screen's at " +
            std::to_string(model.row()) + "," + std::to_string(model.column()));
  }
}

}  // namespace korvelin::fuzzing
