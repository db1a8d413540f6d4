// The completion memo: two tables by name, one per use, valid for one
// working directory.
#include "textrt/names/completion_memo.h"

#include <utility>

namespace korvelin {

namespace {

// A run names a few dozen files; a caller that names ever new ones (a fuzzer)
// gets a fresh memo now and then rather than an ever larger one.
constexpr std::size_t kMostHeld = 64;

std::size_t TableOf(NameUse use) { return use == NameUse::kOpen ? 0 : 1; }

}  // namespace

const CompletedName* CompletionMemo::Find(std::string_view name, NameUse use, const std::string& cwd) const {
  if (held_ == 0 || cwd != cwd_) return nullptr;
  const ByName& table = by_name_[TableOf(use)];
  auto found = table.find(name);
  return found == table.end() ? nullptr : &found->second;
}

const CompletedName& CompletionMemo::Hold(std::string_view name, NameUse use, const std::string& cwd,
                                          CompletedName&& completed) {
  if (cwd != cwd_ || held_ == kMostHeld) {
    for (ByName& table : by_name_) table.clear();
    held_ = 0;
    cwd_ = cwd;
  }
  auto [held, added] = by_name_[TableOf(use)].emplace(std::string(name), std::move(completed));
  if (added) ++held_;
  return held->second;
}

}  // namespace korvelin
