// ECHOAREA.CTL: Include lines naming the group control files, or their text
// merged one after the other, each group file deleted once it is copied.
#include "areas/area_run.h"
#include "areas/area_run_paths.h"
#include "textrt/channels/channels.h"

namespace korvelin {

namespace {

constexpr int kEchoAreaChannel = 1;
constexpr int kGroupFileChannel = 2;


// Writes out what ECHOAREA.CTL holds in its buffer, so that a failing write
// (a full disk) is raised while the group file just copied still exists.
// Closing and opening again for appending is byte-exact here: the position
// for appending is the end, because nothing in ECHOAREA.CTL can be a Ctrl-Z
// (every copied line comes from ReadLine, which stops at one).
void WriteOutEchoArea(const Text& echo_area) {
  CloseChannel(kEchoAreaChannel);
  OpenAppend(echo_area, kEchoAreaChannel);
}

void CopyGroupFile(const Text& group_file) {
  OpenInput(group_file, kGroupFileChannel);
  // Tested before every read, so a group file of zero bytes adds nothing.
  while (!AtEnd(kGroupFileChannel)) CopyLine(kGroupFileChannel, kEchoAreaChannel);
  CloseChannel(kGroupFileChannel);
}

}  // namespace

bool IsIncludeMode(const Settings& settings) {
  return Equal(settings.UseInclude, "YES") || Equal(settings.UseInclude, "JA");
}

Text IncludeLine(const Settings& settings, const Text& letter) {
  return Concat("Include ", FileReference(LowerCaseGroupFileName(settings, letter)));
}

void AssembleEchoAreaCtl(const Settings& settings, const GroupTable& groups) {
  const Text echo_area = InEchoCtlPath(settings, kEchoAreaName);
  OpenOutput(echo_area, kEchoAreaChannel);
  if (IsIncludeMode(settings)) {
    for (int row = 0; row <= groups.High(); ++row) {
      WriteLine(kEchoAreaChannel, IncludeLine(settings, groups[row].Letter));
    }
  } else {
    for (int row = 0; row <= groups.High(); ++row) {
      const Text group_file = LowerCaseGroupFileName(settings, groups[row].Letter);
      CopyGroupFile(group_file);
      WriteLine(kEchoAreaChannel, Text());
      WriteLine(kEchoAreaChannel, Text());
      // The old order deleted the group file while its text could still sit
      // in the buffer, so a full disk lost that group from both files.
      WriteOutEchoArea(echo_area);
      DeleteFile(group_file);
    }
  }
  CloseChannel(kEchoAreaChannel);
}

}  // namespace korvelin
