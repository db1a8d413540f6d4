/*
 * Cuts a control file that arrives in pieces into lines and gathers its areas, Include names and
 * opening line. Feed finds the line ends and keeps a cut line in partial_ until the rest comes;
 * TakeLine follows the blocks and hashes their lines; EndBlock stores the result. Finish must
 * follow the last Feed, or an unended last line and an open block are lost.
 */
#include "changes/control_file_scan.h"

#include <algorithm>
#include <cstring>

#include "host/ascii_case.h"

namespace korvelin {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimmedLeft(std::string_view text) {
  std::size_t from = 0;
  while (from < text.size() && IsBlank(text[from])) ++from;
  return text.substr(from);
}

std::string_view Trimmed(std::string_view text) {
  text = TrimmedLeft(text);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Whether line begins with keyword (any case), followed by a blank or the
// line's end; rest is what follows, trimmed.
bool Keyword(std::string_view line, std::string_view keyword, std::string_view& rest) {
  if (!BeginsWithAsciiKeyword(line, keyword)) return false;
  // Keeps a longer word from matching: "TAGS X" is no TAG line.
  if (line.size() > keyword.size() && !IsBlank(line[keyword.size()])) return false;
  rest = Trimmed(line.substr(keyword.size()));
  return true;
}

}  // namespace

std::uint64_t HashBytes(std::uint64_t hash, std::string_view bytes) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  // Rotates hash left by 23 bits, then folds in the word, so the same words in another order give
  // another hash.
  auto mix = [&](std::uint64_t word) { hash = (((hash << 23) | (hash >> 41)) ^ word) * kMultiplier; };
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    mix(word);
  }
  std::uint64_t tail = 0;
  if (at < bytes.size()) std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
  // Mixed in even when no bytes are left, so an empty line inside a block still alters its hash.
  // The length separates tails that the zero filling makes equal, such as "a" and "a" followed by
  // a zero byte.
  mix(tail ^ (static_cast<std::uint64_t>(bytes.size()) << 56));
  return hash;
}

// Where the first c at or after from lies in bytes; its size where none does.
std::size_t Find(std::string_view bytes, char c, std::size_t from) {
  const void* found = std::memchr(bytes.data() + from, c, bytes.size() - from);
  return found == nullptr ? bytes.size() : static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
}

void ControlFileScan::Feed(std::string_view bytes) {
  std::size_t from = 0;
  if (after_cr_ && !bytes.empty()) {
    after_cr_ = false;
    if (bytes[0] == '\n') from = 1;
  }
  // The next CR, sought again only once it is passed: most files hold none.
  std::size_t next_cr = Find(bytes, '\r', from);
  while (from < bytes.size()) {
    // Without a CR next_cr stays at the size of the piece, so the search is not repeated for every
    // line.
    if (next_cr < from) next_cr = Find(bytes, '\r', from);
    const std::size_t end = std::min(Find(bytes, '\n', from), next_cr);
    if (end == bytes.size()) {
      partial_.append(bytes.substr(from));
      return;
    }
    std::string_view line = bytes.substr(from, end - from);
    if (!partial_.empty()) {
      partial_.append(line);
      line = partial_;
    }
    TakeLine(line);
    // Cleared only after TakeLine, because line may be a view into partial_.
    partial_.clear();
    from = end + 1;
    if (bytes[end] == '\r') {
      // The LF may come with the next piece: "A", CR and then LF, "B" must give two lines, with no
      // empty one between them.
      if (from == bytes.size()) after_cr_ = true;
      else if (bytes[from] == '\n') ++from;
    }
  }
}

void ControlFileScan::Finish() {
  if (!partial_.empty()) {
    const std::string line = std::move(partial_);
    partial_.clear();
    TakeLine(line);
  }
  if (in_block_) EndBlock();
}

void ControlFileScan::TakeLine(std::string_view line) {
  const std::string_view words = TrimmedLeft(line);
  std::string_view rest;
  if (first_line_) {
    first_line_ = false;
    opens_division_ = Keyword(words, "MSGDIVISIONBEGIN", rest);
  }
  if (Keyword(words, "MSGAREA", rest)) {
    // A MSGAREA line also ends a block that lacks its END.
    if (in_block_) EndBlock();
    in_block_ = true;
    // The name serves as key until the first TAG line with a value replaces it; later TAG lines
    // are only hashed.
    key_.assign(rest);
    key_is_tag_ = false;
    hash_ = kHashStart;
  } else if (!in_block_) {
    if (Keyword(words, "INCLUDE", rest) && !rest.empty()) includes_.emplace_back(rest);
    return;
  } else if (!key_is_tag_ && Keyword(words, "TAG", rest) && !rest.empty()) {
    key_.assign(rest);
    key_is_tag_ = true;
  }
  // The line end is left out, so a block keeps its hash across CR LF and LF.
  hash_ = HashBytes(hash_, line);
  // Comes after the hashing, so the END line belongs to the block's hash.
  if (Keyword(words, "END", rest) && Keyword(rest, "MSGAREA", rest)) EndBlock();
}

void ControlFileScan::EndBlock() {
  in_block_ = false;
  ++area_count_;
  if (areas_ == nullptr) return;
  // The key is appended first, since key_end is the size after it: "A.1" and "A.22" end at 3 and
  // 7.
  areas_->keys += key_;
  areas_->areas.push_back(AreaList::Area{hash_, static_cast<std::uint32_t>(areas_->keys.size()), file_});
}

}  // namespace korvelin
