#include "setup/Edition.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "setup/SubkeyNames.h"

namespace {

bool IsWhiteSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// One name read as a number, with white space around it ignored. Reads "." as the decimal
// separator whatever the user's regional settings: a Jet version is always written so.
// from_chars, unlike strtod, does not follow the C locale.
std::optional<double> ReadNumber(TextView name) {
  const auto first = std::find_if_not(name.begin(), name.end(), IsWhiteSpace);
  const auto last = std::find_if_not(name.rbegin(), name.rend(), IsWhiteSpace).base();
  if (first >= last) return std::nullopt;

  std::string ascii;
  for (auto it = first; it != last; ++it) {
    if (*it > 0x7F) return std::nullopt;
    ascii += static_cast<char>(*it);
  }
  bool negative = false;
  std::string_view digits = ascii;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // from_chars also takes "inf" and "nan", which are no version numbers.
  if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
    return std::nullopt;

  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

Edition DecideEdition(TextView list) {
  if (TrimBlanks(list).empty()) return Edition::Access97;
  // Normally one name; with several, or with a name that is no number, we still decide rather
  // than fail: any other Jet version means a newer Access than 97.
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find_first_of(u"\r\n", start);
    if (end == TextView::npos) end = list.size();
    const auto number = ReadNumber(list.substr(start, end - start));
    if (number && *number != kAccess97JetVersion) return Edition::Access2000;
    start = end + 1;
  }
  return Edition::Access97;
}

Text PreparingMessage(Edition edition) {
  return Text(u"Preparing to setup \"Tallivant 2.0\" version ") + (edition == Edition::Access97 ? u"97" : u"2000");
}

void DetectEditionAndInstall(const SubkeyLister& getSubkeyNames, MessageBoxes& messages,
                             const InstallStepRunner& runInstallStep) {
  // Each read gets its own root and path, so nothing the lister does to them comes back here.
  uint32_t root = kHkeyLocalMachine;
  Text keyPath = kOffice9JetKey;
  Text list = getSubkeyNames(root, keyPath).value_or(Text());
  // Only blanks count as nothing: any name leaves its CR LF behind.
  if (TrimBlanks(list).empty()) {
    root = kHkeyLocalMachine;
    keyPath = kOffice8JetKey;
    list = getSubkeyNames(root, keyPath).value_or(Text());
  }
  const Edition edition = DecideEdition(list);
  messages.Show(PreparingMessage(edition));
  runInstallStep(edition);
}
