#pragma once
// A registry of keys with subkey names, for the listing's and the detection's unit tests. It
// records every call with its arguments as they come in, and can fail an enumeration at an index.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/Services.h"

inline constexpr int32_t kErrorSuccess = 0;
inline constexpr int32_t kErrorFileNotFound = 2;
inline constexpr int32_t kErrorMoreData = 234;
inline constexpr int32_t kErrorNoMoreItems = 259;

struct FakeRegistry : RegistryApi {
  // Handles are given out from here on, in steps of 4 as Windows does.
  static constexpr uint32_t kFirstHandle = 0x1000;

  struct Key {
    std::vector<std::string> subkeys;  // ANSI names, in enumeration order
    std::optional<int32_t> failAt;     // the enumeration at this index gives failStatus
    int32_t failStatus = kErrorMoreData;
  };

  struct OpenCall {
    uint32_t key;
    std::string subKey;
    uint32_t options;
    uint32_t samDesired;
    bool resultGiven;
  };
  struct EnumCall {
    uint32_t key;
    int32_t index;
    bool nameGiven, classGiven, timeGiven;
    uint32_t nameLength, classLength;  // on the way in
    bool nameZeroed, classZeroed;      // every byte of the buffer, as long as its length says
    uint32_t reserved;
  };

  std::map<std::pair<uint32_t, std::string>, Key> keys;  // (root, ANSI path) -> key
  std::vector<OpenCall> opens;
  std::vector<EnumCall> enums;
  std::vector<uint32_t> closes;
  // The keys open now, by handle; a closed handle is removed.
  std::map<uint32_t, const Key*> openKeys;

  Key& Define(uint32_t root, const std::string& path, std::vector<std::string> subkeys = {}) {
    Key& key = keys[{root, path}];
    key.subkeys = std::move(subkeys);
    return key;
  }

  int32_t RegOpenKeyExA(uint32_t key, const char* subKey, uint32_t options, uint32_t samDesired,
                        uint32_t* result) override {
    opens.push_back({key, subKey ? subKey : "", options, samDesired, result != nullptr});
    auto it = keys.find({key, subKey ? subKey : ""});
    if (it == keys.end() || !result) return kErrorFileNotFound;
    *result = nextHandle_;
    openKeys[nextHandle_] = &it->second;
    nextHandle_ += 4;
    return kErrorSuccess;
  }

  int32_t RegEnumKeyExA(uint32_t key, int32_t index, char* name, uint32_t* nameLength, uint32_t reserved,
                        char* className, uint32_t* classLength, RegFileTime* lastWriteTime) override {
    EnumCall call{key,
                  index,
                  name != nullptr,
                  className != nullptr,
                  lastWriteTime != nullptr,
                  nameLength ? *nameLength : 0,
                  classLength ? *classLength : 0,
                  name && nameLength && AllZero(name, *nameLength),
                  className && classLength && AllZero(className, *classLength),
                  reserved};
    enums.push_back(call);
    auto it = openKeys.find(key);
    if (it == openKeys.end() || !name || !nameLength) return 6;  // ERROR_INVALID_HANDLE
    const Key& k = *it->second;
    if (k.failAt && index == *k.failAt) return k.failStatus;
    if (index < 0 || static_cast<size_t>(index) >= k.subkeys.size()) return kErrorNoMoreItems;
    const std::string& subkey = k.subkeys[index];
    if (subkey.size() + 1 > *nameLength) return kErrorMoreData;
    // A name, its null, then leftovers that a reader must not take for part of the name.
    std::memcpy(name, subkey.c_str(), subkey.size() + 1);
    if (subkey.size() + 2 < *nameLength) name[subkey.size() + 1] = 'X';
    *nameLength = static_cast<uint32_t>(subkey.size());
    if (className && classLength && *classLength > 0) className[0] = '\0';
    if (classLength) *classLength = 0;
    if (lastWriteTime) *lastWriteTime = {0x89ABCDEF, 0x01D00000};
    return kErrorSuccess;
  }

  int32_t RegCloseKey(uint32_t key) override {
    closes.push_back(key);
    openKeys.erase(key);
    return kErrorSuccess;
  }

  std::vector<int32_t> EnumIndices() const {
    std::vector<int32_t> indices;
    for (const auto& call : enums) indices.push_back(call.index);
    return indices;
  }

  std::vector<std::string> OpenedPaths() const {
    std::vector<std::string> paths;
    for (const auto& call : opens) paths.push_back(call.subKey);
    return paths;
  }

 private:
  static bool AllZero(const char* buffer, uint32_t length) {
    return std::all_of(buffer, buffer + length, [](char c) { return c == '\0'; });
  }
  uint32_t nextHandle_ = kFirstHandle;
};
