// What the console writes through: the redirected byte stream or the terminal
// screen. The console applies the wrap rule before each item and then hands
// the item's bytes to the device, which gives them their meaning.
#pragma once

#include <string_view>

namespace korvelin {

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Columns of a line (80 when redirected).
  virtual int Width() const = 0;
  // The cursor's column, counted from 1.
  virtual int Column() const = 0;
  // Writes bytes at the cursor; control bytes act as the device defines.
  virtual void Write(std::string_view bytes) = 0;
  // Writes one item of the console: the wrap rule (LineEndBeforeItem) with
  // the item's cells in the build's screen text, then Write. A device may do
  // the same in one pass over the items it can count at once.
  virtual void WriteItem(std::string_view item);
  // Moves to column 1 of the next line (CR LF when redirected).
  virtual void LineEnd() = 0;
  // Blanks the text window and homes the cursor; nothing when redirected.
  virtual void Clear() = 0;
  // Makes everything written so far visible.
  virtual void Flush() = 0;
};

// The BASIC run time's wrap rule: if the cursor is not in column 1 and the
// item takes more cells than the columns left (width - column + 1), a line
// end comes first. Past the last column of a redirected line no column is
// left, so an empty item still needs none.
inline bool LineEndBeforeItem(int width, int column, int item_columns) {
  const int columns_left = width - column + 1;
  return column != 1 && item_columns > (columns_left > 0 ? columns_left : 0);
}

}  // namespace korvelin
