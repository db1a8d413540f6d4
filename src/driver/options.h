// The command line, read once at the start into a small record. Where the
// build's rules take options (the Linux build), the arguments are options
// and at most one directory, as POSIX programs take them; otherwise every
// argument is a word of the command tail, as DOS hands it over.
#pragma once

#include <string>
#include <vector>

#include "changes/removal_guard.h"

namespace korvelin {

// --color: whether the diff is coloured as git colours it.
enum class ColourChoice { kAuto, kNever, kAlways };

enum class ProgramAction {
  kRun,             // the run (or the usage screen its dispatch test chooses)
  kCheck,           // --check: the configuration read, nothing written
  kHelp,            // -h, --help
  kVersion,         // -V, --version
  kBadCommandLine,  // an unknown option, or more than one directory
};

struct ProgramOptions {
  ProgramAction action = ProgramAction::kRun;
  // -q, --quiet: no screens, only the diagnostics on standard error.
  bool quiet = false;
  // --diff: the run into its temporaries, then a unified diff of every
  // output against the file in place on standard output; nothing written.
  bool diff = false;
  // --force: the guard against removing many areas lets the run go ahead.
  bool force = false;
  // --max-remove=N or N%: how many areas in place the run may take out of
  // ECHOAREA.CTL before the guard refuses it.
  RemovalLimit max_remove;
  // --strict: every warning counts as an error.
  bool strict = false;
  ColourChoice colour = ColourChoice::kAuto;
  // The words the configuration directory is formed from: every argument
  // where the rules take no options, else the one directory, if any.
  std::vector<std::string> directory_words;
  // For kBadCommandLine: what is wrong, as the diagnostic says it.
  std::string complaint;
};

// Parses the process's arguments (without the program's name) by the active rules.
ProgramOptions ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace korvelin
