// Fuzz target: UnifiedDiff and ControlFileScan on two fuzzed versions of a
// file. The input is the old text, a NUL byte, then the new text (without
// one, both are the input). A finding is a diff that, applied to the old
// text as patch applies it, does not give the new text; a hunk whose line
// counts differ from its header's; a diff of equal texts; and a scan that
// counts other areas, includes or hashes when the same bytes come in other
// pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "changes/control_file_scan.h"
#include "changes/unified_diff.h"

using namespace korvelin;

namespace {

[[noreturn]] void Finding(const char* what) {
  __builtin_trap();
  (void)what;
}

std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t size = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, size));
    text.remove_prefix(size);
  }
  return lines;
}

long Number(std::string_view text, std::size_t& at) {
  long n = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') n = n * 10 + (text[at++] - '0');
  return n;
}

// "-a,b" or "-a" (b 1) at at, past its sign.
void Range(std::string_view header, std::size_t& at, long& start, long& count) {
  ++at;
  start = Number(header, at);
  count = 1;
  if (at < header.size() && header[at] == ',') {
    ++at;
    count = Number(header, at);
  }
}

// The old text with the diff applied.
std::string Apply(std::string_view old_text, std::string_view diff) {
  const std::vector<std::string_view> old_lines = LinesOf(old_text);
  const std::vector<std::string_view> lines = LinesOf(diff);
  if (lines.size() < 2 || lines[0].substr(0, 4) != "--- " || lines[1].substr(0, 4) != "+++ ") Finding("header");
  std::string result;
  std::size_t copied = 0;  // old lines taken so far
  char last = 0;           // the kind of the last line, for "\ No newline"
  for (std::size_t i = 2; i < lines.size();) {
    const std::string_view header = lines[i++];
    if (header.substr(0, 4) != "@@ -") Finding("hunk header");
    std::size_t at = 3;
    long old_start, old_count, new_start, new_count;
    Range(header, at, old_start, old_count);
    if (header.substr(at, 2) != " +") Finding("hunk header");
    ++at;
    Range(header, at, new_start, new_count);
    const std::size_t first = static_cast<std::size_t>(old_count == 0 ? old_start : old_start - 1);
    if (first < copied || first > old_lines.size()) Finding("hunk order");
    for (; copied < first; ++copied) result += old_lines[copied];
    long old_seen = 0, new_seen = 0;
    while (i < lines.size() && lines[i].substr(0, 3) != "@@ ") {
      const std::string_view line = lines[i++];
      const char kind = line[0];
      std::string_view body = line.substr(1);
      if (kind == '\\') {
        if (last == ' ' || last == '+') {
          if (result.empty() || result.back() != '\n') Finding("no newline twice");
          result.pop_back();
        }
        continue;
      }
      last = kind;
      if (kind == ' ' || kind == '-') {
        if (copied >= old_lines.size()) Finding("past the old text");
        std::string_view old_line = old_lines[copied++];
        if (old_line.back() == '\n') old_line.remove_suffix(1);
        if (body.substr(0, body.size() - (body.empty() ? 0 : 1)) != old_line &&
            std::string(body) != std::string(old_line) + "\n") {
          Finding("context or removed line differs");
        }
        ++old_seen;
      }
      if (kind == ' ' || kind == '+') {
        result += body;
        ++new_seen;
      }
      if (kind != ' ' && kind != '-' && kind != '+') Finding("line kind");
    }
    if (old_seen != old_count || new_seen != new_count) Finding("hunk counts");
  }
  for (; copied < old_lines.size(); ++copied) result += old_lines[copied];
  return result;
}

struct Scanned {
  int areas;
  std::vector<std::string> includes;
  std::string keys;
  std::vector<std::uint64_t> hashes;
};

Scanned Scan(std::string_view text, std::size_t piece) {
  AreaList list;
  ControlFileScan scan(&list, 0);
  for (std::size_t at = 0; at < text.size(); at += piece) scan.Feed(text.substr(at, piece));
  scan.Finish();
  Scanned scanned{scan.area_count(), scan.includes(), list.keys, {}};
  for (const AreaList::Area& area : list.areas) scanned.hashes.push_back(area.block_hash);
  return scanned;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view old_text = nul == std::string_view::npos ? input : input.substr(0, nul);
  const std::string_view new_text = nul == std::string_view::npos ? input : input.substr(nul + 1);

  const std::string diff = UnifiedDiff("/ctl/A.CTL", old_text, new_text, false);
  if (old_text == new_text) {
    if (!diff.empty()) Finding("a diff of equal texts");
  } else if (diff.empty()) {
    if (!old_text.empty() || !new_text.empty()) Finding("no diff of unequal texts");
  } else if (Apply(old_text, diff) != new_text) {
    Finding("the diff does not give the new text");
  }
  // A file that appears: every line added.
  const std::string appeared = UnifiedDiff("/ctl/A.CTL", std::nullopt, new_text, false);
  if (!new_text.empty() && Apply("", appeared) != new_text) Finding("the new file's diff");

  const Scanned whole = Scan(old_text, old_text.size() + 1);
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
    const Scanned cut = Scan(old_text, piece);
    if (cut.areas != whole.areas || cut.includes != whole.includes || cut.keys != whole.keys ||
        cut.hashes != whole.hashes) {
      Finding("the scan depends on the pieces");
    }
  }
  return 0;
}
