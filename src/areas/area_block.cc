// The area block: one MSGAREA definition, shown on the progress screen and
// appended to the row's group control file with the file's own indentation.
#include "areas/area_run.h"
#include "areas/area_run_paths.h"
#include "banner/banner.h"
#include "textrt/channels/channels.h"
#include "textrt/screen/console.h"
#include "textrt/text/translation.h"

namespace korvelin {

namespace {

// Channels 1 and 2 hold the SqaFix configuration and NoGroup.LOG meanwhile.
constexpr int kBlockChannel = 10;

struct BlockValues {
  const GroupEntry& row;
  const EchoAreaEntry& area;
  const Text& path;
};

// The field lines of a block: fixed text up to the value's column (11 on the
// screen, 14 in the file), then the value as an item of its own, so that on
// the screen the wrap rule treats it apart from its label.
struct FieldLine {
  const char* screen_prefix;
  const char* file_prefix;
  const Text& (*value)(const BlockValues&);
};

const FieldLine kFieldLines[] = {
    {"   ACS    ", "      ACS    ", [](const BlockValues& v) -> const Text& { return v.row.Acs; }},
    {"   TAG    ", "      TAG    ", [](const BlockValues& v) -> const Text& { return v.area.Tag; }},
    {"   DESC   ", "      DESC   ", [](const BlockValues& v) -> const Text& { return v.area.Description; }},
    {"   STYLE  ", "      STYLE  ", [](const BlockValues& v) -> const Text& { return v.row.Style; }},
    {"   PATH   ", "      PATH   ", [](const BlockValues& v) -> const Text& { return v.path; }},
    {"   ORIGIN ", "      ORIGIN ", [](const BlockValues& v) -> const Text& { return v.row.Origin; }},
};

const char kAreaLinePrefix[] = "MSGAREA ";
const char kScreenEndLine[] = "END MSGAREA";
const char kFileEndLine[] = "   END MSGAREA";

// By tag, or by the row's count: " 12", so "MSGAREA  12".
Text AreaName(const Settings& settings, const GroupEntry& row, const EchoAreaEntry& area) {
  if (!NamesAreasByTag(settings)) return NumberText(row.AreaCount);
  return TagAreaName(area.Tag);
}

}  // namespace

bool NamesAreasByTag(const Settings& settings) { return Equal(settings.UseMsgArea, "TAG"); }

// Dots turned into underscores: the mailbox software takes no dot in an area name.
Text TagAreaName(const Text& tag) {
  Text name = tag;
  ReplaceEachByte(name, ".", "_");
  return name;
}

void WriteAreaBlock(const Settings& settings, const GroupEntry& row, const EchoAreaEntry& area, const Text& path) {
  const BlockValues values{row, area, path};

  ShowBanner(kProgressIdentityLine1, kProgressIdentityLine2);
  WriteLine(kConsole, Text());
  // The group text as the SqaFix line wrote it, so the screen may show b.CTL
  // for the block that goes into B.CTL.
  WriteText(kConsole, Translated("EchoCtlPath+Areagruppe: "));
  const Text shown_file = GroupControlFileName(settings, area.Group);
  WriteLine(kConsole, shown_file);
  // The same line heads the block in the file.
  const Text area_line = Concat(kAreaLinePrefix, AreaName(settings, row, area));
  WriteLine(kConsole, area_line);
  for (const FieldLine& field : kFieldLines) {
    WriteText(kConsole, field.screen_prefix);
    WriteLine(kConsole, field.value(values));
  }
  WriteLine(kConsole, kScreenEndLine);

  // Opened and closed for this block alone: once WriteAreaBlock returns the
  // block is whole on disk, whatever fails later.
  // Mostly the group text is the Letter itself, and the name the one shown.
  if (Equal(area.Group, row.Letter)) {
    OpenAppend(shown_file, kBlockChannel);
  } else {
    OpenAppend(GroupControlFileName(settings, row.Letter), kBlockChannel);
  }
  WriteLine(kBlockChannel, area_line);
  for (const FieldLine& field : kFieldLines) {
    WriteText(kBlockChannel, field.file_prefix);
    WriteLine(kBlockChannel, field.value(values));
  }
  WriteLine(kBlockChannel, kFileEndLine);
  WriteLine(kBlockChannel, Text());
  CloseChannel(kBlockChannel);
}

}  // namespace korvelin
