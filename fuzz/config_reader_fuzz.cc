// Fuzz target: KORVELIN.CFG as ReadConfiguration reads it. The input is the
// file; its last bytes choose the rule set, a tight string space and a host
// fault (run_choices.h).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/read_configuration.h"
#include "config/settings.h"
#include "support/fuzz_run_time.h"
#include "support/run_choices.h"
#include "support/scratch_directory.h"
#include "textrt/text/text.h"

using namespace korvelin;
using namespace korvelin::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  RunChoices choices = ConsumeRunChoices(input);
  WriteHostFile(Scratch().Sub("KORVELIN.CFG"), input.ConsumeRemainingBytesAsString());

  InputScope scope(*choices.rules, FuzzFileSystem(choices), choices.space_left);
  RunTrapped([] {
    Settings settings;
    GroupTable groups;
    ReadConfiguration(Text(Scratch().dos), settings, groups);
  });
  return 0;
}
