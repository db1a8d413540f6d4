// The limits of the mailbox software's area compiler, which reads the blocks
// and division lines this program writes: values it would take otherwise
// than they are written. Of its two builds (a default and an optimised one)
// the lower limit is kept where they differ. Every length is in bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace korvelin {

// The longest block line the compiler reads whole, its line end not counted;
// the rest of a longer line it takes as a statement of its own. "%" and ";"
// it takes as the start of a remark.
inline constexpr std::size_t kCompilerBlockLineBytes = 119;
// The longest MsgDivisionBegin line it reads whole.
inline constexpr std::size_t kCompilerDivisionLineBytes = 254;
// The longest Include line it reads whole, and the longest path in it the
// optimised build still opens.
inline constexpr std::size_t kCompilerIncludeLineBytes = 254;
inline constexpr std::size_t kCompilerIncludePathBytes = 127;
// A tag from this length overflows the compiler's progress line; from the
// second length on, the division number of every later record is wrong.
inline constexpr std::size_t kCompilerProgressTagBytes = 81;
inline constexpr std::size_t kCompilerDivisionNumberTagBytes = 104;
// A division name from this length, or a division and area name together
// from the second, make the compiler crash before it compiles an area.
inline constexpr std::size_t kCompilerCrashDivisionBytes = 119;
inline constexpr std::size_t kCompilerCrashQualifiedNameBytes = 130;
// The words of a STYLE line it reads; the rest it ignores.
inline constexpr std::size_t kCompilerStyleWords = 15;

// Whether the value of a block field makes a line longer than the compiler
// reads, or holds a "%" or ";".
bool CompilerReadsOtherwise(std::string_view value);

// Reports, as warnings of where and line, the value of the block field
// ("PATH", "DESC", "TAG", "ACS", "STYLE", "ORIGIN") that makes a line longer
// than the compiler reads, or that holds "%" or ";" (with what the compiler
// reads of it).
void ReportBlockValueFindings(std::string_view where, int line, std::string_view field, std::string_view value);

// The part of value the compiler reads before a remark: up to its first
// "%" or ";", blanks and tabs at its end dropped.
std::string_view BeforeCompilerRemark(std::string_view value);

}  // namespace korvelin
