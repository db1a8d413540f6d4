/*
 * Turns free text into test names; ranges are compared directly, so bytes beyond ASCII drop out
 * whatever the locale.
 */
#include "support/test_names.h"

namespace korvelin::testing {

std::string TestNameOf(std::string_view text) {
  std::string name;
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      name += c;
    } else if (c == ' ' || c == '-') {
      name += '_';
    }
  }
  return name;
}

}  // namespace korvelin::testing
