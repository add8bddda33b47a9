#include "setup/InstallStep.h"

#include <exception>

namespace {

constexpr char16_t kNotFound[] = u"setup.exe was not found in ";
constexpr char16_t kSeparator = u'\\';

TextView InstallerRelativePath(Edition edition) {
  return edition == Edition::Access97 ? u"v97\\setup.exe" : u"v2000\\setup.exe";
}

}  // namespace

TextView EditionFolder(Edition edition) { return edition == Edition::Access97 ? u"v97" : u"v2000"; }

void RunInstallStep(Edition edition, FileSystem& files, ProgramStarter& programs, MessageBoxes& messages,
                    std::optional<Text>& versionSelected) {
  // Empty until composed: an error before that names no path at all.
  Text installerPath;
  try {
    Text directory = files.CurrentDirectory();
    if (directory.empty() || directory.back() != kSeparator) directory += kSeparator;
    versionSelected = Text(EditionFolder(edition));
    installerPath = directory + Text(InstallerRelativePath(edition));
    if (!files.FindFile(installerPath).empty()) {
      programs.Start(installerPath);  // not waited for; its process id is of no use here
      return;
    }
    // The directory as read a second time, unchanged on purpose: at a drive's root the message
    // shows two backslashes before the folder.
    messages.Show(kNotFound + files.CurrentDirectory() + kSeparator + Text(EditionFolder(edition)) + kSeparator);
    return;
  } catch (const std::exception&) {
    // Every error, whatever its cause, ends in the one message below; the cause is not shown.
  }
  // No trap here: an error in the report itself goes to the runtime's last-resort report.
  messages.Show(kNotFound + installerPath + kSeparator);
}
