// The Linux build's rules as data: the same program for a mailbox kept on
// Linux. Files follow the host's conventions (LF written; LF, CR LF and CR
// read), names are the host's own paths, Include lines name the group files
// as they lie on disk, the screen shows UTF-8, and the exit status tells a
// script how the run ended.
#include "platform/dos/dos_open_table.h"
#include "platform/platform_rules.h"

namespace korvelin {

namespace {

constexpr PlatformRules MakeLinuxRules() {
  PlatformRules rules{};
  rules.name = "Linux";
  // The codes keep their meaning in every build; the DOS table is keyed by
  // the host's own faults, so it is the Linux build's table as it stands.
  SetDosOpenCodes(rules);
  // O_TRUNC cuts at the open, as a POSIX program expects; a file that may be
  // written but not read is still appended to (at its end, unsearched).
  rules.files.truncate_output_at_open = true;
  rules.files.retry_append_for_writing_only = true;
  rules.files.line_end = "\n";
  rules.files.line_feed_ends_line = true;

  rules.names.scheme = NameScheme::kHostPath;
  rules.names.paths = {.separator = '/',
                       .trailing_separators = "/\\",
                       .root_keeps_separator = true,
                       .backslash_written_as_separator = true};
  rules.names.include_lines_name_host_paths = true;

  rules.screen.text = ScreenText::kUtf8;

  rules.process.current_dir_form = CurrentDirForm::kHostPath;
  rules.process.command_tail_upper_case = false;
  rules.process.empty_argument_names_no_directory = true;
  rules.process.usage_asked_only_by_lone_question_mark = true;
  rules.process.untrapped_exit_status = 255;
  rules.process.untrapped_pause_ms = 110;
  int* status = rules.process.exit_status;
  // 0 after a run and after a usage screen that was asked for; a failure
  // says so: 1 after the fatal message, 2 after a usage screen it led to.
  status[static_cast<int>(ProgramEnd::kCompleted)] = 0;
  status[static_cast<int>(ProgramEnd::kUsageAsked)] = 0;
  status[static_cast<int>(ProgramEnd::kUsageAfterFailure)] = 2;
  status[static_cast<int>(ProgramEnd::kFatalMessage)] = 1;
  // A command line refused is a usage error (2); a check says what it found:
  // 1 errors, 3 warnings only, 0 nothing.
  status[static_cast<int>(ProgramEnd::kBadCommandLine)] = 2;
  status[static_cast<int>(ProgramEnd::kCheckFoundErrors)] = 1;
  status[static_cast<int>(ProgramEnd::kCheckFoundWarnings)] = 3;
  // Another run holding the lock: EX_TEMPFAIL of sysexits.h, try again
  // later; a run the guard refused is an error of the configuration.
  status[static_cast<int>(ProgramEnd::kOutputsHeld)] = 75;
  status[static_cast<int>(ProgramEnd::kRemovalRefused)] = 1;

  rules.tool.diagnostics_program = "korvelix";
  rules.tool.command_line_options = true;
  rules.tool.check_before_run = true;
  // A configuration tool on Linux replaces its files whole or not at all.
  rules.tool.outputs = {
      .commit = OutputCommit::kWholeUnderLock, .lock_file = "KORVELIX.LCK", .temporary_prefix = ".korvelix."};
  rules.tool.interrupt_ends_run = true;
  rules.tool.lost_console_output_fails = true;
  rules.tool.config_names_relative_to_config_dir = true;
  // English (or another language) where the locale asks for it and a
  // catalogue is installed; the German texts otherwise.
  rules.tool.message_domain = "korvelix";
  rules.tool.redirected_screen_escapes_controls = true;
  // Root's crontab runs it: a configuration others may change is refused.
  rules.tool.root_refuses_configuration_others_may_write = true;
  return rules;
}

constexpr PlatformRules kLinuxRules = MakeLinuxRules();

}  // namespace

const PlatformRules& LinuxRules() { return kLinuxRules; }

}  // namespace korvelin
