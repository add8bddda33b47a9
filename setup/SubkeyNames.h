#pragma once
// The one reader of the registry: the names of a key's direct subkeys, through the ANSI
// registry functions.
#include <cstdint>
#include <optional>

#include "common/Services.h"
#include "common/Text.h"

inline constexpr uint32_t kHkeyLocalMachine = 0x80000002u;

// The subkey-name list of the key at keyPath under root: each name followed by CR LF, in the
// order of the enumeration. Empty (no text at all) when the key does not open; the empty text
// when it opened and no name was read. The listing ends at the first enumeration that fails,
// whatever the cause. Traps no error.
std::optional<Text> GetSubkeyNames(RegistryApi& registry, AnsiCodePage& ansi, const uint32_t& root,
                                   const Text& keyPath);
