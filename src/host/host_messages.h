// The host's message catalogues (GNU gettext): the locale's choice of
// language and the catalogue of a text domain, found beside the executable.
#pragma once

#include <string>

namespace korvelin {

// Takes the message language from the environment (LC_ALL, LC_MESSAGES,
// LANG, and LANGUAGE as gettext reads it) for LC_MESSAGES alone, so that
// every other category, the byte handling of LC_CTYPE included, stays "C".
// The domain's catalogues are looked for in HostCatalogueDirectory() and
// handed out as UTF-8 whatever the locale's encoding. Where the locale is
// not installed or no catalogue fits, gettext gives each text as it is.
void HostStartMessages(const char* domain);
// The domain's translation of text, or text itself (the same pointer).
const char* HostMessage(const char* domain, const char* text);
// The directory whose <language>/LC_MESSAGES/<domain>.mo the catalogues
// are: <dir>/locale beside the executable when that is a directory (the
// build tree), else <dir>/../share/locale (an installation, whatever its
// prefix); empty when /proc/self/exe cannot be read, and gettext then looks
// in its own default directory.
std::string HostCatalogueDirectory();

}  // namespace korvelin
