/*
 * Checks one line for a UTF-8 byte-order mark and for the first byte where valid UTF-8 ends, and
 * reports each as a warning. ValidUtf8Prefix skips ASCII and has Utf8SequenceLength judge what
 * begins at each other byte it stops on; ReportTextFindings turns the offset into a column.
 */
#include "textrt/text_findings.h"

#include <cstddef>
#include <string>

#include "textrt/byte_scan.h"
#include "textrt/diagnostics.h"
#include "textrt/translation.h"

namespace korvelin {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// Overlong forms, surrogates and code points above U+10FFFF are refused as
// the standard says.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at) {
  // Read without a bounds check: at must be below bytes.size().
  const unsigned char lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // The range of the second byte alone, narrowed for four leads: ED A0 80, a surrogate, fails
  // because A0 is above 9F.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which rely on the whole sequence being there.
  if (at + length > bytes.size()) return 0;
  const unsigned char second = static_cast<unsigned char>(bytes[at + 1]);
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(bytes[at + i]))) return 0;
  }
  return length;
}

std::size_t ValidUtf8Prefix(std::string_view bytes) {
  std::size_t at = 0;
  while ((at = FirstNonAscii(bytes, at)) < bytes.size()) {
    const std::size_t length = Utf8SequenceLength(bytes, at);
    if (length == 0) return at;
    at += length;
  }
  return at;
}

void ReportTextFindings(FindingSink& findings, std::string_view where, int line_number, std::string_view line) {
  std::size_t start = 0;
  if (line_number == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    findings.Report(FindingKind::kWarning, where, line_number,
                    Translated("Byte-Order-Mark (EF BB BF) am Dateianfang: die drei Bytes gehoeren zur ersten Zeile"));
    start = kByteOrderMark.size();
  }
  // start is added back so that the column counts bytes from the line's beginning: a mark, "a" and
  // FC give 3 + 1 = 4, reported as column 5.
  const std::size_t valid = start + ValidUtf8Prefix(line.substr(start));
  if (valid == line.size()) return;
  findings.Report(FindingKind::kWarning, where, line_number,
                  FillIn(Translated("kein gueltiges UTF-8 ab Spalte {1}: die Bytes werden unveraendert uebernommen"),
                         {std::to_string(valid + 1)}),
                  FindingTopic{Translatable("kein gueltiges UTF-8")});
}

void ReportTextFindings(std::string_view where, int line_number, std::string_view line) {
  if (FindingSink* findings = ProgramFindings()) ReportTextFindings(*findings, where, line_number, line);
}

}  // namespace korvelin
