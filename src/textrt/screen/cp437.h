// Code page 437, the character set of the DOS and OS/2 text screen, as glyphs.
#pragma once

#include <string_view>

namespace korvelin {

// The glyph the IBM PC shows for byte, encoded as UTF-8.
std::string_view Cp437Utf8(unsigned char byte);

}  // namespace korvelin
