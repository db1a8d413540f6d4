/*
 * Turns findings into single lines of text, counts them by kind and passes them to a stream. The
 * free functions forward to the one registered sink and do nothing while there is none. In the
 * sink, a report is counted first, then checked against the limit of its topic, and only then
 * formatted, made visible and written. What the limit held back appears only when CloseTopics is
 * called, so that call belongs after the last report of a run.
 */
#include "textrt/findings/diagnostics.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "textrt/names/file_names.h"
#include "textrt/text/translation.h"
#include "textrt/text/utf8_sequences.h"
#include "textrt/text/visible_bytes.h"

namespace korvelin {

namespace {

// Not owned: whoever registers a sink keeps it alive until another one or null is set.
FindingSink* program_findings = nullptr;

// The finding's line: {1} where (the file and line, or the program), {2} the text.
const char* FindingPattern(FindingKind kind) {
  return kind == FindingKind::kError ? Translated("{1}: Fehler: {2}") : Translated("{1}: Warnung: {2}");
}

}  // namespace

// Built by appending: GCC 12 warns falsely (-Wrestrict) about a literal
// added to a string at -O3.
std::string Quoted(std::string_view value) {
  std::size_t kept = value.size();
  if (kept > kQuotedBytes) {
    // Back to the start of the character the bound falls in, unless the
    // bytes there are no UTF-8 at all.
    kept = kQuotedBytes;
    // A UTF-8 character has at most four bytes, so looking at the four bytes before the bound is
    // enough. A three-byte character starting at offset 198 would end at 201, past 200, so 198
    // bytes are kept; one starting at 197 ends at 200 and stays whole. Where no character starts
    // in those four bytes, the cut stays at 200.
    for (std::size_t start = kept; start > 0 && kQuotedBytes - start < 4; --start) {
      const std::size_t length = Utf8SequenceLength(value, start - 1);
      if (length != 0) {
        if (start - 1 + length > kQuotedBytes) kept = start - 1;
        break;
      }
    }
  }
  std::string quoted;
  quoted.reserve(kept + 32);
  quoted += '"';
  quoted += value.substr(0, kept);
  quoted += '"';
  if (kept < value.size()) {
    quoted += FillIn(Translated(" (gekuerzt, {1} Bytes)"), {std::to_string(value.size())});
  }
  return quoted;
}

std::string FormatFinding(std::string_view program, FindingKind kind, std::string_view file, int line,
                          std::string_view text) {
  // Without a file the program's name takes its place, and a line number given all the same is
  // ignored.
  std::string where(file.empty() ? program : file);
  if (!file.empty() && line > 0) {
    where += ':';
    where += std::to_string(line);
  }
  return FillIn(FindingPattern(kind), {where, text});
}

void FindingSink::Write(const std::string& line) {
  std::string whole = ShownAsWritten(line, KeptControls::kTab) ? line : VisibleBytes(line, KeptControls::kTab);
  // The line end is added after the escaping, which would otherwise treat it as a control byte of
  // the text.
  whole += '\n';
  stream_.WriteLine(whole);
}

void FindingSink::Report(FindingKind kind, std::string_view file, int line, std::string_view text,
                         FindingTopic topic) {
  // Counted before the topic's limit is looked at, so Count includes the findings that are not
  // written.
  ++counts_[static_cast<int>(kind)];
  if (topic.text != nullptr) {
    // File and topic are joined by a zero byte, which no host path contains, so CloseTopics can
    // split the key at the first one.
    std::string key(file);
    key += '\0';
    key += topic.text;
    TopicCount& count = topics_[key];
    count.kind = kind;
    if (++count.reported > kShownPerTopic) {
      // Only the eleventh finding sets the order, from 1 upwards; later ones leave it, so the
      // closing notes follow the moment each topic passed the limit.
      if (count.reported == kShownPerTopic + 1) count.order = ++topics_past_limit_;
      return;
    }
  }
  Write(FormatFinding(program_, kind, file, line, text));
}

void FindingSink::Note(std::string_view text) {
  std::string line = program_;
  line += ": ";
  line += text;
  Write(line);
}

void FindingSink::CloseTopics() {
  // The map runs in the order of its keys, so the notes are collected with their order number and
  // sorted before they are written.
  std::vector<std::pair<int, std::string>> past;
  for (const auto& [key, count] : topics_) {
    if (count.reported <= kShownPerTopic) continue;
    const std::size_t end_of_file = key.find('\0');
    const unsigned long more = static_cast<unsigned long>(count.reported - kShownPerTopic);
    const bool error = count.kind == FindingKind::kError;
    const char* pattern = nullptr;
    // An empty file part means findings about no file: that pattern leaves out {2}, while the
    // topic stays {3} and the arguments are the same for both.
    if (end_of_file > 0) {
      pattern = error ? TranslatedCount("{1} weitere Fehler dieser Art in {2} nicht einzeln gezeigt: {3}",
                                        "{1} weitere Fehler dieser Art in {2} nicht einzeln gezeigt: {3}", more)
                      : TranslatedCount("{1} weitere Warnungen dieser Art in {2} nicht einzeln gezeigt: {3}",
                                        "{1} weitere Warnungen dieser Art in {2} nicht einzeln gezeigt: {3}", more);
    } else {
      pattern = error ? TranslatedCount("{1} weitere Fehler dieser Art nicht einzeln gezeigt: {3}",
                                        "{1} weitere Fehler dieser Art nicht einzeln gezeigt: {3}", more)
                      : TranslatedCount("{1} weitere Warnungen dieser Art nicht einzeln gezeigt: {3}",
                                        "{1} weitere Warnungen dieser Art nicht einzeln gezeigt: {3}", more);
    }
    // The topic is a Translatable text.
    const std::string topic = key.substr(end_of_file + 1);
    past.emplace_back(count.order,
                      FillIn(pattern, {std::to_string(more), key.substr(0, end_of_file), Translated(topic.c_str())}));
  }
  topics_.clear();
  topics_past_limit_ = 0;
  std::sort(past.begin(), past.end());
  for (const auto& [order, text] : past) Note(text);
}

FindingSink* ProgramFindings() { return program_findings; }

void SetProgramFindings(FindingSink* sink) { program_findings = sink; }

void ReportFinding(FindingKind kind, std::string_view file, int line, std::string_view text, FindingTopic topic) {
  if (program_findings != nullptr) program_findings->Report(kind, file, line, text, topic);
}

void ReportFinding(FindingKind kind, std::string_view file, int line, std::string_view text, int code) {
  // Leaves early so that the text with its code is not put together for nobody.
  if (program_findings == nullptr) return;
  program_findings->Report(kind, file, line, std::string(text) + " (" + std::to_string(code) + ")");
}

void ReportFailure(const RunError& failure) {
  // The reader that raised it has already written a line with more detail, and a second one would
  // count the same error twice.
  if (failure.reported()) return;
  std::string file;
  std::string text;
  int line = 0;
  if (failure.names_file()) {
    file = failure.file().name;
    line = failure.file().line;
    if (failure.file().keyword != nullptr) {
      text = failure.file().keyword;
      text += ": ";
    }
  }
  text += ErrorMeaning(failure.code());
  ReportFinding(FindingKind::kError, file, line, text, failure.code());
}

// Returned as a copy, because the completion it is taken from is overwritten by the next one.
std::string DiagnosticPath(const Text& name) { return CompleteFileName(name, NameUse::kOpen).host_path; }

void ReportNote(std::string_view text) {
  if (program_findings != nullptr) program_findings->Note(text);
}

int FindingCount(FindingKind kind) { return program_findings == nullptr ? 0 : program_findings->Count(kind); }

}  // namespace korvelin
