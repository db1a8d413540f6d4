#include "areas/area_block_limits.h"

#include <string>

#include "textrt/findings/diagnostics.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// "      PATH   ": six blanks, the field word, blanks up to column 13.
constexpr std::size_t kFileFieldPrefixBytes = 13;

// Where the compiler's remark begins in value: at its first "%" or ";".
// One pass over the bytes: find_first_of looks each byte up in the set.
std::size_t RemarkAt(std::string_view value) {
  for (std::size_t at = 0; at < value.size(); ++at) {
    if (value[at] == '%' || value[at] == ';') return at;
  }
  return std::string_view::npos;
}

}  // namespace

bool CompilerReadsOtherwise(std::string_view value) {
  return kFileFieldPrefixBytes + value.size() > kCompilerBlockLineBytes ||
         RemarkAt(value) != std::string_view::npos;
}

std::string_view BeforeCompilerRemark(std::string_view value) {
  std::string_view read = value.substr(0, RemarkAt(value));
  while (!read.empty() && (read.back() == ' ' || read.back() == '\t')) read.remove_suffix(1);
  return read;
}

void ReportBlockValueFindings(std::string_view where, int line, std::string_view field, std::string_view value) {
  const std::size_t line_bytes = kFileFieldPrefixBytes + value.size();
  if (line_bytes > kCompilerBlockLineBytes) {
    ReportFinding(FindingKind::kWarning, where, line,
                  FillIn(Translated("{1}-Zeile des Bereichs ist {2} Bytes lang: der Bereichscompiler liest nur {3} "
                                    "und nimmt den Rest als neue Anweisung"),
                         {field, std::to_string(line_bytes), std::to_string(kCompilerBlockLineBytes)}));
  }
  const std::size_t mark = RemarkAt(value);
  if (mark == std::string_view::npos) return;
  ReportFinding(FindingKind::kWarning, where, line,
                FillIn(Translated("\"{1}\" im Wert von {2}: der Bereichscompiler nimmt ab dort eine Bemerkung an "
                                  "und liest nur \"{3}\""),
                       {value.substr(mark, 1), field, BeforeCompilerRemark(value)}));
}

}  // namespace korvelin
