#pragma once
// The platform services the core reaches, as small interfaces. The Win32 shell implements
// them with the Windows API; unit tests give fakes. They are passed in, never global.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/Text.h"

// Every message box and the error report are titled with this.
inline constexpr char16_t kAppTitle[] = u"Tallivant 2.0";

class Screen {
 public:
  virtual ~Screen() = default;
  // The screen's size in twips, read afresh at each call.
  virtual double WidthTwips() const = 0;
  virtual double HeightTwips() const = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int CurrentYear() const = 0;
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Modal, one OK button, no icon, titled kAppTitle; returns when closed.
  virtual void Show(const Text& prompt) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A full path that ends in "\" only at a drive's root. Throws Error.
  virtual Text CurrentDirectory() = 0;
  // The file's name when a file exists at the path, else the empty text. Throws Error.
  virtual Text FindFile(const Text& path) = 0;
  // Whether a folder stands at the path. Throws Error.
  virtual bool FolderExists(const Text& path) = 0;
  // Copies source to a temporary file in the destination's folder and then replaces the
  // destination with it in one step: on failure (a read-only or locked target, no rights, a
  // full disk) the destination is as it was and no temporary file remains. Throws Error whose
  // description is the system's reason.
  virtual void ReplaceFileWithCopy(const Text& source, const Text& destination) = 0;
  // No read-only, hidden, system or archive attribute remains. Throws Error.
  virtual void SetNormalAttributes(const Text& path) = 0;
};

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Starts the program file at the path, by that path alone, in a normal window with the
  // focus, and returns at once with the process identifier. Throws Error when it cannot start.
  virtual double Start(const Text& programPath) = 0;
};

class OpenFileDialog {
 public:
  virtual ~OpenFileDialog() = default;
  struct Request {
    Text title;
    // The one entry of the dialog's type list: its description and its pattern.
    Text filterDescription;
    Text filterPattern;
    Text initialDir;
    Text fileName;
  };
  // The standard Open dialog; the picked file's full path, or nothing on cancel.
  // It leaves the process's current directory as it was.
  virtual std::optional<Text> ShowOpen(const Request& request) = 0;
};

// The ANSI registry functions as the program declares them itself; keys are 32-bit values.
struct RegFileTime {
  uint32_t low = 0;
  uint32_t high = 0;
};

class RegistryApi {
 public:
  virtual ~RegistryApi() = default;
  virtual int32_t RegOpenKeyExA(uint32_t key, const char* subKey, uint32_t options, uint32_t samDesired,
                                uint32_t* result) = 0;
  virtual int32_t RegEnumKeyExA(uint32_t key, int32_t index, char* name, uint32_t* nameLength, uint32_t reserved,
                                char* className, uint32_t* classLength, RegFileTime* lastWriteTime) = 0;
  virtual int32_t RegCloseKey(uint32_t key) = 0;
};

// The system's ANSI code page, for the texts passed to and taken from the registry functions.
class AnsiCodePage {
 public:
  virtual ~AnsiCodePage() = default;
  virtual std::string ToAnsi(const Text& text) = 0;
  virtual Text FromAnsi(std::string_view bytes) = 0;
};

struct Platform {
  Screen& screen;
  Clock& clock;
  MessageBoxes& messages;
  FileSystem& files;
  ProgramStarter& programs;
  OpenFileDialog& openDialog;
  RegistryApi& registry;
  AnsiCodePage& ansi;
};
