// In-memory outputs for the change set's tests: each name's new bytes and
// the bytes in place, and what the commit was asked to do. Mailbox() forms
// a run's files as korvelix writes them, from groups of tags.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "changes/pending_outputs.h"

namespace korvelin::testing {

using Files = std::map<std::string, std::string>;

class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  // Three bytes at a time, so that lines and line ends are cut between reads.
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, bytes_.size() - at_, std::size_t{3}});
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

class FakeOutputs final : public PendingOutputs {
 public:
  // written: the run's outputs (the names) and their bytes; deleted: outputs
  // the run deleted; in_place: every file there now.
  FakeOutputs(Files written, std::vector<std::string> deleted, Files in_place)
      : written_(std::move(written)), deleted_(std::move(deleted)), in_place_(std::move(in_place)) {}

  std::vector<std::string> Names() override {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : written_) names.push_back(name);
    names.insert(names.end(), deleted_.begin(), deleted_.end());
    return names;
  }
  std::unique_ptr<ByteSource> OpenNew(const std::string& name) override { return Open(written_, name); }
  std::unique_ptr<ByteSource> OpenInPlace(const std::string& name) override {
    opened_in_place_.insert(name);
    return Open(in_place_, name);
  }
  void LeaveInPlace(const std::string& name) override { left_.push_back(name); }
  void RemoveAtCommit(const std::string& name) override { removed_.push_back(name); }

  const std::vector<std::string>& left() const { return left_; }
  const std::vector<std::string>& removed() const { return removed_; }
  const std::set<std::string>& opened_in_place() const { return opened_in_place_; }

 private:
  static std::unique_ptr<ByteSource> Open(const Files& files, const std::string& name) {
    auto found = files.find(name);
    if (found == files.end()) return nullptr;
    return std::make_unique<StringSource>(found->second);
  }

  Files written_;
  std::vector<std::string> deleted_;
  Files in_place_;
  std::vector<std::string> left_;
  std::vector<std::string> removed_;
  std::set<std::string> opened_in_place_;
};

// A group of the mailbox: its letter and its areas, each "TAG" or "TAG=description".
struct GroupAreas {
  std::string letter;
  std::vector<std::string> areas;
};

inline const char kCtl[] = "/fido/ctl/";

inline std::string AreaBlock(const std::string& area, const std::string& letter) {
  const std::size_t eq = area.find('=');
  const std::string tag = area.substr(0, eq);
  const std::string desc = eq == std::string::npos ? "Echo " + tag : area.substr(eq + 1);
  std::string name = tag;
  std::replace(name.begin(), name.end(), '.', '_');
  return "MSGAREA " + name + "\n      ACS    Normal\n      TAG    " + tag + "\n      DESC   \"" + desc +
         "\"\n      STYLE  Squish Echo\n      PATH   /fido/msg/" + name + "\n      ORIGIN 2:2476/100 Gruppe " +
         letter + "\n   END MSGAREA\n\n";
}

inline std::string GroupFile(const GroupAreas& group) {
  std::string text = "MsgDivisionBegin " + group.letter + " Normal . Gruppe\n\n";
  for (const std::string& area : group.areas) text += AreaBlock(area, group.letter);
  return text + "MsgDivisionEnd\n";
}

// The files of one run: the group files, NOGROUP.LOG and ECHOAREA.CTL in
// include mode, or ECHOAREA.CTL alone with the groups merged.
inline Files Mailbox(const std::vector<GroupAreas>& groups, bool include_mode = true,
                     const std::vector<std::string>& without_group = {}) {
  Files files;
  std::string echo;
  for (const GroupAreas& group : groups) {
    const std::string name = kCtl + group.letter + ".CTL";
    if (include_mode) {
      files[name] = GroupFile(group);
      echo += "Include " + name + "\n";
    } else {
      echo += GroupFile(group) + "\n\n";
    }
  }
  std::string log;
  for (const std::string& tag : without_group) log += "X   " + tag + "   \"\"\n";
  files[std::string(kCtl) + "NOGROUP.LOG"] = log;
  files[std::string(kCtl) + "ECHOAREA.CTL"] = echo;
  return files;
}

inline std::string EchoArea() { return std::string(kCtl) + "ECHOAREA.CTL"; }

// count tags PREFIX.0, PREFIX.1, ...
inline std::vector<std::string> Tags(const std::string& prefix, int count, int from = 0) {
  std::vector<std::string> tags;
  for (int i = from; i < from + count; ++i) tags.push_back(prefix + "." + std::to_string(i));
  return tags;
}

// The 300-area mailbox of the cases: six groups of 50.
inline std::vector<GroupAreas> ThreeHundred() {
  std::vector<GroupAreas> groups;
  for (const char* letter : {"A", "B", "C", "D", "E", "F"}) groups.push_back({letter, Tags(letter, 50)});
  return groups;
}

}  // namespace korvelin::testing
