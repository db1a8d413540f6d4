// The areas of a control file as the mailbox's area compiler takes them: a
// MSGAREA line opens a block, END MSGAREA closes it, the block's TAG line
// names the area (the MSGAREA name where there is none); keywords without
// regard to case, after leading blanks. Include lines name the files
// ECHOAREA.CTL includes. The bytes come in pieces of any size; a line may
// be cut anywhere, and a LF, a CR LF and a CR all end a line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// The areas found, in file order: each one's key (its tag) and a hash of
// its block's bytes, which tells a changed block from an equal one.
// Sixteen bytes an area, the keys one after the other in one string: a
// mailbox of 160,000 areas takes a few MiB a side.
struct AreaList {
  struct Area {
    std::uint64_t block_hash;
    std::uint32_t key_end;  // where its key ends in keys; it begins where the one before ends
    std::uint32_t file;     // the caller's number of the file it lies in
  };
  std::string keys;
  std::vector<Area> areas;

  std::string_view KeyOf(std::size_t index) const {
    const std::uint32_t from = index == 0 ? 0 : areas[index - 1].key_end;
    return std::string_view(keys).substr(from, areas[index].key_end - from);
  }
};

class ControlFileScan {
 public:
  // Areas go to areas under the number file; with areas nullptr they are only counted.
  ControlFileScan(AreaList* areas, std::uint32_t file) : areas_(areas), file_(file) {}

  void Feed(std::string_view bytes);
  // The end of the file: a last line without a line end, a block without its END.
  void Finish();

  int area_count() const { return area_count_; }
  // The names on the file's Include lines, as written.
  const std::vector<std::string>& includes() const { return includes_; }
  // Whether the first line is a MsgDivisionBegin line, as every group file's is.
  bool opens_division() const { return opens_division_; }

 private:
  void TakeLine(std::string_view line);
  void EndBlock();

  AreaList* areas_;
  std::uint32_t file_;
  std::string partial_;      // a line cut by the end of a piece
  bool after_cr_ = false;    // the last piece ended with a CR: a LF next is part of its line end
  bool in_block_ = false;
  bool first_line_ = true;
  bool opens_division_ = false;
  std::string key_;          // the block's tag, or its MSGAREA name
  bool key_is_tag_ = false;
  std::uint64_t hash_ = 0;
  int area_count_ = 0;
  std::vector<std::string> includes_;
};

// A hash of bytes, continued from hash (start with kHashStart), eight bytes
// at a time, their count mixed in so that "ab" then "c" differs from "a"
// then "bc". It tells a changed block from an equal one for the summary
// only: whether a file changed is decided on its bytes.
inline constexpr std::uint64_t kHashStart = 14695981039346656037ull;
std::uint64_t HashBytes(std::uint64_t hash, std::string_view bytes);

}  // namespace korvelin
