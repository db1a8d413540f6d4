#include "textrt/text/translation.h"

#include "host/host_messages.h"
#include "platform/platform_rules.h"

namespace korvelin {

namespace {

// The domain StartTranslation started, or none: Translated gives every text
// as it is until then, so that tests and the DOS and OS/2 builds never ask
// the host; nor does a run whose locale no catalogue fits, which so takes no
// more memory or time than one without catalogues.
const char* started_domain = nullptr;

}  // namespace

void StartTranslation() {
  const char* domain = ActiveRules().tool.message_domain;
  if (domain == nullptr) return;
  if (HostStartMessages(domain)) started_domain = domain;
}

const char* Translated(const char* german) {
  // gettext gives the catalogue's header for the empty text.
  if (started_domain == nullptr || *german == '\0') return german;
  return HostMessage(started_domain, german);
}

const char* TranslatedCount(const char* german_one, const char* german_many, unsigned long count) {
  if (started_domain == nullptr) return count == 1 ? german_one : german_many;
  return HostMessageCount(started_domain, german_one, german_many, count);
}

std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string filled;
  filled.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9' &&
        pattern[i + 2] == '}') {
      const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (n < values.size()) {
        filled += values.begin()[n];
        i += 2;
        continue;
      }
    }
    filled += pattern[i];
  }
  return filled;
}

}  // namespace korvelin
