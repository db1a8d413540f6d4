// The screen as the BASIC run time drives it through the BIOS or VIO: the
// cursor wraps after the last column by itself, a line end at the bottom of
// the window scrolls the window only, and a handful of bytes are controls.
#include "textrt/screen_model.h"

#include <algorithm>

#include "textrt/cp437.h"

namespace korvelin {

namespace {

constexpr unsigned char kBeep = 0x07;
constexpr unsigned char kTab = 0x09;
constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kHome = 0x0B;
constexpr unsigned char kFormFeed = 0x0C;
constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kCursorRight = 0x1C;
constexpr unsigned char kCursorLeft = 0x1D;
constexpr unsigned char kCursorUp = 0x1E;
constexpr unsigned char kCursorDown = 0x1F;

bool IsBlank(unsigned char byte) { return byte == ' ' || byte == 0x00; }

void AppendPosition(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

}  // namespace

ScreenModel::ScreenModel(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 2)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_ - 1), ' ') {}

std::string_view ScreenModel::Row(int row) const {
  return std::string_view(cells_).substr(static_cast<std::size_t>(row - 1) * width_, width_);
}

void ScreenModel::Write(std::string_view bytes) {
  for (char byte : bytes) Put(static_cast<unsigned char>(byte));
}

void ScreenModel::Put(unsigned char byte) {
  switch (byte) {
    case kBeep:
      ++beeps_;
      return;
    case kTab:
      // A tab stop past the last column is the first of the next line.
      column_ = (column_ - 1) / 8 * 8 + 9;
      if (column_ > width_) LineEnd();
      return;
    case kLineFeed:
    case kCarriageReturn:
      LineEnd();
      return;
    case kHome:
      row_ = 1;
      column_ = 1;
      return;
    case kFormFeed:
      Clear();
      return;
    // The cursor keys' bytes move the cursor and stop at the window's edges;
    // they neither wrap nor scroll.
    case kCursorRight:
      column_ = std::min(column_ + 1, width_);
      return;
    case kCursorLeft:
      column_ = std::max(column_ - 1, 1);
      return;
    case kCursorUp:
      row_ = std::max(row_ - 1, 1);
      return;
    case kCursorDown:
      row_ = std::min(row_ + 1, window_rows());
      return;
    default:
      cells_[static_cast<std::size_t>(row_ - 1) * width_ + (column_ - 1)] = static_cast<char>(byte);
      if (column_ == width_) {
        LineEnd();
      } else {
        ++column_;
      }
  }
}

void ScreenModel::LineEnd() {
  column_ = 1;
  if (row_ < window_rows()) {
    ++row_;
    return;
  }
  cells_.erase(0, width_);
  cells_.append(width_, ' ');
}

void ScreenModel::Clear() {
  std::fill(cells_.begin(), cells_.end(), ' ');
  row_ = 1;
  column_ = 1;
}

std::string ScreenRenderer::Render(const ScreenModel& model) {
  std::string out;
  const int width = model.width();
  if (!started_) {
    // What the terminal showed before the program is unknown: the window's
    // rows are erased once; the bottom row stays as it was.
    shown_.assign(static_cast<std::size_t>(width) * model.window_rows(), ' ');
    for (int row = 1; row <= model.window_rows(); ++row) {
      AppendPosition(out, row, 1);
      out += "\x1b[2K";
    }
    started_ = true;
  }
  for (int row = 1; row <= model.window_rows(); ++row) {
    std::string_view wanted = model.Row(row);
    std::string_view shown = std::string_view(shown_).substr(static_cast<std::size_t>(row - 1) * width, width);
    int first = 0;
    while (first < width && wanted[first] == shown[first]) ++first;
    if (first == width) continue;
    int last = width - 1;
    while (wanted[last] == shown[last]) --last;
    std::string_view changed = wanted.substr(first, last - first + 1);
    AppendPosition(out, row, first + 1);
    for (char byte : changed) AppendGlyph(out, static_cast<unsigned char>(byte));
    shown_.replace(static_cast<std::size_t>(row - 1) * width + first, changed.size(), changed);
  }
  AppendPosition(out, model.row(), model.column());
  return out;
}

std::string ScreenRenderer::Finish(const ScreenModel& model) {
  std::string out = Render(model);
  int last_written = 0;
  for (int row = 1; row <= model.window_rows(); ++row) {
    std::string_view cells = model.Row(row);
    if (!std::all_of(cells.begin(), cells.end(), [](char c) { return IsBlank(static_cast<unsigned char>(c)); })) {
      last_written = row;
    }
  }
  int cursor_line = model.column() > 1 ? model.row() + 1 : model.row();
  AppendPosition(out, std::max(cursor_line, last_written + 1), 1);
  return out;
}

void ScreenRenderer::AppendGlyph(std::string& out, unsigned char byte) const {
  if (utf8_) {
    out += Cp437Utf8(byte);
  } else if (byte == 0x00) {
    out += ' ';
  } else if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F)) {
    // Without UTF-8 the terminal has no glyph for these bytes, and sent raw
    // they would act as its own controls: ESC would start a sequence, and an
    // eight-bit terminal takes 80 to 9F (the umlauts 81, 84, 94 among them)
    // as C1 controls, 84 as a line feed and 9B as the start of a sequence.
    out += '?';
  } else {
    out += static_cast<char>(byte);
  }
}

}  // namespace korvelin
