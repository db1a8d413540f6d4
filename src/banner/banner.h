// ShowBanner and the identity lines of the two screens that use it.
#pragma once

namespace korvelin {

// "KORVELIN Version 1 Beta a3 (24.05.98)"
extern const char kVersionLine[];

// The start screen's and the progress screen's own two identity lines, each
// 25 characters with "|" in the first and last column.
extern const char* const kStartIdentityLine1;
extern const char* const kStartIdentityLine2;
extern const char* const kProgressIdentityLine1;
extern const char* const kProgressIdentityLine2;

// Clears the screen, then writes the border, the two given identity lines, the
// three shared ones (each translated where the locale asks for it), the
// border and the version line, each with a line end.
void ShowBanner(const char* identity_line1, const char* identity_line2);

}  // namespace korvelin
