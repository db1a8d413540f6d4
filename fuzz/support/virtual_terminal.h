// A terminal as the screen renderer drives it: a grid of cells and a cursor,
// taking only what the renderer may send (cursor positions, erasing a line,
// glyphs, the beep). Anything else is a finding: a control byte (C0, DEL, C1
// as a byte or as a UTF-8 character), broken UTF-8 on a UTF-8 terminal,
// anything beyond ASCII on an eight-bit terminal showing a UTF-8 screen, a
// glyph outside the text window or one that would make the terminal's
// autowrap act. As a real terminal, a UTF-8 one shows a wide character in two
// cells, a glyph written over one half of it blanks the other half, and a
// mark right behind a glyph goes into that glyph's cell (a mark anywhere
// else, or a zero-width joiner at all, is a finding).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform_rules.h"
#include "textrt/screen/screen_model.h"

namespace korvelin::fuzzing {

class VirtualTerminal {
 public:
  // width x height cells showing what no one knows yet; glyphs as UTF-8 or
  // as single bytes; for a screen of CP437 bytes or of UTF-8 characters.
  VirtualTerminal(int width, int height, bool utf8, ScreenText text);

  // Takes terminal bytes; a chunk may end inside a sequence.
  void Apply(std::string_view bytes);
  // The glyph the terminal must show for a cell of the model (for the second
  // cell of a wide character on a UTF-8 terminal, the glyph's right half).
  std::string ExpectedGlyph(const ScreenModel& model, const char32_t& cell) const;
  // Every cell of the text window shows the model's cell, and the cursor
  // stands at the model's cursor (when with_cursor); otherwise a finding.
  void CheckShows(const ScreenModel& model, bool with_cursor) const;

  int row() const { return row_; }
  int column() const { return column_; }
  // How often the bell has rung (07 bytes received).
  int beeps() const { return beeps_; }

 private:
  void Utf8Character();
  void Glyph(std::string glyph, int columns);
  void Sequence(std::string_view parameters, char final_byte);
  std::string& Cell(int row, int column) { return cells_[(row - 1) * width_ + column - 1]; }

  int width_;
  int height_;
  bool utf8_;
  ScreenText text_;
  std::array<std::string, 256> cp437_glyphs_;
  std::vector<std::string> cells_;  // row-major, height_ x width_
  int row_ = 1;
  int column_ = 1;
  int beeps_ = 0;
  int last_glyph_ = -1;  // the cell of the glyph received last, while a mark may follow it
  std::string pending_;  // an unfinished sequence or UTF-8 character
};

}  // namespace korvelin::fuzzing
