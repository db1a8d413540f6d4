// The text screen as the DOS or OS/2 program sees it: a text window of cells
// holding code-page-437 bytes (every row of the screen but the bottom one),
// the run time's own cursor, and the control bytes of the BASIC console. The
// Linux build's screen holds UTF-8 characters instead, one or two cells each,
// a cell also holding the marks that join its character, and has no control
// bytes: what could act on a terminal is a "?".
// ScreenRenderer turns the window into terminal output.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform_rules.h"
#include "textrt/text/run_time_memory.h"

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
  // The cells of one window row: a CP437 byte, a code point, or a cluster
  // (IsCluster) each; the second cell of a wide character holds kWideTail.
  std::u32string_view RowCells(int row) const;
  static constexpr char32_t kWideTail = 0xFFFFFFFF;
  // Whether a cell holds a character with the marks that join it.
  static bool IsCluster(char32_t cell) { return (cell & kClusterBit) != 0 && cell != kWideTail; }
  // The code points a cell of RowCells shows: a cluster's, or the cell's own
  // (viewed where it lies, so cell must be one of RowCells).
  std::u32string_view CellCharacters(const char32_t& cell) const;
  // A cell keeps at most this many marks after its character; more are
  // dropped, as a terminal keeps only a few bytes per cell (tmux 21).
  static constexpr std::size_t kMaxJoinedMarks = 4;
  // How many 07 bytes have been written.
  int beeps() const { return beeps_; }

  // Writes bytes at the cursor: 07 beeps; 09 to the next tab stop (every 8
  // columns); 0A and 0D start a new line; 0B homes; 0C clears the window;
  // 1C to 1F move right, left, up, down; every other byte is a glyph. UTF-8
  // text: every character a glyph; a wide one that does not fit in the row
  // goes to the next; one that joins goes into the cell of the glyph written
  // last (a zero-width joiner joins it unseen), unless a line end or a clear
  // came since or none was written (then it is a "?" of its own).
  void Write(std::string_view bytes);
  // Column 1 of the next row; at the bottom of the window the window scrolls.
  void LineEnd();
  // Blanks the window and homes the cursor.
  void Clear();

 private:
  static constexpr char32_t kClusterBit = 0x80000000;

  void Put(unsigned char byte);
  void PutGlyph(char32_t code, int columns);
  void Join(char32_t mark);
  // Column 1 of the next row, scrolling at the bottom; the glyph written last
  // keeps its place in the window.
  void NextRow();
  char32_t& Cell(int row, int column);

  int width_;
  int height_;
  ScreenText text_;
  // window_rows() rows of width_ cells; the terminal decides their number,
  // so they are the run time's memory (14 when the host has none).
  RunTimeString<char32_t> cells_;
  // Each character with its marks as it first formed, once: a cluster
  // cell holds kClusterBit and its index, so that equal cells stay equal
  // values for the renderer.
  std::vector<std::u32string> clusters_;
  std::map<std::u32string, char32_t, std::less<>> cluster_cells_;
  // The index in cells_ of the glyph written last, while a mark may join it; -1 when none.
  std::ptrdiff_t joinable_ = -1;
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
  // every character beyond ASCII of a UTF-8 screen, and every cluster).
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
  void AppendGlyph(TextBytes& out, const ScreenModel& model, const char32_t& cell) const;

  bool utf8_;
  bool started_ = false;
  RunTimeString<char32_t> shown_;  // the window's cells as the terminal shows them
  TextBytes out_;                  // the bytes of the last render
};

}  // namespace korvelin
