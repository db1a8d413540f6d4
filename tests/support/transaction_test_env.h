// What the output transaction's tests share: names in a host directory, the
// transaction begun over a fault-injecting file system, files written and
// read as the run writes them, and a step done as another, unprivileged
// user (uid/gid 65534) at the moment a real attacker would.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>

#include "host/output_transaction.h"

namespace korvelin::testing {

// The completed name of entry in the host directory (the directory itself
// for an empty entry).
HostFileName NameIn(const std::string& directory, const std::string& entry);
// The names the Linux build gives the transaction.
TransactionNames LinuxTransactionNames();
// Writes bytes as the run writes an output: opened (truncated), written, closed.
void WriteOutput(const std::string& directory, const std::string& entry, const std::string& bytes);
// The bytes of every regular file and the target of every link in directory, by name.
std::map<std::string, std::string> EntriesOf(const std::string& directory);
// What lstat says of path.
struct stat LstatOf(const std::string& path);
// Runs step in a forked child as uid/gid 65534; false when it failed or
// the user could not be changed.
bool AsOtherUser(const std::function<bool()>& step);

}  // namespace korvelin::testing
