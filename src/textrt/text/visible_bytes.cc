#include "textrt/text/visible_bytes.h"

#include <cstddef>

#include "textrt/text/byte_scan.h"
#include "textrt/text/utf8_sequences.h"

namespace korvelin {

namespace {

enum class Form { kAsWritten, kByte, kCharacter };

struct Piece {
  Form form;
  std::size_t length;
};

// What stands at at: a character shown as written, a byte escaped, or a C1
// control escaped as the character it encodes.
Piece PieceAt(std::string_view bytes, std::size_t at, KeptControls kept) {
  const unsigned char byte = static_cast<unsigned char>(bytes[at]);
  if (byte < 0x80) {
    if (byte >= 0x20 && byte != 0x7F) return {Form::kAsWritten, 1};
    if (byte == '\t') return {Form::kAsWritten, 1};
    if (kept == KeptControls::kTabAndLineEnds && (byte == '\r' || byte == '\n')) return {Form::kAsWritten, 1};
    return {Form::kByte, 1};
  }
  const std::size_t length = Utf8SequenceLength(bytes, at);
  if (length == 0) return {Form::kByte, 1};
  if (byte == 0xC2 && static_cast<unsigned char>(bytes[at + 1]) < 0xA0) return {Form::kCharacter, 2};
  return {Form::kAsWritten, length};
}

// Whether a backslash at at is shown doubled: what is shown after it would
// otherwise read as an escape.
bool BackslashDoubled(std::string_view bytes, std::size_t at, KeptControls kept) {
  const std::size_t next = at + 1;
  if (next == bytes.size()) return false;
  const char after = bytes[next];
  return after == '\\' || after == 'x' || after == 'u' || PieceAt(bytes, next, kept).form != Form::kAsWritten;
}

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHex(std::string& out, unsigned char byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

}  // namespace

bool ShownAsWritten(std::string_view bytes, KeptControls kept) {
  if (PastPrintableAscii(bytes, 0) == bytes.size() && bytes.find('\\') == std::string_view::npos) return true;
  for (std::size_t at = 0; at < bytes.size();) {
    const Piece piece = PieceAt(bytes, at, kept);
    if (piece.form != Form::kAsWritten) return false;
    if (bytes[at] == '\\' && BackslashDoubled(bytes, at, kept)) return false;
    at += piece.length;
  }
  return true;
}

std::string VisibleBytes(std::string_view bytes, KeptControls kept) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const Piece piece = PieceAt(bytes, at, kept);
    switch (piece.form) {
      case Form::kAsWritten:
        if (bytes[at] == '\\' && BackslashDoubled(bytes, at, kept)) out += '\\';
        out.append(bytes.substr(at, piece.length));
        break;
      case Form::kByte:
        out += "\\x";
        AppendHex(out, static_cast<unsigned char>(bytes[at]));
        break;
      case Form::kCharacter:
        // U+0080..U+009F: C2 followed by the code point's low byte.
        out += "\\u00";
        AppendHex(out, static_cast<unsigned char>(bytes[at + 1]));
        break;
    }
    at += piece.length;
  }
  return out;
}

}  // namespace korvelin
