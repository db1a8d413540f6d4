// AreaPathIndex: the tag -> message-base path index of the Squish configuration.
#pragma once

#include <string>
#include <unordered_map>

#include "textrt/text.h"

namespace korvelin {

// Keeps the last path given for each tag, which is what a walk over all
// entries in file order with "last match wins" gives, in one lookup. The value
// is the tag followed by the path, so that the tag's bytes are charged to the
// string space with it (the plain string key is not).
struct AreaPathIndex {
  std::unordered_map<std::string, Text> tag_and_last_path_by_tag;
};

// Reads the Squish configuration named by squish_cfg on channel 1 into index.
void LoadAreaPathIndex(const Text& squish_cfg, AreaPathIndex& index);
// The path of the last entry whose Tag equals tag (case-sensitive), else empty.
Text FindAreaPath(const AreaPathIndex& index, const Text& tag);

}  // namespace korvelin
