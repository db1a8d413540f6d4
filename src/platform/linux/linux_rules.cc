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
  rules.truncate_output_at_open = true;
  rules.retry_append_for_writing_only = true;
  rules.untrapped_exit_status = 255;
  rules.untrapped_pause_ms = 110;
  rules.current_dir_form = CurrentDirForm::kHostPath;
  rules.command_tail_upper_case = false;
  rules.empty_argument_names_no_directory = true;
  rules.usage_asked_only_by_lone_question_mark = true;
  rules.command_line_options = true;
  rules.check_before_run = true;
  rules.diagnostics_program = "korvelix";
  rules.lost_console_output_fails = true;
  // English (or another language) where the locale asks for it and a
  // catalogue is installed; the German texts otherwise.
  rules.message_domain = "korvelix";
  rules.line_end = "\n";
  rules.line_feed_ends_line = true;
  rules.name_scheme = NameScheme::kHostPath;
  rules.join_separator = '/';
  rules.trailing_separators = "/\\";
  rules.root_keeps_separator = true;
  rules.include_lines_name_host_paths = true;
  rules.names_use_join_separator_only = true;
  rules.config_names_relative_to_config_dir = true;
  // Root's crontab runs it: a configuration others may change is refused.
  rules.root_refuses_configuration_others_may_write = true;
  // A configuration tool on Linux replaces its files whole or not at all.
  rules.output_lock_file = "KORVELIX.LCK";
  rules.output_temporary_prefix = ".korvelix.";
  rules.interrupt_ends_run = true;
  rules.screen_text = ScreenText::kUtf8;
  rules.redirected_screen_escapes_controls = true;
  // 0 after a run and after a usage screen that was asked for; a failure
  // says so: 1 after the fatal message, 2 after a usage screen it led to.
  rules.exit_status[static_cast<int>(ProgramEnd::kCompleted)] = 0;
  rules.exit_status[static_cast<int>(ProgramEnd::kUsageAsked)] = 0;
  rules.exit_status[static_cast<int>(ProgramEnd::kUsageAfterFailure)] = 2;
  rules.exit_status[static_cast<int>(ProgramEnd::kFatalMessage)] = 1;
  // A command line refused is a usage error (2); a check says what it found:
  // 1 errors, 3 warnings only, 0 nothing.
  rules.exit_status[static_cast<int>(ProgramEnd::kBadCommandLine)] = 2;
  rules.exit_status[static_cast<int>(ProgramEnd::kCheckFoundErrors)] = 1;
  rules.exit_status[static_cast<int>(ProgramEnd::kCheckFoundWarnings)] = 3;
  // Another run holding the lock: EX_TEMPFAIL of sysexits.h, try again
  // later; a run the guard refused is an error of the configuration.
  rules.exit_status[static_cast<int>(ProgramEnd::kOutputsHeld)] = 75;
  rules.exit_status[static_cast<int>(ProgramEnd::kRemovalRefused)] = 1;
  return rules;
}

constexpr PlatformRules kLinuxRules = MakeLinuxRules();

}  // namespace

const PlatformRules& LinuxRules() { return kLinuxRules; }

}  // namespace korvelin
