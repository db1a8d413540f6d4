// A test mailbox as a working configuration changed in one place: its three
// files, and the edits a case makes to them.
#pragma once

#include <string>
#include <vector>

namespace korvelin::testing {

enum class MailboxFile { kConfig, kSquish, kSqaFix };

// The first occurrence of from in the file becomes to; from empty: to is appended.
struct MailboxEdit {
  MailboxFile file;
  std::string from;
  std::string to;
};

// text, a file of the mailbox, with the edits made that are for that file.
// An edit whose from is not in the text fails the running test.
std::string Edited(std::string text, const std::vector<MailboxEdit>& edits, MailboxFile file);

}  // namespace korvelin::testing
