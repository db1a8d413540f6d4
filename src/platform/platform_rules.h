// Platform rules: everything the DOS, the OS/2 and the Linux build do
// differently, held as data, in records by purpose: the emulated system's
// files, names, screen and process, and what the Linux tool adds to the
// program. Each build links one rule set; the tests link all three and check
// every table for every build in one run. No code above this layer asks which
// build it is: it reads the rules. The reads are plain loads of constant
// data, inline (ActiveRules), since the run time makes them for every line.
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

// The emulated system's files: how an open is refused and what it does to a
// file, and the line ends of text files (which a redirected screen writes too).
struct FileRules {
  // The RunError code of an open that the host refused, by fault and by mode.
  int open_codes[kHostFaultCount][kOpenModeCount];
  // An existing file's contents are cut at OpenOutput itself (OS/2, Linux);
  // DOS cuts them no later than the first write or the close.
  bool truncate_output_at_open;
  // An OpenAppend refused with access denied is tried once more, for writing
  // only (OS/2, Linux).
  bool retry_append_for_writing_only;
  // The line end written to text files and to a redirected screen.
  std::string_view line_end;
  // A LF ends a line read, as CR does, a CR LF being one line end (Linux);
  // otherwise a LF is text.
  bool line_feed_ends_line;
};

// How the program joins and trims the paths it forms (paths.cc).
struct PathConvention {
  // The separator the program joins a directory and a name with.
  char separator;
  // The bytes a trailing one of which is dropped from ConfigDir and EchoCtlPath.
  const char* trailing_separators;
  // A path that is only a separator (the root) keeps it, and a name is joined
  // to it without a second one (Linux).
  bool root_keeps_separator;
  // Every "\" of a name the program forms or shows (ConfigDir, the
  // configuration's paths, the names joined from them) is written as
  // separator, so that no screen mixes two separators in one name (Linux);
  // DOS and OS/2 keep a name's bytes as written.
  bool backslash_written_as_separator;
};

// The emulated system's names.
struct NameRules {
  // How names are completed and checked before the host sees them.
  NameScheme scheme;
  // How the program joins and trims paths.
  PathConvention paths;
  // Include lines name a group file as the program names it (DOS, OS/2:
  // EchoCtlPath\A.ctl) or by the host path it has on disk (/ctl/A.CTL).
  bool include_lines_name_host_paths;
};

// The emulated system's screen.
struct ScreenRules {
  // What the console's texts are on the screen.
  ScreenText text;
};

// The emulated system's process: the command line and the working directory
// it is given, and how it ends.
struct ProcessRules {
  // How CurrentDir gives the working directory.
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
  // Exit status after a failure the trap did not receive: 255 on DOS and
  // Linux, 65535 on OS/2 (POSIX keeps 8 bits of it: the shell sees 255).
  int untrapped_exit_status;
  // The pause before the key wait of that report, in milliseconds.
  int untrapped_pause_ms;
  // Exit status of each end the program reaches itself, by ProgramEnd.
  int exit_status[kProgramEndCount];
};

// How a run's outputs reach their places.
enum class OutputCommit {
  // Each file written in place as the run goes, as the DOS and OS/2 programs did.
  kInPlace,
  // Each file written to a temporary beside it and put in place whole at the
  // end of a run that succeeded, one run at a time under a lock file.
  kWholeUnderLock,
};

struct OutputRules {
  OutputCommit commit;
  // Under kWholeUnderLock: the lock file's name in EchoCtlPath, and the
  // prefix the temporaries beside the outputs begin with; none otherwise.
  const char* lock_file;
  const char* temporary_prefix;
};

// What the Linux tool adds to the emulated program; DOS and OS/2 have none of it.
struct ToolRules {
  // The program name that heads each finding on standard error, or none: the
  // DOS and OS/2 builds write nothing there.
  const char* diagnostics_program;
  // The arguments are options and at most one directory, as POSIX programs
  // take them (ProgramOptions); otherwise every argument is part of the
  // command tail, --help too.
  bool command_line_options;
  // A run checks the three configurations first, and an error ends it before
  // any output file is touched.
  bool check_before_run;
  // The run's outputs: in place, or whole under a lock.
  OutputRules outputs;
  // Ctrl-C (SIGINT) ends a run as SIGTERM does: its outputs rolled back, 130;
  // DOS and OS/2 ignore it, as those programs could not be stopped.
  bool interrupt_ends_run;
  // A write to standard output that the host refuses (a full disk, a device
  // error; not a reader that has gone) ends the program as a failure after
  // the trap does, with a finding on standard error. The DOS and OS/2
  // consoles never learn of one.
  bool lost_console_output_fails;
  // A relative ECHOCTLPATH, SQUISHCFG or SQAFIXCFG lies below the directory
  // of KORVELIN.CFG, so that a run from cron finds and writes what a run from
  // the shell does; DOS and OS/2 take it from the current directory.
  bool config_names_relative_to_config_dir;
  // The gettext domain whose catalogue, chosen by the locale, translates the
  // program's own texts (the German texts written in the source), or none:
  // the DOS and OS/2 builds show their texts as written in every locale.
  const char* message_domain;
  // A redirected screen (a log, a pipe) shows controls and bytes that are no
  // UTF-8 in their visible form (visible_bytes.h), as a terminal shows them
  // as "?", so that no configuration text drives what reads the log; DOS and
  // OS/2 write every byte as it is.
  bool redirected_screen_escapes_controls;
  // Run as root, KORVELIN.CFG (which decides where the run writes) is
  // refused where a user other than root and its owner may write it or the
  // directory holding it (root_trust.h); DOS and OS/2 know no such users.
  bool root_refuses_configuration_others_may_write;
};

struct PlatformRules {
  // "DOS", "OS/2" or "Linux", for test names and messages.
  const char* name;
  FileRules files;
  NameRules names;
  ScreenRules screen;
  ProcessRules process;
  ToolRules tool;
};

// Sets one fault's row of the opening table: its code for each open mode.
constexpr void SetOpenCodes(PlatformRules& rules, HostFault fault, int input, int output, int append) {
  int* row = rules.files.open_codes[static_cast<int>(fault)];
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

// The conventions DOS and OS/2 share: CR LF written, CR alone ending a line
// read, 8.3 names joined with a backslash, CP437 on the screen, the command
// tail upper-cased and any "?" in it asking for the usage screen, status 0 at
// every end the program reaches itself, and nothing the Linux tool adds.
constexpr void SetDosTextConventions(PlatformRules& rules) {
  rules.files.line_end = "\r\n";
  rules.files.line_feed_ends_line = false;
  rules.names.scheme = NameScheme::kDos83;
  rules.names.paths = {.separator = '\\',
                       .trailing_separators = "\\",
                       .root_keeps_separator = false,
                       .backslash_written_as_separator = false};
  rules.names.include_lines_name_host_paths = false;
  rules.screen.text = ScreenText::kCp437;
  rules.process.command_tail_upper_case = true;
  rules.process.empty_argument_names_no_directory = false;
  rules.process.usage_asked_only_by_lone_question_mark = false;
  for (int& status : rules.process.exit_status) status = 0;
  rules.tool = ToolRules{};
  rules.tool.outputs = {.commit = OutputCommit::kInPlace, .lock_file = nullptr, .temporary_prefix = nullptr};
}

}  // namespace korvelin
