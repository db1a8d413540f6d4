// AreaPathIndex: the tag -> message-base path index of the Squish configuration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "textrt/findings/diagnostics.h"
#include "textrt/text/run_time_memory.h"
#include "textrt/text/text.h"

namespace korvelin {

// Keeps the last path given for each tag, which is what a walk over all
// entries in file order with "last match wins" gives, in one lookup.
//
// A flat table: the entries in the order their tags first appear, each one
// text of the tag followed by the path (so the tag's bytes are charged to the
// string space with it), and an open-addressed slot array over them that
// holds each entry's hash beside its number. A lookup touches one slot, and
// an entry only when the hash matches.
// The SqaFix lines mostly come in the Squish order, so a lookup first tries
// the entry behind the one found last: then it touches no slot at all. Between
// two lookups a run makes its system calls for a block, which leave a slot
// array of megabytes cold; a node-based map would take a cache miss for the bucket,
// the node and the key of each of a hundred thousand lookups.
// Entries and slots live in the run time's memory, so that an index the host
// cannot hold raises 14 like any text.
class AreaPathIndex {
 public:
  // Sets tag's path, replacing the one an earlier entry gave; true when it
  // replaced one.
  bool Record(std::string_view tag, std::string_view path);
  // True, with path set to the last path recorded for tag (case-sensitive),
  // when tag was recorded.
  bool FindPath(std::string_view tag, std::string_view& path) const;
  // The tags held.
  std::size_t Size() const { return entries_.size(); }
  // Calls visit(tag, path) for every tag held, in the order the tags first appear.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const Entry& entry : entries_) visit(entry.Tag(), entry.Path());
  }

 private:
  struct Entry {
    Text tag_and_path;
    std::uint32_t hash;
    std::uint32_t tag_length;
    std::string_view Tag() const { return tag_and_path.view().substr(0, tag_length); }
    std::string_view Path() const { return tag_and_path.view().substr(tag_length); }
  };
  struct Slot {
    std::uint32_t hash;
    // The entry's number plus one; 0 marks a free slot.
    std::uint32_t entry;
  };
  // The slot that holds tag, or the free slot where it would go.
  std::size_t SlotOf(std::string_view tag, std::uint32_t hash) const;
  // Doubles the slot array and places every entry again.
  void Grow();

  std::vector<Entry, RunTimeAllocator<Entry>> entries_;
  std::vector<Slot, RunTimeAllocator<Slot>> slots_;
  // The entry behind the one found last: where the next lookup looks first.
  mutable std::size_t next_entry_ = 0;
};

// The Squish lines, by tag, whose path (the one that wins) the area compiler
// would not read as written (CompilerReadsOtherwise): whether that matters
// is known only once a block is written for the tag.
using PathLinesByTag = std::unordered_map<std::string, int>;

// Reads the Squish configuration named by squish_cfg on channel 1 into index.
// Given a sink, it reports a tag given twice (the later path wins) and bytes
// that are no UTF-8; path_lines, when given, receives the lines of the paths
// the area compiler would not read as written.
void LoadAreaPathIndex(const Text& squish_cfg, AreaPathIndex& index, FindingSink* findings = nullptr,
                       PathLinesByTag* path_lines = nullptr);
// The path of the last entry whose Tag equals tag (case-sensitive), else empty.
Text FindAreaPath(const AreaPathIndex& index, const Text& tag);

}  // namespace korvelin
