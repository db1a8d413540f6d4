// The configuration check of the Linux build: the run's own readers run over
// KORVELIN.CFG, the Squish and the SqaFix configuration, every finding
// reported to the diagnostics sink. The SqaFix configuration is read once per
// process: its findings come from the area pass itself, the run's (which
// writes) or the check's (which does not).
#pragma once

#include <functional>
#include <memory>

#include "areas/area_path_index.h"
#include "config/settings.h"
#include "textrt/text/text.h"

namespace korvelin {

class SqaFixLineObserver;
struct CheckContext;

// One check of a configuration directory. settings, groups and index are
// expected empty, as the run creates them, and are left filled as far as the
// files could be read: a run without an error goes on with them. A reader's
// failure (a file not found, an empty file) is a finding too, and the check
// goes on with the next file; an error the run would not fail on gets the
// code of its kind (52 an empty name, 64 a group letter that is no plain
// name, 55 one file named twice or a group keyword given twice in one group,
// 5 a mode word that is none of its words, 76 an ECHOCTLPATH that is no
// directory, 75 one the run may not write or search or an output it could
// not replace).
class ConfigurationCheck {
 public:
  ConfigurationCheck(const Text& config_dir, Settings& settings, GroupTable& groups, AreaPathIndex& index);
  ~ConfigurationCheck();
  ConfigurationCheck(const ConfigurationCheck&) = delete;
  ConfigurationCheck& operator=(const ConfigurationCheck&) = delete;

  // KORVELIN.CFG, what its values say of the outputs and the groups, the
  // Squish configuration and the SqaFix configuration's name. Gives the code
  // of the first error so far, 0 when there is none.
  int CheckBeforeAreas();
  // The area pass without writing (PassSqaFixAreas), its failure a finding
  // of the SqaFix configuration; nothing where that file is not to be read
  // (a finding has said why). Gives the code of the first error, 0 when there
  // is none.
  int CheckAreasWithoutWriting();
  // The run's own pass, which writes, given the check as its observer; its
  // failure to read the SqaFix configuration is reported as the check reports
  // it and raised again as reported, any other failure passes on as it is.
  // An error the check finds in the pass is raised (as reported) once the
  // pass is through, before anything is put in place. Gives what pass gives.
  int CheckAreasInPass(const std::function<int(SqaFixLineObserver*)>& pass);

 private:
  std::unique_ptr<CheckContext> check_;
  Text config_dir_;
  // The SqaFix configuration is named and may be read.
  bool areas_readable_ = false;
};

// The check alone: everything before the areas, then the area pass without
// writing. Gives the code of the first error, 0 when there is none.
int CheckConfiguration(const Text& config_dir, Settings& settings, GroupTable& groups, AreaPathIndex& index);

}  // namespace korvelin
