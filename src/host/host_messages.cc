#include "host/host_messages.h"

#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <string>

namespace korvelin {

namespace {

// The directory of the running executable, without a trailing "/"; empty
// when the link cannot be read.
std::string ExecutableDirectory() {
  std::string path(4096, '\0');
  const ssize_t got = readlink("/proc/self/exe", path.data(), path.size());
  if (got <= 0 || static_cast<std::size_t>(got) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(got));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The directory of the domain's catalogues beside the executable; empty
// when the executable cannot be found.
std::string CatalogueDirectory() {
  const std::string dir = ExecutableDirectory();
  if (dir.empty()) return {};
  // The build tree's catalogues lie beside the executables; /usr/bin/locale
  // is a program, not a directory, so an installation never takes this.
  if (IsDirectory(dir + "/locale")) return dir + "/locale";
  return dir + "/../share/locale";
}

}  // namespace

bool HostStartMessages(const char* domain) {
  std::setlocale(LC_MESSAGES, "");
  const std::string catalogues = CatalogueDirectory();
  if (!catalogues.empty()) bindtextdomain(domain, catalogues.c_str());
  bind_textdomain_codeset(domain, "UTF-8");
  // The empty text gives the header of the catalogue gettext found for the
  // locale's languages, and itself where it found none.
  return *dgettext(domain, "") != '\0';
}

const char* HostMessage(const char* domain, const char* text) { return dgettext(domain, text); }

const char* HostMessageCount(const char* domain, const char* one, const char* many, unsigned long count) {
  return dngettext(domain, one, many, count);
}

}  // namespace korvelin
