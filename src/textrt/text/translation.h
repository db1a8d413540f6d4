// The program's own texts in the language the locale asks for. The source
// holds each text in German; under rules with a message_domain (Linux) the
// domain's catalogue gives its translation where the locale asks for one,
// and under every other locale, and in the DOS and OS/2 builds, the German
// text stands byte for byte.
//
// A text is made translatable in one of two ways, both of which xgettext
// finds (its keywords are Translated, Translatable and TranslatedCount; see
// scripts/check-catalogue):
//   Translated("Datei nicht gefunden")          where it is shown; or
//   Translatable("Datei nicht gefunden")        where a table or a constant
//                                               holds it, and
//   Translated(table[i])                        where it is shown.
// The empty text is never translated (gettext would give its header).
// A text with values is one pattern with {1}, {2}, ... in it, filled after
// the translation, so that a language can put the values where it needs:
//   FillIn(Translated("Schreiben fehlgeschlagen ({1})"), {meaning}).
// A text with a count takes the form its language gives that count
// (TranslatedCount, a third keyword), then is filled the same way:
//   FillIn(TranslatedCount("{1} Warnung", "{1} Warnungen", n), {std::to_string(n)}).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace korvelin {

// Marks german for the catalogue where it is held, not shown; gives it back.
constexpr const char* Translatable(const char* german) { return german; }

// Starts the message catalogue of the active rules' message_domain (the
// locale's language, read once); under rules without one nothing is done.
void StartTranslation();
// german in the language of the locale: its translation once
// StartTranslation has found a catalogue that has it, else german itself.
const char* Translated(const char* german);
// The form of a text for count: german_one for 1 and german_many for every
// other count, as German has it, or the catalogue's form for count in the
// locale's language.
const char* TranslatedCount(const char* german_one, const char* german_many, unsigned long count);
// pattern with each {N} (N from 1 to 9) replaced by the Nth of values;
// a {N} without a value, and every other byte, stays as it is.
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace korvelin
