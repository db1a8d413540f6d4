// The one visible form of bytes a configuration or a host name brings into
// what korvelix writes for people (a diagnostic, the redirected screen), as
// coreutils shows names: no such byte may drive the terminal that reads
// them. A C0 control (other than the ones kept), DEL and every byte that
// is no UTF-8 are shown as \xHH; a C1 control (U+0080..U+009F) as \u00HH.
// A backslash is doubled where the text shown after it begins with "\",
// "x" or "u", so that every escape reads back as one thing, while a DOS
// path (C:\FIDO\CTL) keeps its single backslashes.
#pragma once

#include <string>
#include <string_view>

namespace korvelin {

// The controls that keep their own bytes: a diagnostic's tab; the screen's
// tab and line ends (the console's own line structure).
enum class KeptControls { kTab, kTabAndLineEnds };

// Whether VisibleBytes would give bytes back unchanged.
bool ShownAsWritten(std::string_view bytes, KeptControls kept);

// bytes in their visible form.
std::string VisibleBytes(std::string_view bytes, KeptControls kept);

}  // namespace korvelin
