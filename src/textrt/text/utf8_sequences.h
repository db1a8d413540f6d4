// Where valid UTF-8 begins and ends in a line's bytes: the one reading of
// UTF-8 that the findings, the sink's quoting and the visible form share.
#pragma once

#include <cstddef>
#include <string_view>

namespace korvelin {

// The length of the UTF-8 sequence that begins at at (1 for ASCII), or 0
// where no valid one begins there (a stray or cut-short byte).
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at);

// The length of the valid UTF-8 prefix of bytes (all of it when it is valid).
std::size_t ValidUtf8Prefix(std::string_view bytes);

}  // namespace korvelin
