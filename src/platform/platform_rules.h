// Platform rules: everything the DOS, the OS/2 and the Linux build do
// differently, held as data. Each build links one rule set; the tests link
// all three and check every table for every build in one run. No code above this layer asks which
// build it is: it reads the rules.
#pragma once

#include <cstdlib>
#include <string_view>

#include "host/host_fault.h"

namespace korvelin {

enum class OpenMode { kInput = 0, kOutput = 1, kAppend = 2 };
inline constexpr int kOpenModeCount = 3;

// How names are completed and checked before the host sees them: the DOS
// kernel's 8.3 rules, or the host's own paths taken as written.
enum class NameScheme { kDos83, kHostPath };

// How CurrentDir gives the working directory: as a DOS path on drive C:
// (upper-cased, or in the host's case) or as the host's own path.
enum class CurrentDirForm { kDosUpperCase, kDosHostCase, kHostPath };

// What the console's texts are on the screen: code-page-437 bytes, one cell
// each, with the BASIC console's control bytes; or UTF-8 characters of one or
// two cells, every control shown as "?".
enum class ScreenText { kCp437, kUtf8 };

// The ways the program ends by itself, each with its exit status per build.
// kBadCommandLine, kCheckFoundErrors and kCheckFoundWarnings are reached only
// where the command line takes options: a command line refused, a check that
// found errors, one that found only warnings. kOutputsHeld: another run holds
// the output directory's lock. kRemovalRefused: the guard refused a run that
// would take many areas out of ECHOAREA.CTL.
enum class ProgramEnd {
  kCompleted = 0,
  kUsageAsked = 1,
  kUsageAfterFailure = 2,
  kFatalMessage = 3,
  kBadCommandLine = 4,
  kCheckFoundErrors = 5,
  kCheckFoundWarnings = 6,
  kOutputsHeld = 7,
  kRemovalRefused = 8,
};
inline constexpr int kProgramEndCount = 9;

struct PlatformRules {
  // "DOS" or "OS/2", for test names and messages.
  const char* name;
  // The RunError code of an open that the host refused, by fault and by mode.
  int open_codes[kHostFaultCount][kOpenModeCount];
  // OS/2 cuts an existing file's contents at OpenOutput itself; DOS no later
  // than the first write or the close.
  bool truncate_output_at_open;
  // OS/2 tries an OpenAppend refused with access denied once more, for writing only.
  bool retry_append_for_writing_only;
  // Exit status after a failure the trap did not receive: 255 on DOS, 65535 on
  // OS/2 (POSIX keeps 8 bits of it: the shell sees 255).
  int untrapped_exit_status;
  // The pause before the key wait of that report, in milliseconds.
  int untrapped_pause_ms;
  // CurrentDir upper-cases the directory (DOS), keeps the host's case (OS/2),
  // or gives the host's own path (Linux).
  CurrentDirForm current_dir_form;
  // The command tail's a-z upper-cased (DOS, OS/2) or kept as typed.
  bool command_tail_upper_case;
  // An argument given but empty names no directory (its usage screen says so)
  // instead of standing for the current directory, as no argument does.
  bool empty_argument_names_no_directory;
  // Only a directory that is exactly "?" asks for the usage screen (Linux,
  // where "?" is an ordinary byte of a directory's name); otherwise any "?"
  // in it does, as no DOS or OS/2 name holds one.
  bool usage_asked_only_by_lone_question_mark;
  // The arguments are options and at most one directory, as POSIX programs
  // take them (ProgramOptions); otherwise every argument is part of the
  // command tail, --help too.
  bool command_line_options;
  // A run checks the three configurations first, and an error ends it before
  // any output file is touched.
  bool check_before_run;
  // The program name that heads each finding on standard error, or none: the
  // DOS and OS/2 builds write nothing there.
  const char* diagnostics_program;
  // A write to standard output that the host refuses (a full disk, a device
  // error; not a reader that has gone) ends the program as a failure after
  // the trap does, with a finding on standard error. The DOS and OS/2
  // consoles never learn of one.
  bool lost_console_output_fails;
  // The gettext domain whose catalogue, chosen by the locale, translates the
  // program's own texts (the German texts written in the source), or none:
  // the DOS and OS/2 builds show their texts as written in every locale.
  const char* message_domain;

  // Text files: the line end written, and whether a LF ends a line read (as
  // CR does, a CR LF being one line end) or is text.
  std::string_view line_end;
  bool line_feed_ends_line;

  // Names: the scheme, the separator the program joins a directory and a
  // name with, the bytes a trailing one of which is dropped from ConfigDir
  // and EchoCtlPath, and whether a path that is only that separator (the
  // root) keeps it.
  NameScheme name_scheme;
  char join_separator;
  const char* trailing_separators;
  bool root_keeps_separator;
  // Include lines name a group file as the program names it (DOS, OS/2:
  // EchoCtlPath\A.ctl) or by the host path it has on disk (/ctl/A.CTL).
  bool include_lines_name_host_paths;
  // Every "\" of a name the program forms or shows (ConfigDir, the
  // configuration's paths, the names joined from them) is written as
  // join_separator, so that no screen mixes two separators in one name
  // (Linux); DOS and OS/2 keep a name's bytes as written.
  bool names_use_join_separator_only;
  // A relative ECHOCTLPATH, SQUISHCFG or SQAFIXCFG lies below the directory
  // of KORVELIN.CFG, so that a run from cron finds and writes what a run from
  // the shell does (Linux); DOS and OS/2 take it from the current directory.
  bool config_names_relative_to_config_dir;

  // Run as root, KORVELIN.CFG (which decides where the run writes) is
  // refused where a user other than root and its owner may write it or the
  // directory holding it (root_trust.h); DOS and OS/2 know no such users.
  bool root_refuses_configuration_others_may_write;

  // The run's outputs: written in place, as the DOS and OS/2 programs did
  // (none), or replaced whole at the end of a run that succeeded, one run at
  // a time under a lock file of this name in EchoCtlPath; the temporaries
  // beside them begin with output_temporary_prefix.
  const char* output_lock_file;
  const char* output_temporary_prefix;
  // Ctrl-C (SIGINT) ends a run as SIGTERM does: its outputs rolled back, 130
  // (Linux); DOS and OS/2 ignore it, as those programs could not be stopped.
  bool interrupt_ends_run;

  // The screen's text.
  ScreenText screen_text;
  // A redirected screen (a log, a pipe) shows controls and bytes that are no
  // UTF-8 in their visible form (visible_bytes.h), as a terminal shows them
  // as "?", so that no configuration text drives what reads the log (Linux);
  // DOS and OS/2 write every byte as it is.
  bool redirected_screen_escapes_controls;
  // Exit status of each end the program reaches itself, by ProgramEnd.
  int exit_status[kProgramEndCount];
};

// Sets one fault's row of the opening table: its code for each open mode.
constexpr void SetOpenCodes(PlatformRules& rules, HostFault fault, int input, int output, int append) {
  int* row = rules.open_codes[static_cast<int>(fault)];
  row[static_cast<int>(OpenMode::kInput)] = input;
  row[static_cast<int>(OpenMode::kOutput)] = output;
  row[static_cast<int>(OpenMode::kAppend)] = append;
}

// The three rule sets, each defined in its own library.
const PlatformRules& DosRules();
const PlatformRules& Os2Rules();
const PlatformRules& LinuxRules();

// The rule set this executable was linked with (build_rules.cc of its platform).
const PlatformRules& BuildRules();

namespace platform_rules_detail {
// Kept here so that the reads of the rules, made for every line and item,
// are compiled inline.
inline const PlatformRules* active_rules = nullptr;
}  // namespace platform_rules_detail

// The rules the run time follows now: the build's rules in the program, either
// set in tests. The program sets its build's rules before anything else runs;
// running without rules is a fault of the caller.
inline const PlatformRules& ActiveRules() {
  if (platform_rules_detail::active_rules == nullptr) std::abort();
  return *platform_rules_detail::active_rules;
}
inline void SetActiveRules(const PlatformRules& rules) { platform_rules_detail::active_rules = &rules; }

// The code for an open the host refused with fault in mode.
int OpenFailureCode(const PlatformRules& rules, HostFault fault, OpenMode mode);

// The text conventions DOS and OS/2 share: CR LF written, CR alone ending a
// line read, 8.3 names joined with a backslash, CP437 on the screen, and
// status 0 at every end the program reaches itself.
constexpr void SetDosTextConventions(PlatformRules& rules) {
  rules.command_tail_upper_case = true;
  rules.empty_argument_names_no_directory = false;
  rules.usage_asked_only_by_lone_question_mark = false;
  rules.command_line_options = false;
  rules.check_before_run = false;
  rules.diagnostics_program = nullptr;
  rules.lost_console_output_fails = false;
  rules.message_domain = nullptr;
  rules.line_end = "\r\n";
  rules.line_feed_ends_line = false;
  rules.name_scheme = NameScheme::kDos83;
  rules.join_separator = '\\';
  rules.trailing_separators = "\\";
  rules.root_keeps_separator = false;
  rules.include_lines_name_host_paths = false;
  rules.names_use_join_separator_only = false;
  rules.config_names_relative_to_config_dir = false;
  rules.root_refuses_configuration_others_may_write = false;
  rules.output_lock_file = nullptr;
  rules.output_temporary_prefix = nullptr;
  rules.interrupt_ends_run = false;
  rules.screen_text = ScreenText::kCp437;
  rules.redirected_screen_escapes_controls = false;
  for (int& status : rules.exit_status) status = 0;
}

}  // namespace korvelin
