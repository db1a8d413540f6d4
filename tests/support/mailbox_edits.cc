/*
 * Applies the edits in list order, each to the text the earlier ones left, so a later from can
 * match what an earlier to put in.
 */
#include "support/mailbox_edits.h"

#include <gtest/gtest.h>

namespace korvelin::testing {

std::string Edited(std::string text, const std::vector<MailboxEdit>& edits, MailboxFile file) {
  for (const MailboxEdit& edit : edits) {
    if (edit.file != file) continue;
    if (edit.from.empty()) {
      text += edit.to;
      continue;
    }
    const std::size_t at = text.find(edit.from);
    EXPECT_NE(at, std::string::npos) << edit.from;
    if (at != std::string::npos) text.replace(at, edit.from.size(), edit.to);
  }
  return text;
}

}  // namespace korvelin::testing
