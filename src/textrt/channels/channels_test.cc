#include "textrt/channels/channels.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/host_file_system.h"
#include "platform/platform_rules.h"
#include "support/fault_injecting_file_system.h"
#include "support/files_test_env.h"
#include "support/temp_dir.h"
#include "support/test_names.h"
#include "textrt/channels/channels_testing.h"
#include "textrt/text/run_error.h"
#include "textrt/text/string_space.h"

namespace korvelin {
namespace {

using ::korvelin::testing::DosPath;
using ::korvelin::testing::FaultInjectingFileSystem;
using ::korvelin::testing::HostCall;
using ::korvelin::testing::RunErrorCode;
using ::korvelin::testing::RunInChild;
using ::korvelin::testing::SmallTmpfs;
using ::korvelin::testing::TempDir;

// Real files in a temporary directory, every channel closed before and after,
// under the rules of the build the test is for (DOS unless it says otherwise).
class ChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetChannelsForTesting();
    SetActiveFileSystem(nullptr);
    SetActiveRules(DosRules());
  }
  void TearDown() override {
    ResetChannelsForTesting();
    SetActiveFileSystem(nullptr);
  }
  // The DOS name of a file below the temporary directory.
  Text Name(const std::string& relative) const {
    std::string dos = DosPath(dir_.Sub(relative));
    return Text(dos);
  }
  std::vector<std::string> ReadAll(const std::string& relative) {
    OpenInput(Name(relative), 1);
    std::vector<std::string> lines;
    while (!AtEnd(1)) lines.push_back(ReadLine(1).bytes());
    EXPECT_EQ(RunErrorCode([] { ReadLine(1); }), kInputPastEndOfFile);
    CloseChannel(1);
    return lines;
  }

  TempDir dir_;
};

TEST_F(ChannelsTest, LineRules) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string x511(511, 'x');
  const std::vector<Case> cases = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB\n", {"A\nB\n"}},                  // LF alone is text
      {"A\rB\r", {"A", "B"}},                  // CR alone ends a line
      {"A\r\r\nB", {"A", "", "B"}},
      {"A\n\rB\r\n", {"A\n\rB"}},              // CR right after a text LF stays
      {"A\n\r\rB", {"A\n\r", "B"}},            // but only the first one
      {std::string("A\0B\r\n", 5), {"AB"}},     // NUL dropped
      {std::string("A\n\0\rB\r", 6), {"A\n\rB"}},
      {"A\x1a" "B\r\n", {"A"}},                 // Ctrl-Z ends the file
      {"A\r\n\x1a", {"A"}},
      {"A\r\x1a\n", {"A"}},
      {"", {}},
      {"A\r\n\r\n", {"A", ""}},
      {"\r\n", {""}},
      {"A", {"A"}},                             // last line without a line end
      {"a\tb \r\n", {"a\tb "}},
      {x511 + "\r\n" + x511 + "y\r\nz", {x511, x511 + "y", "z"}},  // CR LF across a buffer boundary
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    std::string file = "f" + std::to_string(n++);
    dir_.WriteFile(file, c.bytes);
    EXPECT_EQ(ReadAll(file), c.lines);
    // A copy line by line writes each line as read, with CR LF.
    std::string copied;
    for (const std::string& line : c.lines) copied += line + "\r\n";
    OpenInput(Name(file), 1);
    const std::string copy = "COPY" + std::to_string(n);  // created under its upper-case name
    OpenOutput(Name(copy), 2);
    while (!AtEnd(1)) CopyLine(1, 2);
    EXPECT_EQ(RunErrorCode([] { CopyLine(1, 2); }), kInputPastEndOfFile);
    CloseChannel(1);
    CloseChannel(2);
    EXPECT_EQ(dir_.ReadFile(copy), copied);
  }
}

TEST_F(ChannelsTest, CopyLineAsksTheStringSpaceAsReadLineDoes) {
  const std::size_t saved = StringSpaceSize();
  dir_.WriteFile("long", std::string(100, 'x') + "\r\n");
  OpenInput(Name("long"), 1);
  OpenOutput(Name("copy"), 2);
  SetStringSpaceSize(StringSpaceUsed() + 50);
  EXPECT_EQ(RunErrorCode([] { CopyLine(1, 2); }), kOutOfStringSpace);
  SetStringSpaceSize(saved);
  CloseChannel(1);
  CloseChannel(2);
}

TEST_F(ChannelsTest, AtEndLooksAheadWithoutConsuming) {
  dir_.WriteFile("a", "A\r\n\r\n");
  OpenInput(Name("a"), 3);
  EXPECT_FALSE(AtEnd(3));
  EXPECT_FALSE(AtEnd(3));
  EXPECT_EQ(ReadLine(3).bytes(), "A");
  EXPECT_FALSE(AtEnd(3));
  EXPECT_EQ(ReadLine(3).bytes(), "");
  EXPECT_TRUE(AtEnd(3));
  EXPECT_EQ(RunErrorCode([] { ReadLine(3); }), kInputPastEndOfFile);
  EXPECT_TRUE(AtEnd(3));
}

TEST_F(ChannelsTest, LineLengthLimitAndStringSpace) {
  dir_.WriteFile("max", std::string(kMaxLineLength, 'm') + "\r\n");
  EXPECT_EQ(ReadAll("max"), std::vector<std::string>{std::string(kMaxLineLength, 'm')});

  dir_.WriteFile("over", std::string(kMaxLineLength + 1, 'o') + "\r\n");
  OpenInput(Name("over"), 1);
  EXPECT_EQ(RunErrorCode([] { ReadLine(1); }), kIllegalFunctionCall);
  CloseChannel(1);

  // The space runs out before the line reaches its limit: 14, not 5.
  std::size_t saved = StringSpaceSize();
  SetStringSpaceSize(StringSpaceUsed() + 1000);
  OpenInput(Name("over"), 1);
  int code = RunErrorCode([] { ReadLine(1); });
  SetStringSpaceSize(saved);
  EXPECT_EQ(code, kOutOfStringSpace);
}

TEST_F(ChannelsTest, WritingKeepsEveryByteAndEndsLinesWithCrLf) {
  std::string long_line(2000, 'L');
  OpenOutput(Name("out"), 10);
  WriteLine(10, Text(""));
  WriteText(10, Text("a\x1a\n"));
  WriteLine(10, Text(long_line));
  WriteText(10, Text("end"));
  CloseChannel(10);
  EXPECT_EQ(dir_.ReadFile("OUT"), "\r\na\x1a\n" + long_line + "\r\nend");
}

TEST_F(ChannelsTest, ChannelChecksInTheirOrder) {
  dir_.WriteFile("A", "x\r\n");
  EXPECT_EQ(RunErrorCode([&] { OpenInput(Name("a"), 0); }), kBadFileNameOrNumber);
  EXPECT_EQ(RunErrorCode([&] { OpenInput(Name("a"), 256); }), kBadFileNameOrNumber);
  EXPECT_EQ(RunErrorCode([&] { OpenInput(Text(""), 1); }), kBadFileNameOrNumber);
  EXPECT_EQ(RunErrorCode([&] { OpenInput(Text("c:\\a+b"), 0); }), kBadFileNameOrNumber);

  OpenInput(Name("a"), 1);
  EXPECT_EQ(RunErrorCode([&] { OpenInput(Text("c:\\a+b"), 1); }), kBadFileName);  // the name before the channel
  EXPECT_EQ(RunErrorCode([&] { OpenInput(Name("other"), 1); }), kFileAlreadyOpen);
  OpenInput(Name("A"), 2);  // two channels may read one file
  EXPECT_EQ(RunErrorCode([&] { OpenOutput(Name("a"), 3); }), kFileAlreadyOpen);
  EXPECT_EQ(RunErrorCode([&] { OpenAppend(Name("./a"), 3); }), kFileAlreadyOpen);
  {
    // The checks come before the host: an open that the host would refuse
    // still gives the code of the earlier check, and the host is not asked.
    FaultInjectingFileSystem faulty;
    faulty.FailCall(HostCall::kOpen, 1, HostFault::kMediaError, true);
    SetActiveFileSystem(&faulty);
    EXPECT_EQ(RunErrorCode([&] { OpenInput(Text("d:\\a"), 3); }), kDeviceUnavailable);
    EXPECT_EQ(RunErrorCode([&] { OpenInput(Text("c:\\a+b"), 3); }), kBadFileName);
    EXPECT_EQ(RunErrorCode([&] { OpenInput(Name("missing"), 1); }), kFileAlreadyOpen);
    EXPECT_EQ(RunErrorCode([&] { OpenOutput(Name("a"), 3); }), kFileAlreadyOpen);
    EXPECT_EQ(faulty.Calls(HostCall::kOpen), 0);
    EXPECT_EQ(RunErrorCode([&] { OpenInput(Name("a"), 3); }), kDiskMediaError);  // a third reader reaches it
    SetActiveFileSystem(nullptr);
  }
  CloseChannel(1);
  CloseChannel(2);
  OpenAppend(Name("a"), 1);
  EXPECT_EQ(RunErrorCode([&] { OpenInput(Name("a"), 2); }), kFileAlreadyOpen);

  // Reading, writing and AtEnd on the wrong channel.
  EXPECT_EQ(RunErrorCode([] { ReadLine(5); }), kBadFileNameOrNumber);
  EXPECT_EQ(RunErrorCode([] { AtEnd(5); }), kBadFileNameOrNumber);
  EXPECT_EQ(RunErrorCode([] { WriteLine(5, Text("x")); }), kBadFileNameOrNumber);
  EXPECT_EQ(RunErrorCode([] { ReadLine(0); }), kBadFileNameOrNumber);
  EXPECT_EQ(RunErrorCode([] { AtEnd(1); }), kBadFileMode);
  EXPECT_EQ(RunErrorCode([] { ReadLine(1); }), kInputPastEndOfFile);
  CloseChannel(1);
  OpenInput(Name("a"), 1);
  EXPECT_EQ(RunErrorCode([] { WriteText(1, Text("x")); }), kBadFileMode);
  CloseChannel(1);
  EXPECT_EQ(RunErrorCode([] { CloseChannel(1); }), 0);  // a closed channel is ignored
  EXPECT_EQ(dir_.ReadFile("A"), "x\r\n");
}

TEST_F(ChannelsTest, NamesReachFilesWhateverTheirCase) {
  dir_.WriteFile("UPPER.CTL", "upper\r\n");
  dir_.WriteFile("lower.ctl", "lower\r\n");
  dir_.WriteFile("fidonet-config/sqafix.cfg", "long\r\n");
  EXPECT_EQ(ReadAll("upper.ctl"), std::vector<std::string>{"upper"});
  EXPECT_EQ(ReadAll("LOWER.CTL"), std::vector<std::string>{"lower"});
  EXPECT_EQ(ReadAll("FIDONET-CONFIG/SQAFIX.CFG"), std::vector<std::string>{"long"});

  // A missing file is created under its completed upper-case name.
  OpenOutput(Name("abcdefghij"), 1);
  WriteLine(1, Text("new"));
  CloseChannel(1);
  EXPECT_EQ(dir_.ReadFile("ABCDEFGH.IJ"), "new\r\n");
}

// A build and what its opens do that the other's do not, as the test
// expects it.
struct ChannelBuild {
  const char* name;
  const PlatformRules& (*rules)();
  bool cuts_at_open;           // OpenOutput empties an existing file at once
  bool appends_to_write_only;  // OpenAppend refused for reading is tried for writing only
};

const ChannelBuild kChannelBuilds[] = {
    {"DOS", DosRules, false, false},
    {"OS/2", Os2Rules, true, true},
};

class ChannelsBothBuildsTest : public ChannelsTest, public ::testing::WithParamInterface<ChannelBuild> {
 protected:
  void SetUp() override {
    ChannelsTest::SetUp();
    SetActiveRules(GetParam().rules());
  }
};

INSTANTIATE_TEST_SUITE_P(Builds, ChannelsBothBuildsTest, ::testing::ValuesIn(kChannelBuilds), testing::NamedCase());

TEST_P(ChannelsBothBuildsTest, MissingFileDirectoryAndDrive) {
  EXPECT_EQ(RunErrorCode([&] { OpenInput(Name("missing"), 1); }), kFileNotFound);
  EXPECT_EQ(RunErrorCode([&] { OpenInput(Name("nodir/x"), 1); }), kPathNotFound);
  EXPECT_EQ(RunErrorCode([&] { OpenOutput(Name("nodir/x"), 1); }), kPathNotFound);
  EXPECT_EQ(RunErrorCode([&] { OpenAppend(Name("nodir/x"), 1); }), kPathNotFound);
  EXPECT_EQ(RunErrorCode([&] { OpenInput(Text("d:\\x"), 1); }), kDeviceUnavailable);
  dir_.WriteFile("plain", "");
  EXPECT_EQ(RunErrorCode([&] { OpenInput(Name("plain/x"), 1); }), kPathNotFound);
}

TEST_P(ChannelsBothBuildsTest, DirectoryNameOpenedAsFile) {
  dir_.MakeDir("SUB");
  EXPECT_EQ(RunErrorCode([&] { OpenInput(Name("sub"), 1); }), kPathFileAccessError);
  EXPECT_EQ(RunErrorCode([&] { OpenOutput(Name("sub"), 1); }), kPathFileAccessError);
  EXPECT_EQ(RunErrorCode([&] { OpenAppend(Name("sub"), 1); }), kPathFileAccessError);
}

TEST_P(ChannelsBothBuildsTest, OutputLeavesAnExistingFileEmpty) {
  dir_.WriteFile("OLD", "old text\r\n");
  OpenOutput(Name("old"), 1);
  // OS/2 cuts at the open itself, DOS no later than the first write or the close.
  EXPECT_EQ(dir_.ReadFile("OLD").empty(), GetParam().cuts_at_open);
  CloseChannel(1);
  EXPECT_EQ(dir_.ReadFile("OLD"), "");

  dir_.WriteFile("LONGER", std::string(3000, 'o'));
  OpenOutput(Name("longer"), 1);
  WriteLine(1, Text(std::string(600, 'n')));
  CloseChannel(1);
  EXPECT_EQ(dir_.ReadFile("LONGER"), std::string(600, 'n') + "\r\n");
}

TEST_P(ChannelsBothBuildsTest, AppendWritesFromTheCtrlZInTheLastBytes) {
  struct Case {
    std::string before;
    std::string written;
    std::string after;
  };
  std::string far(200, 'f');
  const std::vector<Case> cases = {
      {"X\r\n\x1a", "Y\r\n", "X\r\nY\r\n"},
      {"AB\x1a" "CDEF", "Z", "ABZCDEF"},          // bytes behind it stay unless overwritten
      {"A\x1a\x1a" "B", "xy", "AxyB"},            // the first Ctrl-Z of them
      {"\x1a" + far, "n", "\x1a" + far + "n"},    // further back than 128 bytes: the end
      {"plain\r\n", "more", "plain\r\nmore"},
      {"", "first", "first"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.before));
    std::string file = "A" + std::to_string(n++);
    dir_.WriteFile(file, c.before);
    OpenAppend(Name(file), 2);
    WriteText(2, Text(c.written));
    CloseChannel(2);
    EXPECT_EQ(dir_.ReadFile(file), c.after);
  }
  OpenAppend(Name("created"), 2);
  WriteLine(2, Text("c"));
  CloseChannel(2);
  EXPECT_EQ(dir_.ReadFile("CREATED"), "c\r\n");
}

TEST_P(ChannelsBothBuildsTest, ReadOnlyFileRefusedForOutputAndAppend) {
  // Root is not refused by permission bits: the opens run as nobody.
  ::korvelin::testing::OpenUpForEveryone(dir_.path(), true);
  dir_.WriteFile("RO", "kept\r\n");
  ASSERT_EQ(chmod(dir_.Sub("RO").c_str(), 0444), 0);
  int output = RunInChild([&] { return RunErrorCode([&] { OpenOutput(Name("ro"), 1); }); }, true);
  int append = RunInChild([&] { return RunErrorCode([&] { OpenAppend(Name("ro"), 1); }); }, true);
  int input = RunInChild([&] { return RunErrorCode([&] { OpenInput(Name("ro"), 1); }); }, true);
  int remove = RunInChild([&] { return RunErrorCode([&] { DeleteFile(Name("ro")); }); }, true);
  EXPECT_EQ(output, kPathFileAccessError);
  EXPECT_EQ(append, kPathFileAccessError);
  EXPECT_EQ(input, 0);
  EXPECT_EQ(remove, kPathFileAccessError);
  EXPECT_EQ(dir_.ReadFile("RO"), "kept\r\n");
}

TEST_P(ChannelsBothBuildsTest, WriteOnlyFileForAppend) {
  // OS/2 tries once more for writing only; the Ctrl-Z cannot be searched
  // then, so the text goes behind the end. DOS refuses.
  ::korvelin::testing::OpenUpForEveryone(dir_.path(), true);
  dir_.WriteFile("WO", "X\r\n\x1a");
  ASSERT_EQ(chmod(dir_.Sub("WO").c_str(), 0222), 0);
  int code = RunInChild(
      [&] {
        return RunErrorCode([&] {
          OpenAppend(Name("wo"), 1);
          WriteLine(1, Text("Y"));
          CloseChannel(1);
        });
      },
      true);
  if (GetParam().appends_to_write_only) {
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir_.ReadFile("WO"), "X\r\n\x1aY\r\n");
  } else {
    EXPECT_EQ(code, kPathFileAccessError);
    EXPECT_EQ(dir_.ReadFile("WO"), "X\r\n\x1a");
  }
}

TEST_P(ChannelsBothBuildsTest, DeleteFile) {
  dir_.WriteFile("GONE.CTL", "x");
  DeleteFile(Name("gone.ctl"));
  EXPECT_FALSE(dir_.Exists("GONE.CTL"));
  EXPECT_EQ(RunErrorCode([&] { DeleteFile(Name("gone.ctl")); }), kFileNotFound);
  EXPECT_EQ(RunErrorCode([&] { DeleteFile(Name("nodir/gone.ctl")); }), kFileNotFound);  // never 76
  EXPECT_EQ(RunErrorCode([&] { DeleteFile(Text("d:\\x")); }), kDeviceUnavailable);
  EXPECT_EQ(RunErrorCode([&] { DeleteFile(Text("c:\\a+b")); }), kBadFileName);

  dir_.WriteFile("OPEN.CTL", "x");
  OpenInput(Name("open.ctl"), 7);
  EXPECT_EQ(RunErrorCode([&] { DeleteFile(Name("OPEN.CTL")); }), kFileAlreadyOpen);
  EXPECT_TRUE(dir_.Exists("OPEN.CTL"));
  CloseChannel(7);

  dir_.MakeDir("DIR");
  EXPECT_EQ(RunErrorCode([&] { DeleteFile(Name("dir")); }), kPathFileAccessError);
}

// Write and read failures give the same codes in both builds.
TEST_P(ChannelsBothBuildsTest, TransferFailures) {
  struct Case {
    HostFault fault;
    int code;
  };
  const std::vector<Case> cases = {
      {HostFault::kHeldByOther, kPermissionDenied}, {HostFault::kWriteProtected, kPermissionDenied},
      {HostFault::kNotReady, kDiskNotReady},        {HostFault::kMediaError, kDiskMediaError},
      {HostFault::kDeviceFault, kDeviceIoError},    {HostFault::kAccessDenied, kPathFileAccessError},
      {HostFault::kOther, kPathFileAccessError},
  };
  FaultInjectingFileSystem faulty;
  SetActiveFileSystem(&faulty);
  dir_.WriteFile("IN", "line\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    faulty.Clear();
    OpenOutput(Name("out"), 1);
    WriteText(1, Text("abc"));
    faulty.FailCall(HostCall::kWrite, 1, c.fault);
    EXPECT_EQ(RunErrorCode([] { CloseChannel(1); }), c.code);
    EXPECT_EQ(RunErrorCode([] { WriteText(1, Text("x")); }), kBadFileNameOrNumber);  // closed all the same

    faulty.FailCall(HostCall::kRead, 1, c.fault);
    OpenInput(Name("in"), 2);
    EXPECT_EQ(RunErrorCode([] { ReadLine(2); }), c.code);
    EXPECT_EQ(ReadLine(2).bytes(), "line");  // the failed read consumed nothing
    CloseChannel(2);
  }

  // A refused write leaves the channel open; the refused buffer and the rest
  // of that text are gone, so that the close does not fail again.
  faulty.Clear();
  OpenOutput(Name("kept"), 3);
  WriteText(3, Text(std::string(500, 'a')));
  faulty.FailCall(HostCall::kWrite, 1, HostFault::kNotReady);
  EXPECT_EQ(RunErrorCode([] { WriteText(3, Text(std::string(100, 'b'))); }), kDiskNotReady);
  WriteText(3, Text("c"));
  CloseChannel(3);
  EXPECT_EQ(dir_.ReadFile("KEPT"), "c");
}

TEST_P(ChannelsBothBuildsTest, CloseAllChannelsClosesEveryChannelAndRaisesTheFirstFailure) {
  FaultInjectingFileSystem faulty;
  SetActiveFileSystem(&faulty);
  OpenOutput(Name("one"), 1);
  OpenOutput(Name("two"), 2);
  OpenOutput(Name("three"), 255);
  WriteText(1, Text("1"));
  WriteText(2, Text("2"));
  WriteText(255, Text("3"));
  faulty.FailCall(HostCall::kWrite, 1, HostFault::kNotReady);
  faulty.FailCall(HostCall::kClose, 2, HostFault::kMediaError);
  EXPECT_EQ(RunErrorCode([] { CloseAllChannels(); }), kDiskNotReady);
  EXPECT_EQ(dir_.ReadFile("ONE"), "");
  EXPECT_EQ(dir_.ReadFile("TWO"), "2");
  EXPECT_EQ(dir_.ReadFile("THREE"), "3");
  for (int channel : {1, 2, 255}) EXPECT_EQ(RunErrorCode([&] { AtEnd(channel); }), kBadFileNameOrNumber);
}

TEST_P(ChannelsBothBuildsTest, FullDiskGives61AndClosesTheFile) {
  SmallTmpfs disk("size=64k");
  ASSERT_TRUE(disk.mounted()) << disk.error();
  long page = sysconf(_SC_PAGESIZE);
  // A file that ends inside its last page, then a disk with no page left: the
  // next buffer is taken only up to the end of that page.
  std::string before(static_cast<std::size_t>(page) - 100, 'p');
  {
    OpenOutput(Text(DosPath(disk.path() + "/PART")), 1);
    WriteText(1, Text(before));
    CloseChannel(1);
  }
  ASSERT_TRUE(disk.Fill("FILLER")) << disk.error();
  OpenAppend(Text(DosPath(disk.path() + "/part")), 1);
  EXPECT_EQ(RunErrorCode([] { WriteText(1, Text(std::string(600, 'q'))); }), kDiskFull);
  EXPECT_EQ(RunErrorCode([] { WriteText(1, Text("x")); }), kBadFileNameOrNumber);  // the file was closed
  struct stat info;
  ASSERT_EQ(stat((disk.path() + "/PART").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, page);

  // Nothing taken at all.
  OpenOutput(Text(DosPath(disk.path() + "/none")), 2);
  WriteText(2, Text("a"));
  EXPECT_EQ(RunErrorCode([] { CloseChannel(2); }), kDiskFull);
  EXPECT_EQ(RunErrorCode([] { CloseChannel(2); }), 0);
}

TEST_P(ChannelsBothBuildsTest, WriteProtectedDisk) {
  SmallTmpfs disk("size=64k");
  ASSERT_TRUE(disk.mounted()) << disk.error();
  OpenOutput(Text(DosPath(disk.path() + "/KEEP")), 1);
  WriteLine(1, Text("kept"));
  CloseChannel(1);
  ASSERT_TRUE(disk.MakeReadOnly()) << disk.error();
  EXPECT_EQ(RunErrorCode([&] { OpenOutput(Text(DosPath(disk.path() + "/keep")), 1); }), kPermissionDenied);
  EXPECT_EQ(RunErrorCode([&] { OpenAppend(Text(DosPath(disk.path() + "/new")), 1); }), kPermissionDenied);
  EXPECT_EQ(RunErrorCode([&] { DeleteFile(Text(DosPath(disk.path() + "/keep"))); }), kPathFileAccessError);
  OpenInput(Text(DosPath(disk.path() + "/keep")), 1);
  EXPECT_EQ(ReadLine(1).bytes(), "kept");
}

}  // namespace
}  // namespace korvelin
