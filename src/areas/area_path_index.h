// AreaPathIndex: the tag -> message-base path index of the Squish configuration.
#pragma once

#include <functional>
#include <string_view>
#include <unordered_map>

#include "textrt/run_time_memory.h"
#include "textrt/text.h"

namespace korvelin {

// Keeps the last path given for each tag, which is what a walk over all
// entries in file order with "last match wins" gives, in one lookup. The value
// is the tag followed by the path, so that the tag's bytes are charged to the
// string space with it (the key is not).
// Keys and nodes live in the run time's memory, so that an index the host
// cannot hold raises 14 like any text.
struct AreaPathIndex {
  struct TagHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view tag) const { return std::hash<std::string_view>{}(tag); }
  };
  using Map = std::unordered_map<TextBytes, Text, TagHash, std::equal_to<>,
                                 RunTimeAllocator<std::pair<const TextBytes, Text>>>;
  Map tag_and_last_path_by_tag;
};

// Reads the Squish configuration named by squish_cfg on channel 1 into index.
void LoadAreaPathIndex(const Text& squish_cfg, AreaPathIndex& index);
// The path of the last entry whose Tag equals tag (case-sensitive), else empty.
Text FindAreaPath(const AreaPathIndex& index, const Text& tag);

}  // namespace korvelin
