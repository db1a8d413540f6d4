// The area assignment run: the group control files are framed, the SqaFix
// area lines are handed, in one pass, to every group row whose letter they
// name, and the areas that no row takes are listed in NoGroup.LOG.
#include "areas/area_line_words.h"
#include "areas/area_path_index.h"
#include "areas/area_run.h"
#include "areas/area_run_paths.h"
#include "areas/echo_area_entry_reader.h"
#include "areas/group_letter_index.h"
#include "areas/sqafix_area_pass.h"
#include "host/ascii_case.h"
#include "textrt/channels/channels.h"

namespace korvelin {

namespace {

// At most three files are open at once: the SqaFix configuration and
// NoGroup.LOG through the whole record loop, and the group control file that
// WriteAreaBlock appends to on its own channel.
constexpr int kGroupFileChannel = 1;
constexpr int kSqaFixChannel = 1;
constexpr int kNoGroupChannel = 2;

const char kKeyword[] = "ECHOAREA";
constexpr int kKeywordLength = 8;

// From the first character to the first double quote behind it; the first
// character alone (then itself the quote) when none follows; empty when the
// remainder holds no quote at all. So a flag before the quoted text ("-p")
// opens the description, and an unclosed quote gives the quote alone.
std::string_view CutDescription(std::string_view remainder) {
  if (remainder.find('"') == std::string_view::npos) return {};
  std::size_t next = remainder.find('"', 1);
  if (next == std::string_view::npos) return remainder.substr(0, 1);
  return remainder.substr(0, next + 1);
}

// Where the keyword stands in s, upper-cased, from 1; 0 when nowhere.
std::size_t KeywordAt(std::string_view s) {
  for (std::size_t at = 0; at + kKeywordLength <= s.size(); ++at) {
    if (BeginsWithAsciiKeyword(s.substr(at), kKeyword)) return at + 1;
  }
  return 0;
}

void OpenDivisions(const Settings& settings, const GroupTable& groups) {
  for (int row = 0; row <= groups.High(); ++row) {
    OpenOutput(GroupControlFileName(settings, groups[row].Letter), kGroupFileChannel);
    WriteLine(kGroupFileChannel, DivisionBeginLine(groups[row].MsgDivision));
    WriteLine(kGroupFileChannel, Text());
    CloseChannel(kGroupFileChannel);
  }
}

void CloseDivisions(const Settings& settings, const GroupTable& groups) {
  for (int row = 0; row <= groups.High(); ++row) {
    OpenAppend(GroupControlFileName(settings, groups[row].Letter), kGroupFileChannel);
    WriteLine(kGroupFileChannel, "MsgDivisionEnd");
    CloseChannel(kGroupFileChannel);
  }
}

// Every row whose Letter equals the upper-cased group text takes the area,
// in row order; the Letter itself is compared as configured, so a lower-case
// one never matches. The path is looked up once, for the first row that
// takes it.
AreaPlacement AssignArea(const Settings& settings, GroupTable& groups, const GroupLetterIndex& letters,
                         const AreaPathIndex& index, const EchoAreaEntry& area, AreaWriting writing) {
  AreaPlacement placement;
  const Text group = UCase(area.Group);
  letters.ForEachRowTaking(area.Tag.view(), group.view(), [&](int row) {
    if (!placement.taken) {
      placement.path_found = index.FindPath(area.Tag.view(), placement.path);
      placement.first_row = row;
    }
    placement.taken = true;
    // Counted before the block is written: WriteAreaBlock numbers the area
    // by the count that already includes it.
    ++groups[row].AreaCount;
    if (writing == AreaWriting::kWrite) WriteAreaBlock(settings, groups[row], area, Text(placement.path));
  });
  return placement;
}

// The words of an area line as views of it, its tabs blanks already.
struct EchoAreaWords {
  std::string_view tag;
  std::string_view group;
  std::string_view description;
};

EchoAreaWords CutEchoAreaLine(std::string_view spaced_line) {
  // The keyword stands right behind the leading blanks; it goes with them
  // and with the one character behind it, whatever that is.
  const std::string_view rest = TrimFront(From(spaced_line, KeywordAt(spaced_line) + kKeywordLength + 1));
  const std::string_view tag = FirstWord(rest);
  const std::string_view after_tag = AfterFirstWord(rest, tag);
  const std::string_view group = FirstWord(after_tag);
  return EchoAreaWords{tag, group, CutDescription(AfterFirstWord(after_tag, group))};
}

Text NoGroupLine(const EchoAreaEntry& area) {
  return Concat(Concat(Concat(Concat(area.Group, "   "), area.Tag), "   "), area.Description);
}

}  // namespace

Text DivisionBeginLine(const Text& division) { return Concat("MsgDivisionBegin ", division); }

bool IsEchoAreaLine(const Text& line) { return BeginsWithAsciiKeyword(TrimFront(line.view()), kKeyword); }

EchoAreaEntry ParseEchoAreaLine(const Text& line) {
  Text spaced = line;
  TabsToBlanks(spaced);
  const EchoAreaWords words = CutEchoAreaLine(spaced.view());
  EchoAreaEntry entry;
  entry.Tag = Text(words.tag);
  entry.Group = Text(words.group);
  entry.Description = Text(words.description);
  return entry;
}

int PassSqaFixAreas(const Settings& settings, GroupTable& groups, const AreaPathIndex& index, AreaWriting writing,
                    SqaFixLineObserver* observer) {
  const bool write = writing == AreaWriting::kWrite;
  OpenInput(settings.SqaFixCfg, kSqaFixChannel, kSqaFixCfgKeywordName);
  if (write) OpenOutput(InEchoCtlPath(settings, kNoGroupName), kNoGroupChannel);
  // The first read comes before any test for the end, so a file of zero
  // bytes fails at it (62) with NoGroup.LOG already created, and the last
  // line is always handled.
  int without_group = 0;
  const GroupLetterIndex letters(groups);
  int number = 0;
  do {
    const Text line = ReadLine(kSqaFixChannel);
    ++number;
    const bool area_line = IsEchoAreaLine(line);
    if (observer != nullptr) observer->Line(number, line.view(), area_line);
    if (!area_line) continue;
    const EchoAreaEntry area = ParseEchoAreaLine(line);
    const AreaPlacement placement = AssignArea(settings, groups, letters, index, area, writing);
    if (!placement.taken) {
      if (write) WriteLine(kNoGroupChannel, NoGroupLine(area));
      ++without_group;
    }
    if (observer != nullptr) observer->Area(number, area, placement);
  } while (!AtEnd(kSqaFixChannel));
  CloseChannel(kSqaFixChannel);
  if (write) CloseChannel(kNoGroupChannel);
  return without_group;
}

int RunAreaAssignment(const Settings& settings, GroupTable& groups, const AreaPathIndex& index,
                      SqaFixLineObserver* observer) {
  OpenDivisions(settings, groups);
  const int without_group = PassSqaFixAreas(settings, groups, index, AreaWriting::kWrite, observer);
  CloseDivisions(settings, groups);
  return without_group;
}

}  // namespace korvelin
