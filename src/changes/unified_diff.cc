#include "changes/unified_diff.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace korvelin {

namespace {

constexpr int kContext = 3;
// Beyond this many edits a stretch is split at the lines that occur once on
// each side (patience diff), so that a file rewritten whole costs no more
// than linear time and memory.
constexpr int kMostEdits = 1000;
// A stretch of more lines than this is cut at its unique lines before the
// edit script is looked for: Myers' cost grows with lines times edits.
constexpr std::size_t kLongStretch = 4096;

// A file as lines, each with its line end, and each line's number among all
// distinct lines of both files.
struct Lines {
  std::vector<std::string_view> text;
  std::vector<std::uint32_t> id;
};

Lines Split(std::optional<std::string_view> bytes, std::unordered_map<std::string_view, std::uint32_t>& ids) {
  Lines lines;
  if (!bytes) return lines;
  std::string_view rest = *bytes;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::size_t size = end == std::string_view::npos ? rest.size() : end + 1;
    const std::string_view line = rest.substr(0, size);
    lines.text.push_back(line);
    lines.id.push_back(ids.emplace(line, static_cast<std::uint32_t>(ids.size())).first->second);
    rest.remove_prefix(size);
  }
  return lines;
}

// The changed lines of both files, found for a[a_lo, a_hi) and b[b_lo, b_hi).
class Comparison {
 public:
  Comparison(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
      : a_(a), b_(b), a_changed_(a.size(), false), b_changed_(b.size(), false) {}

  void Compare(std::size_t a_lo, std::size_t a_hi, std::size_t b_lo, std::size_t b_hi) {
    while (a_lo < a_hi && b_lo < b_hi && a_[a_lo] == b_[b_lo]) ++a_lo, ++b_lo;
    while (a_lo < a_hi && b_lo < b_hi && a_[a_hi - 1] == b_[b_hi - 1]) --a_hi, --b_hi;
    if (a_lo == a_hi || b_lo == b_hi) {
      MarkAll(a_lo, a_hi, b_lo, b_hi);
      return;
    }
    // A long stretch is cut at its unique lines first; a short one, or one
    // without them, takes the shortest edit script where it is not too long.
    const bool long_stretch = (a_hi - a_lo) + (b_hi - b_lo) > kLongStretch;
    if (long_stretch && Patience(a_lo, a_hi, b_lo, b_hi)) return;
    if (Myers(a_lo, a_hi, b_lo, b_hi)) return;
    if (long_stretch || !Patience(a_lo, a_hi, b_lo, b_hi)) MarkAll(a_lo, a_hi, b_lo, b_hi);
  }

  std::vector<bool>& a_changed() { return a_changed_; }
  std::vector<bool>& b_changed() { return b_changed_; }

 private:
  void MarkAll(std::size_t a_lo, std::size_t a_hi, std::size_t b_lo, std::size_t b_hi) {
    for (std::size_t i = a_lo; i < a_hi; ++i) a_changed_[i] = true;
    for (std::size_t j = b_lo; j < b_hi; ++j) b_changed_[j] = true;
  }

  // The shortest edit script (Myers' greedy algorithm, with the frontier of
  // each step kept for the way back); false where it takes more than
  // kMostEdits edits.
  bool Myers(std::size_t a_lo, std::size_t a_hi, std::size_t b_lo, std::size_t b_hi) {
    const long n = static_cast<long>(a_hi - a_lo);
    const long m = static_cast<long>(b_hi - b_lo);
    const long most = std::min<long>(n + m, kMostEdits);
    const long offset = most + 1;
    std::vector<long> v(2 * offset + 1, 0);
    std::vector<std::vector<long>> trace;
    for (long d = 0; d <= most; ++d) {
      trace.push_back(std::vector<long>(v.begin() + (offset - d), v.begin() + (offset + d + 1)));
      for (long k = -d; k <= d; k += 2) {
        long x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1]
                                                                                 : v[offset + k - 1] + 1;
        long y = x - k;
        while (x < n && y < m && a_[a_lo + x] == b_[b_lo + y]) ++x, ++y;
        v[offset + k] = x;
        if (x >= n && y >= m) {
          Backtrack(trace, d, n, m, a_lo, b_lo);
          return true;
        }
      }
    }
    return false;
  }

  // trace[d] holds the frontier after step d - 1, diagonals -d..d; each
  // step back marks the one line its edit took.
  void Backtrack(const std::vector<std::vector<long>>& trace, long last, long x, long y, std::size_t a_lo,
                 std::size_t b_lo) {
    for (long d = last; d > 0; --d) {
      const std::vector<long>& before = trace[static_cast<std::size_t>(d)];
      auto at = [&](long k) { return before[static_cast<std::size_t>(k + d)]; };
      const long k = x - y;
      const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
      const long prev_k = down ? k + 1 : k - 1;
      const long prev_x = at(prev_k);
      const long prev_y = prev_x - prev_k;
      if (down) {
        b_changed_[b_lo + static_cast<std::size_t>(prev_y)] = true;
      } else {
        a_changed_[a_lo + static_cast<std::size_t>(prev_x)] = true;
      }
      x = prev_x;
      y = prev_y;
    }
  }

  // Splits the stretch at the lines found once in each side, in the longest
  // run of them that keeps its order on both, and compares between them;
  // false where there is no such line.
  bool Patience(std::size_t a_lo, std::size_t a_hi, std::size_t b_lo, std::size_t b_hi) {
    struct Seen {
      int in_a = 0, in_b = 0;
      std::size_t a = 0, b = 0;
    };
    std::unordered_map<std::uint32_t, Seen> seen;
    for (std::size_t i = a_lo; i < a_hi; ++i) {
      Seen& s = seen[a_[i]];
      ++s.in_a;
      s.a = i;
    }
    for (std::size_t j = b_lo; j < b_hi; ++j) {
      auto found = seen.find(b_[j]);
      if (found == seen.end()) continue;
      ++found->second.in_b;
      found->second.b = j;
    }
    std::vector<std::pair<std::size_t, std::size_t>> unique;  // (a, b), by a
    for (std::size_t i = a_lo; i < a_hi; ++i) {
      const Seen& s = seen[a_[i]];
      if (s.in_a == 1 && s.in_b == 1) unique.emplace_back(i, s.b);
    }
    // The longest increasing run of b (patience sorting).
    std::vector<std::size_t> tails;  // index into unique of the smallest tail of each length
    std::vector<long> before(unique.size(), -1);
    for (std::size_t u = 0; u < unique.size(); ++u) {
      auto place = std::lower_bound(tails.begin(), tails.end(), unique[u].second,
                                    [&](std::size_t t, std::size_t b) { return unique[t].second < b; });
      if (place != tails.begin()) before[u] = static_cast<long>(*(place - 1));
      if (place == tails.end()) {
        tails.push_back(u);
      } else {
        *place = u;
      }
    }
    if (tails.empty()) return false;
    std::vector<std::size_t> anchors;
    for (long u = static_cast<long>(tails.back()); u >= 0; u = before[static_cast<std::size_t>(u)]) {
      anchors.push_back(static_cast<std::size_t>(u));
    }
    std::reverse(anchors.begin(), anchors.end());
    std::size_t a_from = a_lo, b_from = b_lo;
    for (std::size_t u : anchors) {
      Compare(a_from, unique[u].first, b_from, unique[u].second);
      a_from = unique[u].first + 1;
      b_from = unique[u].second + 1;
    }
    Compare(a_from, a_hi, b_from, b_hi);
    return true;
  }

  const std::vector<std::uint32_t>& a_;
  const std::vector<std::uint32_t>& b_;
  std::vector<bool> a_changed_;
  std::vector<bool> b_changed_;
};

// GNU diff's shift_boundaries: each run of changed lines of one file is
// moved up to merge with a run before it, then down as far as its lines
// allow, and back to where it faces a run of the other file, if it can.
// Flags have a false guard at both ends (index 0 and size - 1).
void ShiftBoundaries(std::vector<char>& changed, const std::vector<char>& other, const std::vector<std::uint32_t>& id) {
  const long end = static_cast<long>(id.size());
  auto c = [&](long i) -> char& { return changed[static_cast<std::size_t>(i + 1)]; };
  auto o = [&](long j) { return other[static_cast<std::size_t>(j + 1)]; };
  auto eq = [&](long x, long y) { return id[static_cast<std::size_t>(x)] == id[static_cast<std::size_t>(y)]; };
  long i = 0, j = 0;
  for (;;) {
    while (i < end && !c(i)) {
      while (o(j++)) {
      }
      ++i;
    }
    if (i == end) break;
    long start = i;
    while (c(++i)) {
    }
    while (o(j)) ++j;
    long run;
    long corresponding;
    do {
      run = i - start;
      while (start > 0 && eq(start - 1, i - 1)) {
        c(--start) = 1;
        c(--i) = 0;
        while (c(start - 1)) --start;
        while (o(--j)) {
        }
      }
      corresponding = o(j - 1) ? i : end;
      while (i != end && eq(start, i)) {
        c(start++) = 0;
        c(i++) = 1;
        while (c(i)) ++i;
        while (o(++j)) corresponding = i;
      }
    } while (run != i - start);
    while (corresponding < i) {
      c(--start) = 1;
      c(--i) = 0;
      while (o(--j)) {
      }
    }
  }
}

std::vector<char> Guarded(const std::vector<bool>& flags) {
  std::vector<char> guarded(flags.size() + 2, 0);
  for (std::size_t i = 0; i < flags.size(); ++i) guarded[i + 1] = flags[i] ? 1 : 0;
  return guarded;
}

// GNU diff's form of a range: "start,count", "start" for one line, and the
// line before it with ",0" for none.
std::string Range(std::size_t start, std::size_t count) {
  if (count == 0) return std::to_string(start) + ",0";
  if (count == 1) return std::to_string(start + 1);
  return std::to_string(start + 1) + "," + std::to_string(count);
}

class Writer {
 public:
  explicit Writer(bool colour) : colour_(colour) {}

  void Line(const char* sgr, std::string_view head, std::string_view line) {
    const bool ended = !line.empty() && line.back() == '\n';
    if (ended) line.remove_suffix(1);
    if (colour_ && sgr != nullptr) text_ += sgr;
    text_ += head;
    text_ += line;
    if (colour_ && sgr != nullptr) text_ += "\x1b[m";
    text_ += '\n';
    if (!ended) text_ += "\\ No newline at end of file\n";
  }

  std::string& text() { return text_; }

 private:
  bool colour_;
  std::string text_;
};

constexpr const char* kMeta = "\x1b[1m";
constexpr const char* kFrag = "\x1b[36m";
constexpr const char* kOld = "\x1b[31m";
constexpr const char* kNew = "\x1b[32m";

}  // namespace

std::string UnifiedDiff(std::string_view name, std::optional<std::string_view> old_text,
                        std::optional<std::string_view> new_text, bool colour) {
  if (old_text == new_text) return {};
  std::unordered_map<std::string_view, std::uint32_t> ids;
  const Lines a = Split(old_text, ids);
  const Lines b = Split(new_text, ids);
  // A file that appears or goes empty differs by no line: diff -u shows nothing.
  if (a.id == b.id) return {};
  Comparison comparison(a.id, b.id);
  comparison.Compare(0, a.id.size(), 0, b.id.size());
  std::vector<char> a_changed = Guarded(comparison.a_changed());
  std::vector<char> b_changed = Guarded(comparison.b_changed());
  ShiftBoundaries(a_changed, b_changed, a.id);
  ShiftBoundaries(b_changed, a_changed, b.id);
  auto ac = [&](std::size_t i) { return i < a.id.size() && a_changed[i + 1] != 0; };
  auto bc = [&](std::size_t j) { return j < b.id.size() && b_changed[j + 1] != 0; };

  Writer out(colour);
  out.Line(kMeta, "--- ", std::string(old_text ? name : "/dev/null") + "\n");
  out.Line(kMeta, "+++ ", std::string(new_text ? name : "/dev/null") + "\n");

  // Walks both files: i, j at the same place of the common text.
  std::size_t i = 0, j = 0;
  while (i < a.id.size() || j < b.id.size()) {
    if (!ac(i) && !bc(j)) {
      ++i, ++j;
      continue;
    }
    // A hunk: from kContext lines before this change to kContext after the
    // last change that lies within 2 * kContext unchanged lines of the one before.
    const std::size_t context = std::min<std::size_t>({static_cast<std::size_t>(kContext), i, j});
    const std::size_t a_start = i - context, b_start = j - context;
    std::size_t ai = i, bj = j;
    std::size_t a_end = i, b_end = j;  // past the last change
    for (;;) {
      while (ac(ai)) ++ai;
      while (bc(bj)) ++bj;
      a_end = ai, b_end = bj;
      std::size_t gap = 0;
      while (gap <= 2 * kContext && ai + gap < a.id.size() && bj + gap < b.id.size() && !ac(ai + gap) &&
             !bc(bj + gap)) {
        ++gap;
      }
      const bool more = ac(ai + gap) || bc(bj + gap);
      if (!more || gap > 2 * kContext) break;
      ai += gap, bj += gap;
    }
    const std::size_t tail = std::min({static_cast<std::size_t>(kContext), a.id.size() - a_end, b.id.size() - b_end});
    const std::size_t a_stop = a_end + tail, b_stop = b_end + tail;
    out.Line(kFrag, "", "@@ -" + Range(a_start, a_stop - a_start) + " +" + Range(b_start, b_stop - b_start) + " @@\n");
    std::size_t x = a_start, y = b_start;
    while (x < a_stop || y < b_stop) {
      if (ac(x) || bc(y)) {
        while (ac(x)) out.Line(kOld, "-", a.text[x++]);
        while (bc(y)) out.Line(kNew, "+", b.text[y++]);
      } else {
        out.Line(nullptr, " ", a.text[x]);
        ++x, ++y;
      }
    }
    i = a_stop, j = b_stop;
  }
  return std::move(out.text());
}

}  // namespace korvelin
