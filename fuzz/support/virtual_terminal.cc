#include "support/virtual_terminal.h"

#include <cstdio>

#include "support/fuzz_run_time.h"
#include "textrt/cp437.h"

namespace korvelin::fuzzing {

namespace {

constexpr char kEscape = '\x1b';
const char kUnknown[] = "<unknown>";

std::string Hex(std::string_view bytes) {
  std::string out;
  char hex[4];
  for (char c : bytes) {
    std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(c));
    out += hex;
  }
  return out;
}

// The length of the UTF-8 character a lead byte begins; 0 for a byte that begins none.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::string GlyphFor(unsigned char byte, bool utf8) {
  if (utf8) return std::string(Cp437Utf8(byte));
  if (byte == 0x00) return " ";
  // Sent raw, these would act as the terminal's own controls.
  if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F)) return "?";
  return std::string(1, static_cast<char>(byte));
}

}  // namespace

VirtualTerminal::VirtualTerminal(int width, int height, bool utf8)
    : width_(width), height_(height), utf8_(utf8), cells_(static_cast<std::size_t>(width) * height, kUnknown) {
  for (int byte = 0; byte < 256; ++byte) expected_[byte] = GlyphFor(static_cast<unsigned char>(byte), utf8);
}

void VirtualTerminal::Apply(std::string_view bytes) {
  for (char c : bytes) {
    unsigned char u = static_cast<unsigned char>(c);
    if (!pending_.empty() && pending_[0] == kEscape) {
      pending_ += c;
      if (pending_.size() == 2) {
        if (c != '[') Finding("escape sequence other than CSI: " + Hex(pending_));
        continue;
      }
      if ((u >= '0' && u <= '9') || c == ';') continue;
      std::string parameters = pending_.substr(2, pending_.size() - 3);
      pending_.clear();
      Sequence(parameters, c);
      continue;
    }
    if (!pending_.empty()) {  // inside a UTF-8 character
      if ((u & 0xC0) != 0x80) Finding("broken UTF-8: " + Hex(pending_ + c));
      pending_ += c;
      if (pending_.size() == Utf8Length(static_cast<unsigned char>(pending_[0]))) {
        Glyph(pending_);
        pending_.clear();
      }
      continue;
    }
    if (c == kEscape) {
      pending_ = c;
    } else if (c == '\a') {
      // the beep moves nothing
    } else if (u < 0x20 || u == 0x7F) {
      Finding("control byte sent to the terminal: " + Hex(std::string_view(&c, 1)));
    } else if (u < 0x80) {
      Glyph(std::string(1, c));
    } else if (!utf8_) {
      if (u <= 0x9F) Finding("C1 control byte sent to an eight-bit terminal: " + Hex(std::string_view(&c, 1)));
      Glyph(std::string(1, c));
    } else {
      if (Utf8Length(u) == 0) Finding("byte that begins no UTF-8 character: " + Hex(std::string_view(&c, 1)));
      pending_ = c;
    }
  }
}

void VirtualTerminal::Sequence(std::string_view parameters, char final_byte) {
  if (final_byte == 'H') {
    int row = 0;
    int column = 0;
    if (std::sscanf(std::string(parameters).c_str(), "%d;%d", &row, &column) != 2 || row < 1 || row > height_ ||
        column < 1 || column > width_) {
      Finding("cursor position off the screen: ESC [" + std::string(parameters) + "H");
    }
    row_ = row;
    column_ = column;
  } else if (final_byte == 'K' && parameters == "2") {
    for (int column = 1; column <= width_; ++column) cells_[(row_ - 1) * width_ + column - 1] = " ";
  } else {
    Finding("sequence the renderer does not send: ESC [" + std::string(parameters) + final_byte);
  }
}

void VirtualTerminal::Glyph(std::string glyph) {
  // The bottom row is never written; a glyph past the last column would wrap.
  if (row_ >= height_) Finding("glyph written on the bottom row");
  if (column_ > width_) Finding("glyph written past the last column: the terminal would wrap");
  cells_[(row_ - 1) * width_ + column_ - 1] = std::move(glyph);
  ++column_;
}

void VirtualTerminal::CheckShows(const ScreenModel& model, bool with_cursor) const {
  if (!pending_.empty()) Finding("terminal output ends inside a sequence: " + Hex(pending_));
  for (int row = 1; row <= model.window_rows(); ++row) {
    const std::string cells = model.Row(row);
    for (int column = 1; column <= width_; ++column) {
      const std::string& shown = cells_[(row - 1) * width_ + column - 1];
      if (shown != ExpectedGlyph(static_cast<unsigned char>(cells[column - 1]))) {
        Finding("row " + std::to_string(row) + " column " + std::to_string(column) + " shows " + Hex(shown) +
                "where the screen holds " + Hex(cells.substr(column - 1, 1)));
      }
    }
  }
  if (with_cursor && (row_ != model.row() || column_ != model.column())) {
    Finding("terminal cursor at " + std::to_string(row_) + "," + std::to_string(column_) + ", the screen's at " +
            std::to_string(model.row()) + "," + std::to_string(model.column()));
  }
}

}  // namespace korvelin::fuzzing
