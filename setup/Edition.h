#pragma once
// Which edition of the product fits the installed Microsoft Access, told by the Jet versions
// that Office registers.
#include <cstdint>
#include <functional>
#include <optional>

#include "common/Services.h"
#include "common/Text.h"

enum class Edition { Access97, Access2000 };

// Office 9.0 is Access 2000, Office 8.0 Access 97; each subkey name is a Jet version.
inline constexpr char16_t kOffice9JetKey[] = u"Software\\Microsoft\\Office\\9.0\\Access\\jet\\";
inline constexpr char16_t kOffice8JetKey[] = u"Software\\Microsoft\\Office\\8.0\\Access\\jet\\";
// Jet 3.5 came with Access 97.
inline constexpr double kAccess97JetVersion = 3.5;

// The edition for a subkey-name list. A list that is empty once the blanks at both ends are
// removed gives the 97 edition. Otherwise each name is read as a number, always with "." as
// the decimal separator: any number other than 3.5 gives the 2000 edition; 3.5, or names that
// are no number, give the 97 edition.
Edition DecideEdition(TextView list);

// "Preparing to setup "Tallivant 2.0" version 97" or "... version 2000".
Text PreparingMessage(Edition edition);

// Lists the subkeys of the key at keyPath under root: the empty value when the key does not open.
using SubkeyLister = std::function<std::optional<Text>(const uint32_t& root, const Text& keyPath)>;
using InstallStepRunner = std::function<void(Edition)>;

// Reads the Office 9.0 Jet key, and the 8.0 one only when the 9.0 list is blank, decides the
// edition, announces it and, however the box was closed, runs that edition's install step.
// Traps no error.
void DetectEditionAndInstall(const SubkeyLister& getSubkeyNames, MessageBoxes& messages,
                             const InstallStepRunner& runInstallStep);
