// The three builds' opening tables, row by row: each host fault is made to happen
// at the open of a real file through the fault-injecting file system, and the
// code the open raises is compared with the build's table.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <tuple>
#include <vector>

#include "host/host_file_system.h"
#include "platform/platform_rules.h"
#include "support/fault_injecting_file_system.h"
#include "support/files_test_env.h"
#include "support/temp_dir.h"
#include "textrt/channels/channels.h"
#include "textrt/channels/channels_testing.h"
#include "textrt/text/run_error.h"
#include "unit_support/scoped_rules.h"

namespace korvelin {
namespace {

using ::korvelin::testing::DosPath;
using ::korvelin::testing::FaultInjectingFileSystem;
using ::korvelin::testing::HostCall;
using ::korvelin::testing::RunErrorCode;
using ::korvelin::testing::RunInChild;
using ::korvelin::testing::ScopedRules;
using ::korvelin::testing::SmallTmpfs;
using ::korvelin::testing::TempDir;

struct Row {
  HostFault fault;
  int input;
  int output;
  int append;
};

// The DOS table. Cells it marks "not applicable" hold its "any other refusal".
const std::vector<Row> kDosTable = {
    {HostFault::kNotFound, 53, 67, 75},       {HostFault::kPathNotFound, 76, 76, 76},
    {HostFault::kTooManyOpen, 67, 67, 67},    {HostFault::kHeldByOther, 70, 70, 70},
    {HostFault::kAccessDenied, 75, 75, 75},   {HostFault::kNoDirEntry, 53, 67, 67},
    {HostFault::kWriteProtected, 53, 70, 70}, {HostFault::kNotReady, 71, 71, 71},
    {HostFault::kMediaError, 72, 72, 72},     {HostFault::kDeviceFault, 57, 57, 57},
    {HostFault::kDiskFull, 53, 67, 75},       {HostFault::kOther, 53, 67, 75},
};

// The Linux table is the DOS table: its rows name the host's faults
// themselves, and the codes mean the same in every build.
const std::vector<Row>& kLinuxTable = kDosTable;

// The OS/2 table through the return code of each fault: file not found,
// path not found, too many open files, access denied, sharing violation,
// write protect, drive not ready; CRC error, general failure, cannot make,
// disk full are "any other"; the host's other refusals are "open failed".
const std::vector<Row> kOs2Table = {
    {HostFault::kNotFound, 53, 53, 53},       {HostFault::kPathNotFound, 76, 76, 76},
    {HostFault::kTooManyOpen, 67, 67, 67},    {HostFault::kAccessDenied, 75, 75, 75},
    {HostFault::kHeldByOther, 70, 67, 75},    {HostFault::kWriteProtected, 75, 70, 70},
    {HostFault::kNotReady, 75, 71, 71},       {HostFault::kMediaError, 75, 67, 75},
    {HostFault::kDeviceFault, 75, 67, 75},    {HostFault::kNoDirEntry, 75, 67, 75},
    {HostFault::kDiskFull, 75, 67, 75},       {HostFault::kOther, 53, 67, 75},
};

class OpenTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetChannelsForTesting();
    SetActiveFileSystem(&faulty_);
    dir_.WriteFile("EXISTS.TXT", "x\r\n");
  }
  void TearDown() override {
    ResetChannelsForTesting();
    SetActiveFileSystem(nullptr);
  }
  // relative below the test's directory, as the active rules name files: a
  // DOS path, or the host's own.
  Text Name(const std::string& relative) const {
    const std::string host = dir_.Sub(relative);
    return Text(ActiveRules().names.scheme == NameScheme::kHostPath ? host : DosPath(host));
  }

  // The code of one open with every open of the host failing with fault.
  int CodeWithFault(HostFault fault, OpenMode mode) {
    faulty_.Clear();
    faulty_.FailCall(HostCall::kOpen, 1, fault, true);
    Text name = Name("exists.txt");
    int code = RunErrorCode([&] {
      if (mode == OpenMode::kInput) OpenInput(name, 1);
      if (mode == OpenMode::kOutput) OpenOutput(name, 1);
      if (mode == OpenMode::kAppend) OpenAppend(name, 1);
    });
    faulty_.Clear();
    return code;
  }

  void CheckTable(const PlatformRules& rules, const std::vector<Row>& table) {
    const ScopedRules scoped(rules);
    ASSERT_EQ(static_cast<int>(table.size()), kHostFaultCount - 1);
    for (const Row& row : table) {
      SCOPED_TRACE(std::string(rules.name) + " fault " + std::to_string(static_cast<int>(row.fault)));
      EXPECT_EQ(CodeWithFault(row.fault, OpenMode::kInput), row.input);
      EXPECT_EQ(CodeWithFault(row.fault, OpenMode::kOutput), row.output);
      EXPECT_EQ(CodeWithFault(row.fault, OpenMode::kAppend), row.append);
    }
    // No refused open left a channel behind, and the file is untouched.
    OpenInput(Name("exists.txt"), 1);
    EXPECT_EQ(ReadLine(1).bytes(), "x");
    CloseChannel(1);
  }

  FaultInjectingFileSystem faulty_;
  TempDir dir_;
};

TEST_F(OpenTablesTest, DosTableRowByRow) { CheckTable(DosRules(), kDosTable); }

TEST_F(OpenTablesTest, Os2TableRowByRow) { CheckTable(Os2Rules(), kOs2Table); }

TEST_F(OpenTablesTest, LinuxTableRowByRow) { CheckTable(LinuxRules(), kLinuxTable); }

TEST_F(OpenTablesTest, Os2TriesAppendOnceMoreForWritingOnly) {
  const struct {
    const PlatformRules& rules;
    bool tried_again;
  } cases[] = {{DosRules(), false}, {Os2Rules(), true}, {LinuxRules(), true}};
  for (const auto& [rules, tried_again] : cases) {
    SCOPED_TRACE(rules.name);
    const ScopedRules scoped(rules);
    faulty_.FailCall(HostCall::kOpen, 1, HostFault::kAccessDenied);
    int code = RunErrorCode([&] { OpenAppend(Name("exists.txt"), 1); });
    EXPECT_EQ(faulty_.Calls(HostCall::kOpen), tried_again ? 2 : 1);
    EXPECT_EQ(code, tried_again ? 0 : kPathFileAccessError);
    CloseChannel(1);
    // Another refusal is not tried again.
    faulty_.FailCall(HostCall::kOpen, 1, HostFault::kHeldByOther);
    RunErrorCode([&] { OpenAppend(Name("exists.txt"), 1); });
    EXPECT_EQ(faulty_.Calls(HostCall::kOpen), 1);
    faulty_.Clear();
  }
}

// The rows the host can produce for real, on both builds.
TEST_F(OpenTablesTest, RealTooManyOpenFiles) {
  SetActiveFileSystem(nullptr);
  for (const PlatformRules* rules : {&DosRules(), &Os2Rules()}) {
    const ScopedRules scoped(*rules);
    int code = RunInChild(
        [&] {
          struct rlimit limit = {16, 16};
          if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 1;
          int channel = 1;
          for (;;) {
            int code = RunErrorCode([&] { OpenInput(Name("exists.txt"), channel); });
            if (code != 0) return code;
            if (++channel > 100) return 2;
          }
        },
        false);
    EXPECT_EQ(code, kTooManyFiles) << rules->name;
  }
}

TEST_F(OpenTablesTest, RealDirectoryWithoutAFreeEntry) {
  SetActiveFileSystem(nullptr);
  SmallTmpfs disk("size=64k,nr_inodes=4");
  ASSERT_TRUE(disk.mounted()) << disk.error();
  int made = 0;
  {
    const ScopedRules dos(DosRules());
    for (; made < 8; ++made) {
      if (RunErrorCode([&] { OpenOutput(Text(DosPath(disk.path() + "/F" + std::to_string(made))), 1); }) != 0) break;
      CloseChannel(1);
    }
  }
  ASSERT_LT(made, 8) << "the tmpfs took every entry";
  Text name(DosPath(disk.path() + "/NEW"));
  for (const auto& [rules, output, append] : {std::tuple{&DosRules(), 67, 67}, std::tuple{&Os2Rules(), 67, 75}}) {
    const ScopedRules scoped(*rules);
    EXPECT_EQ(RunErrorCode([&] { OpenOutput(name, 1); }), output) << rules->name;
    EXPECT_EQ(RunErrorCode([&] { OpenAppend(name, 1); }), append) << rules->name;
    EXPECT_EQ(RunErrorCode([&] { OpenInput(name, 1); }), kFileNotFound) << rules->name;
  }
}

}  // namespace
}  // namespace korvelin
