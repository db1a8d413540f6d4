// The names completed so far, with what they completed to. A completion is
// a function of the name, its use and the working directory alone, once the
// host has said that the drive exists (which is asked every time), and the
// area run completes the same few names for every area.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "textrt/names/completed_name.h"

namespace korvelin {

class CompletionMemo {
 public:
  // The completion held for name and use under the working directory cwd, or nullptr.
  const CompletedName* Find(std::string_view name, NameUse use, const std::string& cwd) const;
  // Holds completed as the completion of name and use under cwd, and gives
  // the completion held; names held under another working directory are
  // dropped, and all of them once many are held.
  const CompletedName& Hold(std::string_view name, NameUse use, const std::string& cwd, CompletedName&& completed);

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  using ByName = std::unordered_map<std::string, CompletedName, NameHash, std::equal_to<>>;

  std::string cwd_;
  ByName by_name_[2];  // for an open, for a delete
  std::size_t held_ = 0;
};

}  // namespace korvelin
