// A terminal as the screen renderer drives it: a grid of glyphs and a
// cursor, taking only what the renderer may send (cursor positions, erasing a
// line, glyphs, the beep). Anything else, a glyph outside the text window or
// one that would make the terminal's autowrap act, is a finding.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "textrt/screen_model.h"

namespace korvelin::fuzzing {

class VirtualTerminal {
 public:
  // width x height cells showing what no one knows yet; glyphs as UTF-8 or
  // as single bytes.
  VirtualTerminal(int width, int height, bool utf8);

  // Takes terminal bytes; a chunk may end inside a sequence.
  void Apply(std::string_view bytes);
  // The glyph the terminal must show for a cell of the model.
  const std::string& ExpectedGlyph(unsigned char byte) const { return expected_[byte]; }
  // Every cell of the text window shows the model's byte, and the cursor
  // stands at the model's cursor (when with_cursor); otherwise a finding.
  void CheckShows(const ScreenModel& model, bool with_cursor) const;

  int row() const { return row_; }
  int column() const { return column_; }

 private:
  void Glyph(std::string glyph);
  void Sequence(std::string_view parameters, char final_byte);

  int width_;
  int height_;
  bool utf8_;
  std::array<std::string, 256> expected_;
  std::vector<std::string> cells_;  // row-major, height_ x width_
  int row_ = 1;
  int column_ = 1;
  std::string pending_;  // an unfinished sequence or UTF-8 character
};

}  // namespace korvelin::fuzzing
