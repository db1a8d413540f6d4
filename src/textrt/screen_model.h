// The text screen as the DOS or OS/2 program sees it: a text window of cells
// holding code-page-437 bytes (every row of the screen but the bottom one),
// the run time's own cursor, and the control bytes of the BASIC console.
// ScreenRenderer turns the window into terminal output.
#pragma once

#include <string>
#include <string_view>

namespace korvelin {

class ScreenModel {
 public:
  // A blank window on a screen of width columns and height rows (at least 1 and 2).
  ScreenModel(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Rows of the text window: every row but the bottom one, which no write reaches.
  int window_rows() const { return height_ - 1; }
  // The cursor, row and column from 1, always inside the window.
  int row() const { return row_; }
  int column() const { return column_; }
  // The bytes of one window row (1-based), width bytes.
  std::string_view Row(int row) const;
  // How many 07 bytes have been written.
  int beeps() const { return beeps_; }

  // Writes bytes at the cursor: 07 beeps; 09 to the next tab stop (every 8
  // columns); 0A and 0D start a new line; 0B homes; 0C clears the window;
  // 1C to 1F move right, left, up, down; every other byte is a glyph.
  void Write(std::string_view bytes);
  // Column 1 of the next row; at the bottom of the window the window scrolls.
  void LineEnd();
  // Blanks the window and homes the cursor.
  void Clear();

 private:
  void Put(unsigned char byte);

  int width_;
  int height_;
  std::string cells_;  // window_rows() rows of width_ bytes
  int row_ = 1;
  int column_ = 1;
  int beeps_ = 0;
};

// Brings a terminal from what it shows to what a ScreenModel holds, with
// absolute cursor positioning only, so the terminal's autowrap never acts.
class ScreenRenderer {
 public:
  // utf8: glyphs as UTF-8; otherwise the code-page-437 bytes themselves,
  // with "?" for those an eight-bit terminal would take as controls.
  explicit ScreenRenderer(bool utf8) : utf8_(utf8) {}

  // The terminal bytes for every window cell that differs from what the
  // terminal shows, then the terminal cursor to the model's cursor. The first
  // call blanks every window row; the bottom row is never written.
  std::string Render(const ScreenModel& model);
  // Render, then the terminal cursor to column 1 below the last written line,
  // where the shell's prompt then comes.
  std::string Finish(const ScreenModel& model);

 private:
  void AppendGlyph(std::string& out, unsigned char byte) const;

  bool utf8_;
  bool started_ = false;
  std::string shown_;  // the window's cells as the terminal shows them
};

}  // namespace korvelin
