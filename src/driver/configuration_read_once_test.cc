// A korvelix run, and its check alone, open each configuration once: the
// check's findings of the SqaFix configuration come from the run's own pass
// over it. Counted through the fault-injecting file system, in a forked
// child that runs the whole program in-process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "driver/program.h"
#include "host/host_file_system.h"
#include "platform/platform_rules.h"
#include "support/fault_injecting_file_system.h"
#include "support/files_test_env.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "textrt/channels/channels_testing.h"
#include "textrt/process/process.h"
#include "textrt/screen/active_console_device.h"
#include "textrt/screen/redirected_console.h"

namespace korvelin {
namespace {

using testing::FaultInjectingFileSystem;
using testing::HostCall;
using testing::HostCallRecord;
using testing::TempDir;

// The configurations by the names the mailbox gives them, upper-cased.
const char* const kConfigurations[] = {"KORVELIN.CFG", "SQUISH.CFG", "SQAFIX.CFG"};

std::string UpperLastComponent(const std::string& file) {
  std::string name = file.substr(file.find_last_of('\\') + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Runs korvelix with arguments in a child over the fault-injecting file
// system; gives how often each configuration was opened, and the exit status.
std::map<std::string, int> OpensOfRun(const std::vector<std::string>& arguments, int& exit_status) {
  int opens[2];
  if (pipe(opens) != 0) return {};
  exit_status = testing::RunInChild(
      [&] {
        close(opens[0]);
        // The findings are not what this test looks at.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        SetActiveRules(LinuxRules());
        ResetChannelsForTesting();
        RedirectedConsole console([](std::string_view) {}, ActiveRules().files.line_end, ActiveRules().screen.text);
        SetConsoleDevice(&console);
        std::vector<const char*> argv;
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        SetCommandArguments(static_cast<int>(argv.size()), argv.data());
        FaultInjectingFileSystem file_system;
        // Each open of a configuration writes its name, one line, to the pipe.
        file_system.SetObserver([&](const HostCallRecord& call) {
          if (call.kind != HostCall::kOpen) return;
          const std::string line = UpperLastComponent(call.file) + "\n";
          static_cast<void>(write(opens[1], line.data(), line.size()));
        });
        SetActiveFileSystem(&file_system);
        RunProgram();
        return 99;
      },
      false);
  close(opens[1]);
  std::map<std::string, int> counts;
  std::string name;
  for (char c; read(opens[0], &c, 1) == 1;) {
    if (c != '\n') {
      name += c;
      continue;
    }
    ++counts[name];
    name.clear();
  }
  close(opens[0]);
  return counts;
}

TEST(ConfigurationReadOnce, ARunAndTheCheckOpenEachConfigurationOnce) {
  TempDir box;
  box.MakeDir("ctl");
  box.WriteFile("KORVELIN.CFG",
                "ECHOCTLPATH ctl\nSQUISHCFG squish.cfg\nSQAFIXCFG sqafix.cfg\nUSEINCLUDE ja\nUSEMSGAREA tag\n"
                "GROUPSTART\nGROUPLETTER A\nGROUPACS Normal\nGROUPSTYLE Squish Echo\n"
                "GROUPORIGIN 2:2476/100 Die Box\nGROUPMSGDIVISION german Normal . Deutsche Echos\n");
  box.WriteFile("squish.cfg", "EchoArea GER.TALK /msg/gertalk\n");
  // A warning of the SqaFix configuration, so the check has work in the pass.
  box.WriteFile("sqafix.cfg", "EchoArea GER.TALK A \"Deutsch\"\nEchoArea GER.NEWS A News\n");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int exit_status;
  };
  const Case cases[] = {
      {"the run", {"-q", box.path()}, 0},
      {"the check alone", {"-q", "--check", box.path()}, 3},
  };
  for (const Case& c : cases) {
    int exit_status = -1;
    const std::map<std::string, int> opens = OpensOfRun(c.arguments, exit_status);
    EXPECT_EQ(exit_status, c.exit_status) << c.what;
    for (const char* configuration : kConfigurations) {
      const auto found = opens.find(configuration);
      EXPECT_EQ(found == opens.end() ? 0 : found->second, 1) << c.what << ": opens of " << configuration;
    }
  }
  EXPECT_TRUE(box.Exists("ctl/ECHOAREA.CTL")) << "the run did not write";
}

}  // namespace
}  // namespace korvelin
