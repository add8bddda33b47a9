#pragma once
// The install step of an edition: starts the edition's own installer from its folder under the
// current directory, or says that it is missing.
#include <optional>

#include "common/Services.h"
#include "common/Text.h"
#include "setup/Edition.h"

// "v97" or "v2000": the installer's folder, and what the step gives VersionSelected.
TextView EditionFolder(Edition edition);

// Reads the current directory, sets versionSelected to the edition's folder, then starts
// "<current directory>\<folder>\setup.exe" without waiting for it, or shows that it was not found.
// Traps every error and reports it in a message box; where the current directory cannot be read,
// versionSelected is left as it was. The caller learns nothing of the outcome.
void RunInstallStep(Edition edition, FileSystem& files, ProgramStarter& programs, MessageBoxes& messages,
                    std::optional<Text>& versionSelected);
