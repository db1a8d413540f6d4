// The run time's module-wide state around one fuzz input: the rules, the
// console, the file system, the channel table and the string space are set
// up fresh before the input and checked after it, so that no input leaves
// anything behind for the next.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/host_file_system.h"
#include "platform/platform_rules.h"
#include "textrt/screen/active_console_device.h"

namespace korvelin::fuzzing {

// Every rule set the run time knows. Another build's rules are one more entry;
// the targets choose among them by index.
inline const PlatformRules& (*const kRuleSets[])() = {DosRules, Os2Rules, LinuxRules};
inline constexpr std::size_t kRuleSetCount = std::size(kRuleSets);

// The rule set for a choice taken from the input (any value is valid).
const PlatformRules& RuleSetFor(unsigned choice);

// Ends the process with a report on standard error: a fault that libFuzzer
// records as a finding, with the input that caused it.
[[noreturn]] void Finding(const std::string& what);

// Whether KORVELIN_FUZZ_TRACE is set in the environment: then the targets
// tell on standard error what an input chose and how it ended, for reading a
// reproducer run on its own.
bool Tracing();
// Writes the line to standard error when Tracing().
void Trace(const std::string& line);

// One input's run time. While it lives: the given rules and file system, a
// redirected console whose bytes are dropped, no open channel, and a string
// space of the default size or with space_left bytes left. When it ends,
// every channel is forgotten and the string space must be back at what it
// held before; a text not given back is a finding.
class InputScope {
 public:
  InputScope(const PlatformRules& rules, HostFileSystem& file_system,
             std::optional<std::size_t> space_left = std::nullopt);
  ~InputScope();
  InputScope(const InputScope&) = delete;
  InputScope& operator=(const InputScope&) = delete;

  // Sets another console device for the rest of the input (it must outlive the scope).
  void UseConsole(ConsoleDevice& device);

 private:
  std::size_t space_at_start_;
  std::unique_ptr<ConsoleDevice> dropped_console_;
};

// A RunError's code must be one the run time has a message for.
void CheckRunErrorCode(int code);

// Runs body as the program runs its sequence under the trap: a RunError ends
// it, and then every open channel is written out and closed, as the program's
// end does (a failure there ends it as well); each code is checked. Any other
// exception passes through: an uncaught exception is a finding. Gives the
// trapped code, 0 when body ran through.
int RunTrapped(const std::function<void()>& body);

// Writes bytes to a host file, replacing it (the harness's own set-up, outside
// the run time).
void WriteHostFile(const std::string& path, std::string_view bytes);
// The bytes of a host file, read by the harness; a missing file is a finding.
std::string ReadHostFile(const std::string& path);

}  // namespace korvelin::fuzzing
