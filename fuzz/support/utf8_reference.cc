#include "support/utf8_reference.h"

#include <utf8proc.h>

namespace korvelin::fuzzing {

std::size_t Utf8LengthOfLead(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::size_t WellFormedUtf8(std::string_view bytes, char32_t& code) {
  if (bytes.empty()) return 0;
  const unsigned char lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = Utf8LengthOfLead(lead);
  if (length == 0 || bytes.size() < length) return 0;
  if (length == 1) {
    code = lead;
    return 1;
  }
  // The second byte's range excludes the overlong forms (after E0, F0), the
  // surrogates (after ED) and what lies past U+10FFFF (after F4).
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  const unsigned char second = static_cast<unsigned char>(bytes[1]);
  if (second < low || second > high) return 0;
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  code = value;
  return length;
}

// A terminal measures a character with wcwidth; utf8proc's table is the
// same Unicode data, without the locale.
int TerminalColumns(char32_t code) { return utf8proc_charwidth(static_cast<utf8proc_int32_t>(code)); }

bool JoinsCellBefore(char32_t code) {
  if (TerminalColumns(code) != 0) return false;
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(code));
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC || category == UTF8PROC_CATEGORY_ME ||
         code == 0x200C || code == kZeroWidthJoinerCode;
}

}  // namespace korvelin::fuzzing
