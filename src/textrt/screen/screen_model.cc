// The screen as the BASIC run time drives it through the BIOS or VIO: the
// cursor wraps after the last column by itself, a line end at the bottom of
// the window scrolls the window only, and a handful of bytes are controls.
#include "textrt/screen/screen_model.h"

#include <algorithm>
#include <utility>

#include "textrt/screen/cp437.h"
#include "textrt/screen/screen_text.h"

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

bool IsBlank(char32_t cell) { return cell == U' ' || cell == 0; }

void AppendPosition(TextBytes& out, int row, int column) {
  out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

}  // namespace

ScreenModel::ScreenModel(int width, int height, ScreenText text)
    : width_(std::max(width, 1)),
      height_(std::max(height, 2)),
      text_(text),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_ - 1), U' ') {}

std::u32string_view ScreenModel::RowCells(int row) const {
  return std::u32string_view(cells_).substr(static_cast<std::size_t>(row - 1) * width_, width_);
}

std::u32string_view ScreenModel::CellCharacters(const char32_t& cell) const {
  if (IsCluster(cell)) return clusters_[cell & ~kClusterBit];
  return std::u32string_view(&cell, 1);
}

std::string ScreenModel::Row(int row) const {
  std::string text;
  for (const char32_t& cell : RowCells(row)) {
    if (text_ == ScreenText::kCp437) {
      text += static_cast<char>(cell);
    } else if (cell != kWideTail) {
      for (char32_t code : CellCharacters(cell)) AppendUtf8(text, code);
    }
  }
  return text;
}

char32_t& ScreenModel::Cell(int row, int column) {
  return cells_[static_cast<std::size_t>(row - 1) * width_ + (column - 1)];
}

void ScreenModel::Write(std::string_view bytes) {
  if (text_ == ScreenText::kCp437) {
    for (char byte : bytes) Put(static_cast<unsigned char>(byte));
    return;
  }
  while (!bytes.empty()) {
    ScreenChar next = FirstScreenChar(text_, bytes);
    if (next.joins) {
      Join(next.code);
    } else {
      PutGlyph(next.code, next.columns);
    }
    bytes.remove_prefix(next.bytes);
  }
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
      PutGlyph(byte, 1);
  }
}

// A glyph at the cursor; the cursor moves behind it, to the next row after
// the last column. A wide character never splits: at the last column it
// starts the next row. (Only UTF-8 text has wide characters, and it has no
// controls to move the cursor back over one.)
void ScreenModel::PutGlyph(char32_t code, int columns) {
  if (columns > width_) {
    // A wide character in a one-column window: no cell pair to draw it in.
    code = U'?';
    columns = 1;
  }
  if (column_ + columns - 1 > width_) LineEnd();
  Cell(row_, column_) = code;
  joinable_ = &Cell(row_, column_) - cells_.data();
  if (columns == 2) Cell(row_, column_ + 1) = kWideTail;
  // The wrap after the last column is the glyph's own: a mark that follows
  // still joins it.
  if (column_ + columns - 1 == width_) {
    NextRow();
  } else {
    column_ += columns;
  }
}

// A character with its marks is one cell value, the same for the same
// characters, so that the renderer sends it only when it changed.
void ScreenModel::Join(char32_t mark) {
  if (joinable_ < 0) {
    PutGlyph(U'?', 1);
    return;
  }
  if (mark == kZeroWidthJoiner) return;
  char32_t& cell = cells_[static_cast<std::size_t>(joinable_)];
  std::u32string cluster(CellCharacters(cell));
  if (cluster.size() > kMaxJoinedMarks) return;
  cluster += mark;
  auto [held, added] = cluster_cells_.try_emplace(std::move(cluster), kClusterBit | static_cast<char32_t>(clusters_.size()));
  if (added) clusters_.push_back(held->first);
  cell = held->second;
}

void ScreenModel::LineEnd() {
  joinable_ = -1;
  NextRow();
}

void ScreenModel::NextRow() {
  column_ = 1;
  if (row_ < window_rows()) {
    ++row_;
    return;
  }
  cells_.erase(0, width_);
  cells_.append(width_, U' ');
  joinable_ = joinable_ >= width_ ? joinable_ - width_ : -1;
}

void ScreenModel::Clear() {
  std::fill(cells_.begin(), cells_.end(), U' ');
  joinable_ = -1;
  row_ = 1;
  column_ = 1;
}

std::string ScreenRenderer::Render(const ScreenModel& model) { return std::string(RenderView(model)); }

std::string ScreenRenderer::Finish(const ScreenModel& model) { return std::string(FinishView(model)); }

std::string_view ScreenRenderer::RenderView(const ScreenModel& model) {
  TextBytes& out = out_;
  out.clear();
  const int width = model.width();
  if (!started_) {
    // What the terminal showed before the program is unknown: the window's
    // rows are erased once; the bottom row stays as it was.
    shown_.assign(static_cast<std::size_t>(width) * model.window_rows(), U' ');
    for (int row = 1; row <= model.window_rows(); ++row) {
      AppendPosition(out, row, 1);
      out += "\x1b[2K";
    }
    started_ = true;
  }
  for (int row = 1; row <= model.window_rows(); ++row) {
    std::u32string_view wanted = model.RowCells(row);
    std::u32string_view shown = std::u32string_view(shown_).substr(static_cast<std::size_t>(row - 1) * width, width);
    int first = 0;
    while (first < width && wanted[first] == shown[first]) ++first;
    if (first == width) continue;
    int last = width - 1;
    while (wanted[last] == shown[last]) --last;
    // A wide character is drawn whole: from its first cell, with its second.
    auto tail_at = [&](int i) { return wanted[i] == ScreenModel::kWideTail || shown[i] == ScreenModel::kWideTail; };
    if (first > 0 && tail_at(first)) --first;
    if (last + 1 < width && tail_at(last + 1)) ++last;
    std::u32string_view changed = wanted.substr(first, last - first + 1);
    AppendPosition(out, row, first + 1);
    for (const char32_t& cell : changed) AppendGlyph(out, model, cell);
    shown_.replace(static_cast<std::size_t>(row - 1) * width + first, changed.size(), changed);
  }
  AppendPosition(out, model.row(), model.column());
  return out;
}

std::string_view ScreenRenderer::FinishView(const ScreenModel& model) {
  RenderView(model);
  TextBytes& out = out_;
  int last_written = 0;
  for (int row = 1; row <= model.window_rows(); ++row) {
    std::u32string_view cells = model.RowCells(row);
    if (!std::all_of(cells.begin(), cells.end(), [](char32_t c) { return IsBlank(c); })) last_written = row;
  }
  int cursor_line = model.column() > 1 ? model.row() + 1 : model.row();
  AppendPosition(out, std::max(cursor_line, last_written + 1), 1);
  return out;
}

void ScreenRenderer::AppendGlyph(TextBytes& out, const ScreenModel& model, const char32_t& cell) const {
  if (model.text() == ScreenText::kUtf8) {
    // The model holds no controls; a terminal without UTF-8 gets ASCII only,
    // and the second cell of a wide character's "?" as a blank. A cluster's
    // marks follow its character at once, so the terminal puts them in its cell.
    if (cell == ScreenModel::kWideTail) {
      if (!utf8_) out += ' ';
    } else if (utf8_) {
      for (char32_t code : model.CellCharacters(cell)) {
        std::string glyph;  // four bytes at most: held in the string itself
        AppendUtf8(glyph, code);
        out += glyph;
      }
    } else if (cell < 0x80) {
      out += static_cast<char>(cell);
    } else {
      out += '?';
    }
    return;
  }
  unsigned char byte = static_cast<unsigned char>(cell);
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
