// The text screen as the DOS or OS/2 program sees it: a text window of cells
// holding code-page-437 bytes (every row of the screen but the bottom one),
// the run time's own cursor, and the control bytes of the BASIC console. The
// Linux build's screen holds UTF-8 characters instead, one or two cells each,
// and has no control bytes: what could act on a terminal is a "?".
// ScreenRenderer turns the window into terminal output.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform_rules.h"
#include "textrt/run_time_memory.h"

namespace korvelin {

class ScreenModel {
 public:
  // A blank window on a screen of width columns and height rows (at least 1
  // and 2), for texts of the given kind.
  ScreenModel(int width, int height, ScreenText text = ScreenText::kCp437);

  int width() const { return width_; }
  int height() const { return height_; }
  // Rows of the text window: every row but the bottom one, which no write reaches.
  int window_rows() const { return height_ - 1; }
  // The cursor, row and column from 1, always inside the window.
  int row() const { return row_; }
  int column() const { return column_; }
  ScreenText text() const { return text_; }
  // The text of one window row (1-based): width CP437 bytes, or the UTF-8
  // of its characters.
  std::string Row(int row) const;
  // The cells of one window row: a CP437 byte or a code point each; the
  // second cell of a wide character holds kWideTail.
  std::u32string_view RowCells(int row) const;
  static constexpr char32_t kWideTail = 0xFFFFFFFF;
  // How many 07 bytes have been written.
  int beeps() const { return beeps_; }

  // Writes bytes at the cursor: 07 beeps; 09 to the next tab stop (every 8
  // columns); 0A and 0D start a new line; 0B homes; 0C clears the window;
  // 1C to 1F move right, left, up, down; every other byte is a glyph. UTF-8
  // text: every character a glyph; a wide one that does not fit in the row
  // goes to the next.
  void Write(std::string_view bytes);
  // Column 1 of the next row; at the bottom of the window the window scrolls.
  void LineEnd();
  // Blanks the window and homes the cursor.
  void Clear();

 private:
  void Put(unsigned char byte);
  void PutGlyph(char32_t code, int columns);
  char32_t& Cell(int row, int column);

  int width_;
  int height_;
  ScreenText text_;
  // window_rows() rows of width_ cells; the terminal decides their number,
  // so they are the run time's memory (14 when the host has none).
  RunTimeString<char32_t> cells_;
  int row_ = 1;
  int column_ = 1;
  int beeps_ = 0;
};

// Brings a terminal from what it shows to what a ScreenModel holds, with
// absolute cursor positioning only, so the terminal's autowrap never acts.
class ScreenRenderer {
 public:
  // utf8: glyphs as UTF-8; otherwise the code-page-437 bytes themselves,
  // with "?" for those an eight-bit terminal would take as controls (and for
  // every character beyond ASCII of a UTF-8 screen).
  explicit ScreenRenderer(bool utf8) : utf8_(utf8) {}

  // The terminal bytes for every window cell that differs from what the
  // terminal shows, then the terminal cursor to the model's cursor. The first
  // call blanks every window row; the bottom row is never written.
  std::string Render(const ScreenModel& model);
  // Render, then the terminal cursor to column 1 below the last written line,
  // where the shell's prompt then comes.
  std::string Finish(const ScreenModel& model);
  // Render and Finish into the renderer's own buffer, the run time's memory
  // like the cells (14 when the host has none); valid until the next call.
  std::string_view RenderView(const ScreenModel& model);
  std::string_view FinishView(const ScreenModel& model);

 private:
  void AppendGlyph(TextBytes& out, ScreenText text, char32_t cell) const;

  bool utf8_;
  bool started_ = false;
  RunTimeString<char32_t> shown_;  // the window's cells as the terminal shows them
  TextBytes out_;                  // the bytes of the last render
};

}  // namespace korvelin
