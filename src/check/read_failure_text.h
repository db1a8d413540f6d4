// The German words for the code a reader's failure raised, as a finding
// names it before the code: "Datei nicht gefunden (53)".
#pragma once

#include <string>

namespace korvelin {

// The failure's text, without its code.
std::string ReadFailureText(int code);

}  // namespace korvelin
