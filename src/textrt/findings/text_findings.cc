/*
 * Checks one line of an operator's file for a leading byte-order mark and for bytes that are no
 * UTF-8, and reports each as a warning. The line itself is left unchanged.
 */
#include "textrt/findings/text_findings.h"

#include <cstddef>
#include <string>

#include "textrt/findings/diagnostics.h"
#include "textrt/text/translation.h"
#include "textrt/text/utf8_sequences.h"

namespace korvelin {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

void ReportTextFindings(FindingSink& findings, std::string_view where, int line_number, std::string_view line) {
  std::size_t start = 0;
  if (line_number == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    findings.Report(FindingKind::kWarning, where, line_number,
                    Translated("Byte-Order-Mark (EF BB BF) am Dateianfang: die drei Bytes gehoeren zur ersten Zeile"));
    start = kByteOrderMark.size();
  }
  // The mark's length is added back so the column counts from the line's real start: after a mark
  // and "M", valid is 4 and the bad byte stands in column 5.
  const std::size_t valid = start + ValidUtf8Prefix(line.substr(start));
  if (valid == line.size()) return;
  // The topic limits a file in another encoding to ten such lines and one closing note.
  findings.Report(FindingKind::kWarning, where, line_number,
                  FillIn(Translated("kein gueltiges UTF-8 ab Spalte {1}: die Bytes werden unveraendert uebernommen"),
                         {std::to_string(valid + 1)}),
                  FindingTopic{Translatable("kein gueltiges UTF-8")});
}

void ReportTextFindings(std::string_view where, int line_number, std::string_view line) {
  if (FindingSink* findings = ProgramFindings()) ReportTextFindings(*findings, where, line_number, line);
}

}  // namespace korvelin
