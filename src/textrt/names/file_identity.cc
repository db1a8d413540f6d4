/*
 * Decides whether two host paths reach one file, by device and inode for an entry that exists,
 * else by the parent directory and the upper-cased last component.
 */
#include "textrt/names/file_identity.h"

#include "host/host_file_system.h"
#include "textrt/text/text.h"

namespace korvelin {

HostFileFacts ExamineHostPath(const std::string& host_path) { return ActiveFileSystem().Examine(host_path); }

FileIdentity IdentifyHostPath(const std::string& host_path) {
  FileIdentity identity;
  const HostFileFacts facts = ExamineHostPath(host_path);
  if (facts.kind != HostFileFacts::Kind::kMissing) {
    identity.exists = true;
    identity.device = facts.device;
    identity.inode = facts.inode;
    return identity;
  }
  const std::size_t separator = host_path.find_last_of('/');
  // "a.ctl" gives ".", "/a.ctl" gives "/" (an empty substring would name no directory), and
  // "/x/a.ctl" gives "/x".
  const std::string directory = separator == std::string::npos ? "."
                                : separator == 0               ? "/"
                                                               : host_path.substr(0, separator);
  const HostFileFacts directory_facts = ExamineHostPath(directory);
  identity.directory_exists = directory_facts.kind == HostFileFacts::Kind::kDirectory;
  identity.directory_device = directory_facts.device;
  identity.directory_inode = directory_facts.inode;
  identity.upper_name = std::string(
      UCase(Text(separator == std::string::npos ? host_path : host_path.substr(separator + 1))).view());
  return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.exists != b.exists) return false;
  if (a.exists) return a.device == b.device && a.inode == b.inode;
  // Two missing files whose directories are missing too never match, even when spelled alike, as
  // there is no directory entry to tell them by.
  return a.directory_exists && b.directory_exists && a.directory_device == b.directory_device &&
         a.directory_inode == b.directory_inode && a.upper_name == b.upper_name;
}

}  // namespace korvelin
