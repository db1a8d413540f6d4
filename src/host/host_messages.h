// The host's message catalogues (GNU gettext): the locale's choice of
// language and the catalogue of a text domain, found beside the executable.
#pragma once

namespace korvelin {

// Takes the message language from the environment (LC_ALL, LC_MESSAGES,
// LANG, and LANGUAGE as gettext reads it) for LC_MESSAGES alone, so that
// every other category, the byte handling of LC_CTYPE included, stays "C".
// The domain's catalogues, <language>/LC_MESSAGES/<domain>.mo, are looked
// for in the directory of the executable (/proc/self/exe): in its locale/
// where that is a directory (the build tree), else in ../share/locale (an
// installation, whatever its prefix); where the executable cannot be found,
// in gettext's own default directory. They are handed out as UTF-8 whatever
// the locale's encoding. Gives whether a catalogue fits the locale's
// languages; where none does (the locale is not installed, or its language
// has no catalogue), gettext would give each text as it is.
bool HostStartMessages(const char* domain);
// The domain's translation of text, or text itself (the same pointer).
const char* HostMessage(const char* domain, const char* text);
// The domain's form of a text for count, or one for 1 and many otherwise.
const char* HostMessageCount(const char* domain, const char* one, const char* many, unsigned long count);

}  // namespace korvelin
