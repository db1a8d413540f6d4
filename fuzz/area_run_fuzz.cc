// Fuzz target: the area run (RunAreaAssignment, then AssembleEchoAreaCtl) on
// a fuzzed SqaFix configuration. The settings, the group table and the Squish
// index (the example mailbox's) are the harness's own; every file the run
// writes must lie in the scratch directory (confined_file_system.h). The
// input is SQAFIX.CFG; its last bytes choose the rule set, a tight string
// space and a host fault (run_choices.h), then the run's variant: include or
// merge mode, areas named by tag or number, the group table, the spelling of
// the output directory, and the console device.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "areas/area_path_index.h"
#include "areas/area_run.h"
#include "config/settings.h"
#include "host/ascii_case.h"
#include "platform/platform_rules.h"
#include "support/fuzz_run_time.h"
#include "support/run_choices.h"
#include "support/scratch_directory.h"
#include "textrt/screen/console_device.h"
#include "textrt/screen/redirected_console.h"
#include "textrt/screen/screen_console.h"
#include "textrt/text/run_error.h"
#include "textrt/text/text.h"

#ifndef KORVELIN_SOURCE_DIR
#error "KORVELIN_SOURCE_DIR names the source tree, for the example mailbox"
#endif

using namespace korvelin;
using namespace korvelin::fuzzing;

namespace {

struct GroupRow {
  const char* letter;
  const char* acs;
  const char* style;
  const char* origin;
  const char* division;
};

// The example mailbox's groups, and a table of edge cases: a lower-case
// letter (never matched), one letter twice (both rows take the area), b and
// B (one file), a two-letter group and empty fields.
const GroupRow kExampleGroups[] = {
    {"A", "Normal", "Squish Echo", "2:2476/100 Die Korvelin-Box", "german Normal . Deutschsprachige Echos"},
    {"B", "Normal", "Squish Echo", "2:2476/100 Die Korvelin-Box", "intl Normal Misc\\Intl Internationale Echos"},
    {"R", "Normal", "Squish Echo Pvt", ". . Die Korvelin-Box", "region Normal . Regionale Echos"},
    {"S", "Privil", "Squish Echo Hidden", "2:2476/100 Sysop", "sysop Privil Misc\\Sysop Sysop-Echos"},
};
const GroupRow kEdgeGroups[] = {
    {"A", "", "", "", ""},
    {"a", "Normal", "Squish", "", "lower"},
    {"A", "Extra", "Squish Echo", "2:2476/100", "twice"},
    {"b", "", "Squish", "", "small b"},
    {"B", "", "Squish", "", "capital B"},
    {"AB", "Normal", "Squish Echo", "x", "two letters"},
};

struct GroupSet {
  const GroupRow* rows;
  std::size_t count;
};
const GroupSet kGroupSets[] = {
    {kExampleGroups, std::size(kExampleGroups)},
    {kEdgeGroups, std::size(kEdgeGroups)},
};

const char* const kIncludeValues[] = {"JA", "YES", ""};
const char* const kMsgAreaValues[] = {"TAG", ""};

const char kOutputDir[] = "CTL";

// EchoCtlPath: the output directory's name in full, and spellings of it that
// name completion must bring back to the same directory.
std::string OutputDirSpelling(int spelling) {
  const std::string& dir = Scratch().dos;
  switch (spelling) {
    case 1:
      return AsciiLowerCased(dir + "\\" + kOutputDir);
    case 2:
      return dir + "\\.\\" + kOutputDir;
    case 3:
      return dir + "\\" + kOutputDir + "\\..\\\\" + kOutputDir;
    default:
      return dir + "\\" + kOutputDir;
  }
}
constexpr int kOutputDirSpellings = 4;

struct Variant {
  const char* use_include;
  const char* use_msg_area;
  const GroupSet* groups;
  int output_dir_spelling;
  bool screen_console;
};

Variant ConsumeVariant(FuzzedDataProvider& input) {
  Variant v;
  v.use_include = input.PickValueInArray(kIncludeValues);
  v.use_msg_area = input.PickValueInArray(kMsgAreaValues);
  v.groups = &kGroupSets[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kGroupSets) - 1)];
  v.output_dir_spelling = input.ConsumeIntegralInRange(0, kOutputDirSpellings - 1);
  v.screen_console = input.ConsumeBool();
  if (Tracing()) {
    Trace(std::string("UseInclude \"") + v.use_include + "\", UseMsgArea \"" + v.use_msg_area + "\", group set " +
          std::to_string(v.groups - kGroupSets) + ", output directory spelling " +
          std::to_string(v.output_dir_spelling) + (v.screen_console ? ", screen console" : ", redirected console"));
  }
  return v;
}

void FillGroups(const GroupSet& set, GroupTable& groups) {
  groups.GrowTo(static_cast<int>(set.count) - 1);
  for (std::size_t i = 0; i < set.count; ++i) {
    GroupEntry& row = groups[static_cast<int>(i)];
    row.Letter = set.rows[i].letter;
    row.Acs = set.rows[i].acs;
    row.Style = set.rows[i].style;
    row.Origin = set.rows[i].origin;
    row.MsgDivision = set.rows[i].division;
  }
}

// The example mailbox's Squish configuration, read once: the index is the
// same for every input and lives for the whole process.
const AreaPathIndex& ExampleIndex() {
  static AreaPathIndex index;
  static const bool loaded = [] {
    WriteHostFile(Scratch().Sub("SQUISH.CFG"), ReadHostFile(KORVELIN_SOURCE_DIR "/examples/mailbox/SQUISH.CFG"));
    SetActiveRules(RuleSetFor(0));
    try {
      LoadAreaPathIndex(Text(Scratch().dos + "\\SQUISH.CFG"), index);
    } catch (const RunError& error) {
      Finding("the example SQUISH.CFG does not load: " + std::to_string(error.code()));
    }
    return true;
  }();
  static_cast<void>(loaded);
  return index;
}

// One area run on sqafix under the choices and the variant; the trapped
// code, 0 when the run went through.
int RunArea(const RunChoices& choices, const Variant& variant, std::string_view sqafix) {
  const AreaPathIndex& index = ExampleIndex();
  std::string output_dir = Scratch().Sub(kOutputDir);
  std::filesystem::remove_all(output_dir);
  std::filesystem::create_directory(output_dir);
  WriteHostFile(Scratch().Sub("SQAFIX.CFG"), sqafix);

  InputScope scope(*choices.rules, FuzzFileSystem(choices), choices.space_left);
  std::unique_ptr<ConsoleDevice> console;
  if (variant.screen_console) {
    console = std::make_unique<ScreenConsole>(80, 25, true, [](std::string_view) {});
    scope.UseConsole(*console);
  }
  return RunTrapped([&] {
    Settings settings;
    GroupTable groups;
    settings.EchoCtlPath = Text(OutputDirSpelling(variant.output_dir_spelling));
    settings.UseInclude = variant.use_include;
    settings.UseMsgArea = variant.use_msg_area;
    settings.SqaFixCfg = Text(Scratch().dos + "\\SQAFIX.CFG");
    FillGroups(*variant.groups, groups);
    RunAreaAssignment(settings, groups, index);
    AssembleEchoAreaCtl(settings, groups);
  });
}

// The harness's own check, once: the example mailbox runs through in merge
// mode and leaves its ECHOAREA.CTL, so the fuzzed runs reach the files too.
void CheckExampleRuns() {
  RunChoices choices;
  choices.rules = &RuleSetFor(0);
  Variant variant{"", "TAG", &kGroupSets[0], 0, false};
  int code = RunArea(choices, variant, ReadHostFile(KORVELIN_SOURCE_DIR "/examples/mailbox/SQAFIX.CFG"));
  if (code != 0) Finding("the example mailbox's area run ends with " + std::to_string(code));
  if (ReadHostFile(Scratch().Sub(std::string(kOutputDir) + "/ECHOAREA.CTL")).empty()) {
    Finding("the example mailbox's area run leaves an empty ECHOAREA.CTL");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CheckExampleRuns();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  RunChoices choices = ConsumeRunChoices(input);
  Variant variant = ConsumeVariant(input);
  RunArea(choices, variant, input.ConsumeRemainingBytesAsString());
  return 0;
}
