#include "areas/area_block_limits.h"

#include <string>

#include "textrt/diagnostics.h"

namespace korvelin {

namespace {

// "      PATH   ": six blanks, the field word, blanks up to column 13.
constexpr std::size_t kFileFieldPrefixBytes = 13;

}  // namespace

void ReportBlockValueFindings(std::string_view where, int line, std::string_view field, std::string_view value,
                              bool semicolon_reported) {
  const std::size_t line_bytes = kFileFieldPrefixBytes + value.size();
  if (line_bytes > kCompilerBlockLineBytes) {
    ReportFinding(FindingKind::kWarning, where, line,
                  std::string(field) + "-Zeile des Bereichs ist " + std::to_string(line_bytes) +
                      " Bytes lang: der Bereichscompiler liest nur " + std::to_string(kCompilerBlockLineBytes) +
                      " und nimmt den Rest als neue Anweisung");
  }
  for (const char mark : {'%', ';'}) {
    if (mark == ';' && semicolon_reported) continue;
    if (value.find(mark) == std::string_view::npos) continue;
    ReportFinding(FindingKind::kWarning, where, line,
                  std::string("\"") + mark + "\" im Wert von " + std::string(field) +
                      ": der Bereichscompiler nimmt ab dort eine Bemerkung an");
  }
}

}  // namespace korvelin
