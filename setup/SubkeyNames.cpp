#include "setup/SubkeyNames.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr uint32_t kKeyRead = 0x20019u;
constexpr uint32_t kBufferLength = 2000;

// Closes the key on every way out; the normal way closes it explicitly so that an error of the
// close itself still reaches the caller.
class OpenKey {
 public:
  OpenKey(RegistryApi& registry, uint32_t key) : registry_(registry), key_(key) {}
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  ~OpenKey() {
    if (open_) {
      try {
        registry_.RegCloseKey(key_);
      } catch (...) {
        // Already leaving with an error; that one is what the caller must see.
      }
    }
  }
  void Close() {
    open_ = false;
    registry_.RegCloseKey(key_);  // its result tells nothing we act on
  }

 private:
  RegistryApi& registry_;
  uint32_t key_;
  bool open_ = true;
};

}  // namespace

std::optional<Text> GetSubkeyNames(RegistryApi& registry, AnsiCodePage& ansi, const uint32_t& root,
                                   const Text& keyPath) {
  uint32_t key = 0;
  std::string ansiPath = ansi.ToAnsi(keyPath);
  int32_t status = registry.RegOpenKeyExA(root, ansiPath.c_str(), 0, kKeyRead, &key);
  if (status != 0) return std::nullopt;  // nothing opened, so nothing to close

  OpenKey openKey(registry, key);
  Text list;
  int32_t index = 0;
  const uint32_t reserved = 0;
  RegFileTime lastWriteTime{};
  do {
    uint32_t nameLength = kBufferLength;
    uint32_t classLength = kBufferLength;
    // Fresh zeroed buffers for every call, so nothing of one name can leak into the next. The
    // class buffer is a real one though nobody reads it: a class too long for it ends the
    // listing, as a name too long does.
    std::string ansiName = ansi.ToAnsi(Text(nameLength, u'\0'));
    std::string ansiClass = ansi.ToAnsi(Text(classLength, u'\0'));
    status = registry.RegEnumKeyExA(key, index, ansiName.data(), &nameLength, reserved, ansiClass.data(), &classLength,
                                    &lastWriteTime);
    ++index;
    if (status == 0) {
      // Guard the slice in case a registry reports more than the buffer holds.
      const size_t length = std::min<size_t>(nameLength, ansiName.size());
      list += ansi.FromAnsi(std::string_view(ansiName.data(), length));
      list += u"\r\n";
    }
  } while (status == 0);
  openKey.Close();
  return list;
}
