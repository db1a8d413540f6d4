// The limits of the mailbox software's area compiler, which reads the blocks
// this program writes: values it would take otherwise than they are written.
// The compiler reads at most 119 bytes of a block line and takes the rest as a
// statement of its own, and it takes "%" and ";" as the start of a remark.
#pragma once

#include <cstddef>
#include <string_view>

namespace korvelin {

// The longest block line the compiler reads whole, its line end not counted.
inline constexpr std::size_t kCompilerBlockLineBytes = 119;

// Reports, as warnings of where and line, the value of the block field
// ("PATH", "DESC", "ACS", "STYLE", "ORIGIN") that makes a line longer than
// the compiler reads, or that holds "%" or, unless the caller has reported
// that already, ";".
void ReportBlockValueFindings(std::string_view where, int line, std::string_view field, std::string_view value,
                              bool semicolon_reported = false);

}  // namespace korvelin
