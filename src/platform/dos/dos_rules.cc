// The DOS build's rules as data: the opening table of the DOS run time, row by
// row, keyed by what the host reports, and the DOS end of an untrapped failure.
#include "platform/dos/dos_open_table.h"
#include "platform/platform_rules.h"

namespace korvelin {

namespace {

constexpr PlatformRules MakeDosRules() {
  PlatformRules rules{};
  rules.name = "DOS";
  SetDosOpenCodes(rules);
  rules.files.truncate_output_at_open = false;
  rules.files.retry_append_for_writing_only = false;
  rules.process.untrapped_exit_status = 255;
  // DOS pauses briefly before it empties the keyboard buffer; how briefly is
  // this build's choice: two ticks of the PC timer, shorter than OS/2's.
  rules.process.untrapped_pause_ms = 110;
  rules.process.current_dir_form = CurrentDirForm::kDosUpperCase;
  SetDosTextConventions(rules);
  return rules;
}

constexpr PlatformRules kDosRules = MakeDosRules();

}  // namespace

const PlatformRules& DosRules() { return kDosRules; }

}  // namespace korvelin
