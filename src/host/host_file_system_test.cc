#include "host/host_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

#include "host/ascii_case.h"
#include "support/files_test_env.h"
#include "support/temp_dir.h"

namespace korvelin {
namespace {

using ::korvelin::testing::RunInChild;
using ::korvelin::testing::TempDir;

// The completed name of a host path whose components need no completion,
// with the last component's completed and given forms as stated.
HostFileName NameBelow(const std::string& directory, const std::string& completed, const std::string& given) {
  HostFileName name;
  std::size_t pos = 1;
  while (pos < directory.size()) {
    std::size_t end = directory.find('/', pos);
    if (end == std::string::npos) end = directory.size();
    std::string component = directory.substr(pos, end - pos);
    name.components.push_back({component, component});
    pos = end + 1;
  }
  name.components.push_back({completed, given});
  return name;
}

HostFileName NameBelow(const std::string& directory, const std::string& component) {
  return NameBelow(directory, component, component);
}

// The name of the directory itself.
HostFileName DirectoryName(const std::string& directory) {
  HostFileName name = NameBelow(directory, "x");
  name.components.pop_back();
  return name;
}

std::string Refused(HostFault fault) { return "fault " + std::to_string(static_cast<int>(fault)); }

// The bytes of the file the name reaches, or the fault that refused it.
std::string Reached(const HostFileName& name) {
  HostFileSystem& fs = PosixFileSystem();
  HostOpenResult opened = fs.Open(name, HostAccess::kRead, false);
  if (opened.fault != HostFault::kNone) return Refused(opened.fault);
  char buffer[64];
  HostTransferResult got = fs.Read(opened.handle, buffer, sizeof buffer);
  fs.Close(opened.handle);
  return std::string(buffer, got.bytes);
}

TEST(HostFileSystem, OnlyDriveCExists) {
  EXPECT_TRUE(PosixFileSystem().DriveExists('C'));
  for (char drive : {'A', 'B', 'D', 'Z'}) EXPECT_FALSE(PosixFileSystem().DriveExists(drive)) << drive;
}

TEST(HostFileSystem, CaseInsensitiveLookupPrefersTheExactEntryElseTheFirstInByteOrder) {
  TempDir dir;
  dir.WriteFile("abc", "abc");
  dir.WriteFile("aBC", "aBC");
  dir.WriteFile("ABc", "ABc");
  EXPECT_EQ(Reached(NameBelow(dir.path(), "ABC")), "ABc");
  dir.WriteFile("ABC", "ABC");
  EXPECT_EQ(Reached(NameBelow(dir.path(), "ABC")), "ABC");
  dir.WriteFile("Sub/x.cfg", "deep");
  EXPECT_EQ(Reached(NameBelow(dir.Sub("SUB"), "X.CFG")), "deep");
}

TEST(HostFileSystem, LongNameRule) {
  TempDir dir;
  // Completion turned ABCDEFGHIJ into ABCDEFGH.IJ: a long entry of the given
  // name wins; without one the 8.3 entry is used.
  dir.WriteFile("ABCDEFGH.IJ", "short");
  EXPECT_EQ(Reached(NameBelow(dir.path(), "ABCDEFGH.IJ", "ABCDEFGHIJ")), "short");
  dir.WriteFile("abcdefghij", "long");
  EXPECT_EQ(Reached(NameBelow(dir.path(), "ABCDEFGH.IJ", "ABCDEFGHIJ")), "long");
  EXPECT_EQ(Reached(NameBelow(dir.path(), "ABCDEFGH.IJ")), "short");

  dir.WriteFile("fidonet-config/sqafix.cfg", "in a long directory");
  HostFileName name = NameBelow(dir.path(), "FIDONET-.CON", "FIDONET-CONFIG");
  name.components.push_back({"SQAFIX.CFG", "SQAFIX.CFG"});
  EXPECT_EQ(Reached(name), "in a long directory");
}

// Two paths whose directories complete alike but were given differently lead
// to different directories, however often and in whatever order they are used.
TEST(HostFileSystem, DirectoriesOfOneCompletedFormAndTwoGivenForms) {
  TempDir dir;
  dir.WriteFile("LONGDIRE.CTO/F", "short");
  dir.WriteFile("longdirectory/F", "long");
  HostFileName long_form = NameBelow(dir.path(), "LONGDIRE.CTO", "LONGDIRECTORY");
  long_form.components.push_back({"F", "F"});
  HostFileName short_form = NameBelow(dir.Sub("LONGDIRE.CTO"), "F");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Reached(long_form), "long");
    EXPECT_EQ(Reached(long_form), "long");
    EXPECT_EQ(Reached(short_form), "short");
    EXPECT_EQ(Reached(short_form), "short");
  }
}

TEST(HostFileSystem, MissingFileIsCreatedUnderItsCompletedName) {
  TempDir dir;
  HostFileSystem& fs = PosixFileSystem();
  HostOpenResult opened = fs.Open(NameBelow(dir.path(), "ABCDEFGH.IJ", "ABCDEFGHIJ"), HostAccess::kWrite, false);
  ASSERT_EQ(opened.fault, HostFault::kNone);
  HostTransferResult put = fs.Write(opened.handle, "new", 3);
  EXPECT_EQ(put.bytes, 3u);
  EXPECT_EQ(fs.Close(opened.handle), HostFault::kNone);
  EXPECT_EQ(dir.ReadFile("ABCDEFGH.IJ"), "new");
  EXPECT_FALSE(dir.Exists("ABCDEFGHIJ"));
}

TEST(HostFileSystem, FaultsOfTheLookup) {
  TempDir dir;
  dir.WriteFile("FILE", "f");
  dir.MakeDir("DIR");
  HostFileSystem& fs = PosixFileSystem();
  struct Case {
    HostFileName name;
    HostAccess access;
    HostFault fault;
  };
  const std::vector<Case> cases = {
      {NameBelow(dir.path(), "MISSING"), HostAccess::kRead, HostFault::kNotFound},
      {NameBelow(dir.Sub("NODIR"), "X"), HostAccess::kRead, HostFault::kPathNotFound},
      {NameBelow(dir.Sub("NODIR"), "X"), HostAccess::kWrite, HostFault::kPathNotFound},
      {NameBelow(dir.Sub("FILE"), "X"), HostAccess::kRead, HostFault::kPathNotFound},
      {NameBelow(dir.path(), "DIR"), HostAccess::kRead, HostFault::kAccessDenied},
      {NameBelow(dir.path(), "DIR"), HostAccess::kReadWrite, HostFault::kAccessDenied},
      {HostFileName{'C', {}}, HostAccess::kRead, HostFault::kAccessDenied},  // the root itself
      {HostFileName{'D', {{"X", "X"}}}, HostAccess::kRead, HostFault::kPathNotFound},
  };
  for (const Case& c : cases) {
    HostOpenResult opened = fs.Open(c.name, c.access, false);
    EXPECT_EQ(opened.fault, c.fault) << (c.name.components.empty() ? "" : c.name.components.back().completed);
    if (opened.fault == HostFault::kNone) fs.Close(opened.handle);
  }
  EXPECT_EQ(fs.Delete(NameBelow(dir.path(), "MISSING")), HostFault::kNotFound);
  EXPECT_EQ(fs.Delete(NameBelow(dir.Sub("NODIR"), "X")), HostFault::kPathNotFound);
  EXPECT_EQ(fs.Delete(NameBelow(dir.path(), "DIR")), HostFault::kAccessDenied);
  ASSERT_EQ(mkfifo(dir.Sub("PIPE").c_str(), 0666), 0);  // no file: DOS deletes none but files
  EXPECT_EQ(fs.Delete(NameBelow(dir.path(), "PIPE")), HostFault::kAccessDenied);
  EXPECT_TRUE(dir.Exists("PIPE"));
  EXPECT_EQ(fs.Delete(NameBelow(dir.path(), "file")), HostFault::kNone);
  EXPECT_FALSE(dir.Exists("FILE"));
}

TEST(HostFileSystem, PermissionRefusalsAsAnUnprivilegedUser) {
  TempDir dir;
  ::korvelin::testing::OpenUpForEveryone(dir.path(), true);
  dir.WriteFile("RO", "r");
  ASSERT_EQ(chmod(dir.Sub("RO").c_str(), 0444), 0);
  dir.MakeDir("CLOSED");
  ASSERT_EQ(chmod(dir.Sub("CLOSED").c_str(), 0555), 0);
  HostFileName read_only = NameBelow(dir.path(), "RO");
  HostFileName in_closed = NameBelow(dir.Sub("CLOSED"), "NEW");
  auto fault_of = [](HostOpenResult opened) { return static_cast<int>(opened.fault); };
  EXPECT_EQ(RunInChild([&] { return fault_of(PosixFileSystem().Open(read_only, HostAccess::kWrite, false)); }, true),
            static_cast<int>(HostFault::kAccessDenied));
  EXPECT_EQ(RunInChild([&] { return static_cast<int>(PosixFileSystem().Delete(read_only)); }, true),
            static_cast<int>(HostFault::kAccessDenied));
  EXPECT_EQ(RunInChild([&] { return fault_of(PosixFileSystem().Open(in_closed, HostAccess::kWrite, false)); }, true),
            static_cast<int>(HostFault::kAccessDenied));
  EXPECT_TRUE(dir.Exists("RO"));
}

TEST(HostFileSystem, AFailedWriteOnADeviceIsADeviceFault) {
  HostFileSystem& fs = PosixFileSystem();
  HostFileName full{'C', {{"DEV", "DEV"}, {"FULL", "FULL"}}};
  HostOpenResult opened = fs.Open(full, HostAccess::kWrite, false);
  ASSERT_EQ(opened.fault, HostFault::kNone);
  HostTransferResult put = fs.Write(opened.handle, "x", 1);
  EXPECT_EQ(put.bytes, 0u);
  EXPECT_EQ(put.fault, HostFault::kDeviceFault);
  fs.Close(opened.handle);
}

// The directory entries are read once per run; what other processes change
// meanwhile (here the test itself, behind the host's back) is still seen.
TEST(HostFileSystem, AnEntryMadeByAnotherProcessDuringTheRunIsFound) {
  TempDir dir;
  dir.WriteFile("first", "1");
  EXPECT_EQ(Reached(NameBelow(dir.path(), "FIRST")), "1");
  dir.WriteFile("second", "2");
  dir.WriteFile("Later/deep", "3");
  EXPECT_EQ(Reached(NameBelow(dir.path(), "SECOND")), "2");
  EXPECT_EQ(Reached(NameBelow(dir.Sub("Later"), "DEEP")), "3");
  EXPECT_EQ(Reached(NameBelow(dir.path(), "FIRST")), "1");
  // Made after the given form was last missing: the long name wins now.
  dir.WriteFile("ABCDEFGH.IJ", "short");
  EXPECT_EQ(Reached(NameBelow(dir.path(), "ABCDEFGH.IJ", "ABCDEFGHIJ")), "short");
  dir.WriteFile("abcdefghij", "long");
  EXPECT_EQ(Reached(NameBelow(dir.path(), "ABCDEFGH.IJ", "ABCDEFGHIJ")), "long");
}

// Each entry is held by the cache, then removed (and some made again in
// another case): every call finds out and looks again.
TEST(HostFileSystem, AnEntryRemovedByAnotherProcessDuringTheRunIsGone) {
  TempDir dir;
  const std::vector<std::string> held = {"gone", "located", "recased", "deleted", "rewritten"};
  for (const std::string& entry : held) dir.WriteFile(entry, "old");
  for (const std::string& entry : held) ASSERT_EQ(Reached(NameBelow(dir.path(), AsciiUpperCased(entry))), "old");
  for (const std::string& entry : held) ASSERT_EQ(std::remove(dir.Sub(entry).c_str()), 0);
  dir.WriteFile("RECASED", "new case");
  dir.WriteFile("DELETED", "new case");

  HostFileSystem& fs = PosixFileSystem();
  EXPECT_EQ(Reached(NameBelow(dir.path(), "GONE")), Refused(HostFault::kNotFound));
  EXPECT_EQ(Reached(NameBelow(dir.path(), "RECASED")), "new case");
  HostLocateResult located = fs.Locate(NameBelow(dir.path(), "LOCATED"));
  EXPECT_EQ(located.fault, HostFault::kNone);
  EXPECT_FALSE(located.exists);
  EXPECT_EQ(located.path, dir.Sub("LOCATED"));
  EXPECT_EQ(fs.Delete(NameBelow(dir.path(), "DELETED")), HostFault::kNone);
  EXPECT_FALSE(dir.Exists("DELETED"));
  // Opened for writing, the vanished entry is made again under the completed name.
  HostOpenResult opened = fs.Open(NameBelow(dir.path(), "REWRITTEN"), HostAccess::kWrite, false);
  ASSERT_EQ(opened.fault, HostFault::kNone);
  fs.Write(opened.handle, "new", 3);
  fs.Close(opened.handle);
  EXPECT_EQ(dir.ReadFile("REWRITTEN"), "new");
}

TEST(HostFileSystem, ADirectoryRenamedByAnotherProcessDuringTheRun) {
  TempDir dir;
  HostFileSystem& fs = PosixFileSystem();
  dir.WriteFile("old/f", "in old");
  dir.WriteFile("old/sub/g", "below");
  EXPECT_EQ(Reached(NameBelow(dir.Sub("OLD"), "F")), "in old");
  EXPECT_EQ(Reached(NameBelow(dir.Sub("OLD/SUB"), "G")), "below");
  ASSERT_EQ(std::rename(dir.Sub("old").c_str(), dir.Sub("new").c_str()), 0);
  // The held path is gone: no file of the name, and none made.
  EXPECT_EQ(fs.Open(NameBelow(dir.Sub("OLD/SUB"), "G"), HostAccess::kWrite, false).fault, HostFault::kPathNotFound);
  EXPECT_EQ(Reached(NameBelow(dir.Sub("OLD"), "F")), Refused(HostFault::kPathNotFound));
  EXPECT_EQ(Reached(NameBelow(dir.Sub("NEW/SUB"), "G")), "below");

  // The held directory is now a file, and a directory of the same name in
  // another case has the path: "not a directory", then found again.
  ASSERT_EQ(std::rename(dir.Sub("new").c_str(), dir.Sub("old").c_str()), 0);
  EXPECT_EQ(Reached(NameBelow(dir.Sub("OLD/SUB"), "G")), "below");
  ASSERT_EQ(std::rename(dir.Sub("old").c_str(), dir.Sub("moved").c_str()), 0);
  dir.WriteFile("old", "a file");
  dir.WriteFile("OLD/SUB/G", "in the new one");
  EXPECT_EQ(Reached(NameBelow(dir.Sub("OLD/SUB"), "G")), "in the new one");
  EXPECT_EQ(Reached(NameBelow(dir.Sub("MOVED/SUB"), "G")), "below");
}

// A directory of the path renamed by another process after the cache has
// listed it and what lies below it: in case only, or from a long name to the
// 8.3 form the DOS name falls back to. The next call below it reads the path
// afresh: a new file is made in the renamed directory, a missing one is
// missing (not the path), an existing one is reached.
TEST(HostFileSystem, ADirectoryRenamedOnThePathIsReadAgain) {
  struct Case {
    const char* held;
    const char* renamed;
    HostNameComponent component;
  };
  const Case cases[] = {{"a", "A", {"A", "A"}}, {"longname1", "LONGNAME.1", {"LONGNAME.1", "LONGNAME1"}}};
  HostFileSystem& fs = PosixFileSystem();
  for (const Case& c : cases) {
    for (int call = 0; call < 3; ++call) {
      TempDir dir;
      dir.WriteFile(std::string(c.held) + "/OLD", "old");
      HostFileName base = NameBelow(dir.path(), "X");
      base.components.back() = c.component;
      auto below = [&](const std::string& entry) {
        HostFileName name = base;
        name.components.push_back({entry, entry});
        return name;
      };
      // Listed: the directory of the path and its entries.
      ASSERT_EQ(Reached(below("OLD")), "old") << c.held;
      HostOpenResult made = fs.Open(below("FIRST"), HostAccess::kWrite, false);
      ASSERT_EQ(made.fault, HostFault::kNone) << c.held;
      fs.Close(made.handle);
      ASSERT_EQ(std::rename(dir.Sub(c.held).c_str(), dir.Sub(c.renamed).c_str()), 0);
      const std::string where = std::string(c.held) + " -> " + c.renamed + ", call " + std::to_string(call);
      if (call == 0) {
        HostOpenResult opened = fs.Open(below("NEW"), HostAccess::kWrite, false);
        EXPECT_EQ(opened.fault, HostFault::kNone) << where;
        if (opened.fault == HostFault::kNone) fs.Close(opened.handle);
        EXPECT_TRUE(dir.Exists(std::string(c.renamed) + "/NEW")) << where;
      } else if (call == 1) {
        EXPECT_EQ(Reached(below("ABSENT")), Refused(HostFault::kNotFound)) << where;
      } else {
        EXPECT_EQ(Reached(below("OLD")), "old") << where;
        EXPECT_EQ(fs.Delete(below("FIRST")), HostFault::kNone) << where;
      }
    }
  }
}

// Where a directory may be searched but not listed, only the exact spelling
// of a name is found, on every lookup alike.
TEST(HostFileSystem, ADirectoryThatCannotBeListed) {
  TempDir dir;
  ::korvelin::testing::OpenUpForEveryone(dir.path(), false);
  dir.WriteFile("HIDDEN/EXACT", "exact");
  dir.WriteFile("HIDDEN/lower", "lower");
  ASSERT_EQ(chmod(dir.Sub("HIDDEN").c_str(), 0711), 0);
  HostFileName exact = NameBelow(dir.Sub("HIDDEN"), "EXACT");
  HostFileName lower = NameBelow(dir.Sub("HIDDEN"), "LOWER");
  int outcome = RunInChild(
      [&] {
        bool found = Reached(exact) == "exact" && Reached(exact) == "exact";
        bool missing = Reached(lower) == Refused(HostFault::kNotFound) && !PosixFileSystem().Locate(lower).exists;
        return (found ? 0 : 1) | (missing ? 0 : 2);
      },
      true);
  EXPECT_EQ(outcome, 0);
}

TEST(HostFileSystem, LocateGivesTheHostPath) {
  TempDir dir;
  dir.WriteFile("Mixed/abcdefghij", "long");
  HostFileSystem& fs = PosixFileSystem();
  struct Case {
    HostFileName name;
    HostFault fault;
    bool exists;
    std::string path;
  };
  const std::vector<Case> cases = {
      {NameBelow(dir.Sub("MIXED"), "ABCDEFGH.IJ", "ABCDEFGHIJ"), HostFault::kNone, true, dir.Sub("Mixed/abcdefghij")},
      {NameBelow(dir.Sub("MIXED"), "NEW.CTL", "NEW.CTL"), HostFault::kNone, false, dir.Sub("Mixed/NEW.CTL")},
      {NameBelow(dir.Sub("MIXED"), "ABCDEFGH.IJK", "ABCDEFGHIJK"), HostFault::kNone, false,
       dir.Sub("Mixed/ABCDEFGH.IJK")},
      {NameBelow(dir.Sub("NODIR"), "X"), HostFault::kPathNotFound, false, ""},
      {HostFileName{'C', {}}, HostFault::kNone, true, "/"},
      {HostFileName{'D', {{"X", "X"}}}, HostFault::kPathNotFound, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HostLocateResult located = fs.Locate(c.name);
    EXPECT_EQ(located.fault, c.fault);
    EXPECT_EQ(located.exists, c.exists);
    EXPECT_EQ(located.path, c.path);
  }
}

// Nothing the open reaches makes it wait; what it reached is told, and what
// is no disk file then waits for its data as usual.
TEST(HostFileSystem, OpeningDoesNotWaitAndTellsADiskFile) {
  TempDir dir;
  dir.WriteFile("FILE", "12345");
  ASSERT_EQ(mkfifo(dir.Sub("PIPE").c_str(), 0666), 0);
  HostFileSystem& fs = PosixFileSystem();
  struct Case {
    HostFileName name;
    HostAccess access;
    bool disk_file;
    std::int64_t size;
  };
  const std::vector<Case> cases = {
      {NameBelow(dir.path(), "FILE"), HostAccess::kReadWrite, true, 5},
      {NameBelow(dir.path(), "PIPE"), HostAccess::kRead, false, 0},  // no writer
      {HostFileName{'C', {{"DEV", "DEV"}, {"ZERO", "ZERO"}}}, HostAccess::kRead, false, 0},
      {HostFileName{'C', {{"DEV", "DEV"}, {"ZERO", "ZERO"}}}, HostAccess::kReadWrite, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.components.back().completed);
    HostOpenResult opened = fs.Open(c.name, c.access, false);
    ASSERT_EQ(opened.fault, HostFault::kNone);
    EXPECT_EQ(opened.disk_file, c.disk_file);
    EXPECT_EQ(opened.size, c.size);
    if (!c.disk_file) {
      EXPECT_EQ(fcntl(opened.handle, F_GETFL) & O_NONBLOCK, 0);
    }
    fs.Close(opened.handle);
  }
  // A pipe without a reader takes no bytes: the device is at fault.
  EXPECT_EQ(fs.Open(NameBelow(dir.path(), "PIPE"), HostAccess::kWrite, false).fault, HostFault::kDeviceFault);
}

// A regular file that another process replaced by a pipe after it was listed
// is still told as no disk file when it is opened for reading and writing.
TEST(HostFileSystem, AFileReplacedByAPipeDuringTheRunIsNoDiskFile) {
  TempDir dir;
  dir.WriteFile("SWAPPED", "12345");
  HostFileSystem& fs = PosixFileSystem();
  HostOpenResult before = fs.Open(NameBelow(dir.path(), "SWAPPED"), HostAccess::kReadWrite, false);
  ASSERT_EQ(before.fault, HostFault::kNone);
  EXPECT_TRUE(before.disk_file);
  EXPECT_EQ(before.size, 5);
  fs.Close(before.handle);
  ASSERT_EQ(std::remove(dir.Sub("SWAPPED").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.Sub("SWAPPED").c_str(), 0666), 0);
  HostOpenResult after = fs.Open(NameBelow(dir.path(), "SWAPPED"), HostAccess::kReadWrite, false);
  ASSERT_EQ(after.fault, HostFault::kNone);
  EXPECT_FALSE(after.disk_file);
  EXPECT_EQ(after.size, 0);
  EXPECT_EQ(fcntl(after.handle, F_GETFL) & O_NONBLOCK, 0);
  fs.Close(after.handle);
}


// The entry calls on a directory's handle keep the listings true: every
// name reaches what the host holds now, a name cached before the change too.
TEST(HostFileSystem, EntryCallsKeepTheListingsTrue) {
  TempDir dir;
  dir.WriteFile("A.CTL", "old");
  HostFileSystem& fs = PosixFileSystem();
  const HostFileName final_name = NameBelow(dir.path(), "A.CTL");
  ASSERT_EQ(Reached(final_name), "old");  // listed before the changes
  HostOpenResult directory = fs.OpenDirectory(DirectoryName(dir.path()));
  ASSERT_EQ(directory.fault, HostFault::kNone);
  HostCreateResult created = fs.CreateUnique(directory.handle, ".t.");
  ASSERT_EQ(created.fault, HostFault::kNone);
  EXPECT_EQ(created.entry.size(), 3u + 12u);
  EXPECT_EQ(created.info.mode, 0600u);
  ASSERT_EQ(fs.Write(created.handle, "new", 3).bytes, 3u);
  fs.Close(created.handle);

  ASSERT_EQ(fs.LinkEntry(directory.handle, "A.CTL", ".kept"), HostFault::kNone);
  EXPECT_EQ(Reached(NameBelow(dir.path(), ".kept")), "old");
  EXPECT_EQ(fs.LinkEntry(directory.handle, "A.CTL", ".kept"), HostFault::kAccessDenied);  // the second name is taken
  ASSERT_EQ(fs.RenameEntry(directory.handle, created.entry, "A.CTL"), HostFault::kNone);
  EXPECT_EQ(Reached(final_name), "new");
  EXPECT_EQ(Reached(NameBelow(dir.path(), created.entry)), Refused(HostFault::kNotFound));
  EXPECT_EQ(fs.RenameEntry(directory.handle, created.entry, "A.CTL"), HostFault::kNotFound);
  ASSERT_EQ(fs.RenameEntry(directory.handle, ".kept", "B.CTL"), HostFault::kNone);
  EXPECT_EQ(Reached(NameBelow(dir.path(), "b.ctl")), "old");
  ASSERT_EQ(fs.RemoveEntry(directory.handle, "A.CTL"), HostFault::kNone);
  EXPECT_EQ(Reached(final_name), Refused(HostFault::kNotFound));
  EXPECT_EQ(fs.StatEntry(directory.handle, "A.CTL").fault, HostFault::kNotFound);
  EXPECT_EQ(fs.SyncHandle(directory.handle), HostFault::kNone);
  fs.Close(directory.handle);
}

// What the entry calls never do: follow a symbolic link, or open a
// directory that a link has taken the place of.
TEST(HostFileSystem, EntryCallsNeverFollowALink) {
  TempDir dir;
  dir.WriteFile("target", "secret");
  dir.MakeDir("sub");
  ASSERT_EQ(symlink(dir.Sub("target").c_str(), dir.Sub("link").c_str()), 0);
  ASSERT_EQ(symlink(dir.Sub("sub").c_str(), dir.Sub("linked-sub").c_str()), 0);
  HostFileSystem& fs = PosixFileSystem();
  HostOpenResult directory = fs.OpenDirectory(DirectoryName(dir.path()));
  ASSERT_EQ(directory.fault, HostFault::kNone);
  EXPECT_EQ(fs.StatEntry(directory.handle, "link").type, HostFileType::kSymlink);
  EXPECT_NE(fs.OpenEntry(directory.handle, "link", HostEntryOpen::kReadOnly).fault, HostFault::kNone);
  EXPECT_NE(fs.OpenEntry(directory.handle, "link", HostEntryOpen::kLockFile).fault, HostFault::kNone);
  ASSERT_EQ(fs.RemoveEntry(directory.handle, "link"), HostFault::kNone);
  EXPECT_EQ(dir.ReadFile("target"), "secret");
  EXPECT_NE(fs.RemoveEntry(directory.handle, "sub"), HostFault::kNone);  // a directory stays
  // A path whose directory is a link is resolved first, as the shell takes it.
  HostOpenResult through_link = fs.OpenDirectory(NameBelow(dir.path(), "linked-sub"));
  EXPECT_EQ(through_link.fault, HostFault::kNone);
  if (through_link.fault == HostFault::kNone) fs.Close(through_link.handle);
  fs.Close(directory.handle);
}

}  // namespace
}  // namespace korvelin
