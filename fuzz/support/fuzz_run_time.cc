/*
 * Puts the run time's global state in place for one fuzz input, runs the code under test inside a
 * trap, and aborts the process when an expectation fails. An InputScope has to be alive around
 * RunTrapped, because it installs the rules, file system, console and string space limit that the
 * body works with. Finding does not return, so code after a failed check never runs.
 */
#include "support/fuzz_run_time.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#include "support/temp_dir.h"
#include "textrt/channels/channels.h"
#include "textrt/channels/channels_testing.h"
#include "textrt/screen/redirected_console.h"
#include "textrt/text/run_error.h"
#include "textrt/text/string_space.h"

namespace korvelin::fuzzing {

// The remainder keeps any fuzzed number inside the table: with three sets, 7 would pick index 1.
const PlatformRules& RuleSetFor(unsigned choice) { return kRuleSets[choice % kRuleSetCount](); }

void Finding(const std::string& what) {
  std::fprintf(stderr, "FUZZ FINDING: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

bool Tracing() {
  static const bool tracing = std::getenv("KORVELIN_FUZZ_TRACE") != nullptr;
  return tracing;
}

void Trace(const std::string& line) {
  if (Tracing()) std::fprintf(stderr, "trace: %s\n", line.c_str());
}

InputScope::InputScope(const PlatformRules& rules, HostFileSystem& file_system,
                       std::optional<std::size_t> space_left)
    : space_at_start_(StringSpaceUsed()),
      dropped_console_(std::make_unique<RedirectedConsole>([](std::string_view) {})) {
  ResetChannelsForTesting();
  SetActiveRules(rules);
  SetActiveFileSystem(&file_system);
  SetConsoleDevice(dropped_console_.get());
  // The limit counts from what is already in use: with 100 bytes used and 20 left, the size
  // becomes 120.
  SetStringSpaceSize(space_left ? space_at_start_ + *space_left : kDefaultStringSpace);
}

// The global pointers are cleared here because dropped_console_ is destroyed right after this
// body.
InputScope::~InputScope() {
  ResetChannelsForTesting();
  SetConsoleDevice(nullptr);
  SetActiveFileSystem(nullptr);
  SetStringSpaceSize(kDefaultStringSpace);
  std::size_t used = StringSpaceUsed();
  if (used != space_at_start_) {
    Finding("string space not given back: " + std::to_string(space_at_start_) + " bytes in use before the input, " +
            std::to_string(used) + " after");
  }
}

void InputScope::UseConsole(ConsoleDevice& device) { SetConsoleDevice(&device); }

void CheckRunErrorCode(int code) {
  if (std::strcmp(ErrorMessage(code), "Unprintable error") == 0) {
    Finding("RunError with code " + std::to_string(code) + ", which has no message");
  }
}

// Gives 0 if the body ran through, otherwise the code of its first RunError; a second one from
// closing the channels is checked but not returned.
int RunTrapped(const std::function<void()>& body) {
  int code = 0;
  try {
    body();
    Trace("ran through");
    return 0;
  } catch (const RunError& trapped) {
    code = trapped.code();
    Trace("trapped code " + std::to_string(code));
    CheckRunErrorCode(code);
  }
  try {
    CloseAllChannels();
  } catch (const RunError& untrapped) {
    Trace("closing the channels after the trap: code " + std::to_string(untrapped.code()));
    CheckRunErrorCode(untrapped.code());
  }
  return code;
}

void WriteHostFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test lets a failed final flush show in the stream's state.
  out.close();
  if (!out) Finding("the harness cannot write " + path);
}

std::string ReadHostFile(const std::string& path) {
  if (!std::ifstream(path, std::ios::binary)) Finding("the harness cannot read " + path);
  return testing::ReadFileAt(path);
}

}  // namespace korvelin::fuzzing
